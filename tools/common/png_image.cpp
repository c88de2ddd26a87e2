#include "tools/common/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

struct File {
  explicit File(std::FILE* f) : f(f) {}
  ~File() {
    if (f) std::fclose(f);
  }
  std::FILE* f;
};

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
  File file(std::fopen(path.c_str(), "wb"));
  if (!file.f) {
    SetError(error, "cannot write " + path + ": " + std::strerror(errno));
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "cannot write " + path + ": " + errors.message);
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.f) != 0) {
    SetError(error, "cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, RgbImage& image, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file.f) {
    SetError(error, "cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file.f) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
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
  png_init_io(png, file.f);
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
