#include "tools/common/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/common/safe_file.h"

namespace {

// libpng reports errors by longjmp; the handlers keep the message for the caller.
struct PngErrors {
  std::string message;
};

void OnPngError(png_structp png, png_const_charp text) {
  if (auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png))) errors->message = text;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The PNG bytes in memory on both sides: a file is read whole through
// safe_file (a regular file, never a FIFO that blocks) and written whole,
// so a failed write keeps the old file.
struct MemoryRead {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t size) {
  auto* in = static_cast<MemoryRead*>(png_get_io_ptr(png));
  if (size > in->bytes->size() - in->at) png_error(png, "the file ends early");
  std::memcpy(out, in->bytes->data() + in->at, size);
  in->at += size;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// Far beyond any image a tool reads (16384 x 16384 pixels at most, below).
constexpr uint64_t kMaxPngFileBytes = uint64_t{1} << 30;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
    SetError(error, "image has no pixels");
    return false;
  }
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SetError(error, "out of memory");
    return false;
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.At(0, y));
  std::vector<uint8_t> bytes;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "cannot write " + path + ": " + errors.message);
    return false;
  }
  png_set_write_fn(png, &bytes, WriteToMemory, NoFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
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
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    SetError(error, path + " is not a PNG file");
    return false;
  }
  PngErrors errors;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetError(error, "out of memory");
    return false;
  }
  RgbImage result;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "cannot read " + path + ": " + errors.message);
    return false;
  }
  MemoryRead in = {&bytes, 8};
  png_set_read_fn(png, &in, ReadFromMemory);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 3 || w > 1u << 14 || h > 1u << 14) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, path + ": unsupported PNG layout");
    return false;
  }
  result = RgbImage(static_cast<int>(w), static_cast<int>(h));
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = result.At(0, static_cast<int>(y));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image = std::move(result);
  return true;
}
