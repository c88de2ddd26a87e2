#include "tools/common/png_image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "io/input_file.h"
#include "io/whole_file.h"

namespace {

// Far beyond any image a tool reads (16384 x 16384 pixels at most, below).
constexpr uint64_t kMaxPngFileBytes = uint64_t{1} << 30;
constexpr int kMaxPngSide = 1 << 14;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

bool IsPng(const std::vector<uint8_t>& bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
  std::vector<uint8_t> out;
  if (image.width == 0 || image.height == 0 || image.width > 0x7FFFFFFF / 4 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return out;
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

// The PNG bytes are in memory on both sides: a file is read whole through
// io (a regular file, never a FIFO that blocks) and written whole, so
// a failed write keeps the old file.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    SetError(error, "cannot write " + path + ": the image has no pixels");
    return false;
  }
  std::string writeError;
  if (!io::WriteWhole(path, bytes, writeError)) {
    SetError(error, writeError);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!io::ReadRegular(path, kMaxPngFileBytes, bytes, readError)) {
    SetError(error, path + ": " + readError);
    return false;
  }
  if (!IsPng(bytes)) {
    SetError(error, path + " is not a PNG file");
    return false;
  }
  // The size in the header is bounded before any pixel is decoded.
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
    SetError(error, "cannot read " + path + ": " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "not a PNG file"));
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxPngSide || h > kMaxPngSide) {
    SetError(error, path + ": unsupported PNG layout");
    return false;
  }
  // Palette, grey, 16-bit and alpha are converted to 8-bit RGBA.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  if (!pixels) {
    SetError(error, "cannot read " + path + ": " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded"));
    return false;
  }
  RgbaImage result(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  std::memcpy(result.rgba.data(), pixels, result.rgba.size());
  result.alpha = channels == 2 || channels == 4;
  stbi_image_free(pixels);
  image = std::move(result);
  return true;
}
