#include "tools/common/png_image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "tools/common/safe_file.h"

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

// The PNG bytes are in memory on both sides: a file is read whole through
// safe_file (a regular file, never a FIFO that blocks) and written whole, so
// a failed write keeps the old file.
bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
    SetError(error, "image has no pixels");
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!stbi_write_png_to_func(Append, &bytes, image.width, image.height, 3, image.pixels.data(),
                              image.width * 3)) {
    SetError(error, "cannot write " + path + ": the PNG encoder failed");
    return false;
  }
  std::string writeError;
  if (!safe_file::WriteWhole(path, bytes, writeError)) {
    SetError(error, writeError);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, RgbImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!safe_file::ReadRegular(path, kMaxPngFileBytes, bytes, readError)) {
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
  // Palette, grey, 16-bit and alpha are converted to 8-bit RGB; alpha is dropped.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 3);
  if (!pixels) {
    SetError(error, "cannot read " + path + ": " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded"));
    return false;
  }
  RgbImage result(w, h);
  std::memcpy(result.pixels.data(), pixels, result.pixels.size());
  stbi_image_free(pixels);
  image = std::move(result);
  return true;
}
