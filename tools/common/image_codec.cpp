#include "tools/common/image_codec.h"

#include <stb_image.h>

#include <cstring>
#include <new>

#include "io/input_file.h"
#include "scene/targa.h"
#include "tools/common/png_image.h"

namespace {

// A compressed image is rarely larger than its pixels; room for headers and
// for data that does not compress.
constexpr uint64_t kMaxImageFileBytes = kTargaMaxBytes + kTargaMaxBytes / 16;

}  // namespace

std::vector<uint8_t> ImageCodec::EncodePng(const RgbaImage& image) {
  return ::EncodePng(image);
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
  // The size the header gives is bounded before any pixel is decoded, by the
  // bound of the loader that will take the image.
  if (!FitsTheLoader(w, h)) {
    error = "image of " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels is too large; the loader takes at most 256 MiB of pixels (8192 x 8192 at "
            "32 bits)";
    return false;
  }
  // The pixels' own block first: a lack of memory shows here, as
  // std::bad_alloc, before the decoder takes as much again.
  image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  // The decoder's failed allocation is a lack of memory like any other, not
  // a fault of the image.
  if (!pixels && stbi_failure_reason() && std::strcmp(stbi_failure_reason(), "outofmem") == 0)
    throw std::bad_alloc();
  if (!pixels || static_cast<size_t>(w) * h * 4 != image.rgba.size()) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded";
    stbi_image_free(pixels);
    image.rgba.clear();
    return false;
  }
  image.width = static_cast<uint32_t>(w);
  image.height = static_cast<uint32_t>(h);
  std::memcpy(image.rgba.data(), pixels, image.rgba.size());
  stbi_image_free(pixels);
  image.alpha = channels == 2 || channels == 4;
  return true;
}

bool ImageCodec::FitsTheLoader(int64_t width, int64_t height) {
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kTargaMaxBytes;
}

bool ImageCodec::DecodeFile(io::InputFile& file, RgbaImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  return io::ReadRegular(file, kMaxImageFileBytes, bytes, error) &&
         Decode(bytes.data(), bytes.size(), image, error);
}
