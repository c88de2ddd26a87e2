#include "tools/common/image_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <new>

#include "images/targa.h"
#include "io/input_file.h"
#include "io/whole_file.h"

namespace {

// A compressed image is rarely larger than its pixels; room for headers and
// for data that does not compress.
constexpr uint64_t kMaxImageFileBytes = kTargaMaxBytes + kTargaMaxBytes / 16;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

bool IsPng(const std::vector<uint8_t>& bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (io::ReadRegular(path, kMaxImageFileBytes, bytes, error)) return true;
  error = path + ": " + error;
  return false;
}

bool DecodeNamed(const std::string& path, const std::vector<uint8_t>& bytes, RgbaImage& image,
                 std::string& error) {
  if (ImageCodec::Decode(bytes.data(), bytes.size(), image, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace

std::vector<uint8_t> ImageCodec::EncodePng(const RgbaImage& image) {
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
bool ImageCodec::WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  std::string reason = "cannot write " + path + ": the image has no pixels";
  if (!bytes.empty() && io::WriteWhole(path, bytes, reason)) return true;
  if (error) *error = reason;
  return false;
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
  RgbaImage decoded(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  // The decoder's failed allocation is a lack of memory like any other, not
  // a fault of the image.
  if (!pixels && stbi_failure_reason() && std::strcmp(stbi_failure_reason(), "outofmem") == 0)
    throw std::bad_alloc();
  if (!pixels || static_cast<size_t>(w) * h * 4 != decoded.rgba.size()) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded";
    stbi_image_free(pixels);
    return false;
  }
  std::memcpy(decoded.rgba.data(), pixels, decoded.rgba.size());
  stbi_image_free(pixels);
  decoded.alpha = channels == 2 || channels == 4;
  image = std::move(decoded);
  return true;
}

bool ImageCodec::FitsTheLoader(int64_t width, int64_t height) {
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kTargaMaxBytes;
}

bool ImageCodec::DecodeFile(const std::string& path, RgbaImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  return ReadImageFile(path, bytes, error) && DecodeNamed(path, bytes, image, error);
}

bool ImageCodec::DecodeFile(io::InputFile& file, RgbaImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  return io::ReadRegular(file, kMaxImageFileBytes, bytes, error) &&
         Decode(bytes.data(), bytes.size(), image, error);
}

bool ImageCodec::ReadPng(const std::string& path, RgbaImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (ReadImageFile(path, bytes, reason)) {
    if (!IsPng(bytes))
      reason = path + " is not a PNG file";
    else if (DecodeNamed(path, bytes, image, reason))
      return true;
  }
  if (error) *error = reason;
  return false;
}
