#include "tools/common/image_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>
#include <iterator>

namespace {

// Far beyond any texture the venues can use (the loader refuses more than
// 256 MiB of pixels); bounds what a hostile header can make the decoder take.
constexpr int kMaxSide = 16384;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> ImageCodec::EncodePng(const RgbaImage& image) {
  std::vector<uint8_t> out;
  if (image.width == 0 || image.height == 0) return out;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (image.alpha) {
    if (!stbi_write_png_to_func(Append, &out, w, h, 4, image.rgba.data(), w * 4)) out.clear();
    return out;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = image.rgba[i];
    rgb[j + 1] = image.rgba[i + 1];
    rgb[j + 2] = image.rgba[i + 2];
  }
  if (!stbi_write_png_to_func(Append, &out, w, h, 3, rgb.data(), w * 3)) out.clear();
  return out;
}

bool ImageCodec::Decode(const uint8_t* data, size_t size, RgbaImage& image, std::string& error) {
  if (size == 0 || size > 0x7FFFFFFF) {
    error = "empty or oversized image data";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded";
    return false;
  }
  image.width = static_cast<uint32_t>(w);
  image.height = static_cast<uint32_t>(h);
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  image.alpha = channels == 2 || channels == 4;
  return true;
}

bool ImageCodec::DecodeFile(const std::string& path, RgbaImage& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!Decode(bytes.data(), bytes.size(), image, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
