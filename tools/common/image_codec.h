// Compressed images in and out of memory for the model formats: PNG written
// from RGBA pixels, and whatever stb_image reads (PNG, JPEG, BMP, TGA, ...)
// decoded to RGBA. Row 0 is the image's top row on both sides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "tools/common/rgba_image.h"

class ImageCodec {
 public:
  // PNG bytes (RGBA when image.alpha, else RGB); empty when encoding failed.
  static std::vector<uint8_t> EncodePng(const RgbaImage& image);
  // True when an image of this size stays within what the scene-file and
  // Targa loaders take (kTargaMaxBytes of 32-bit pixels).
  static bool FitsTheLoader(int64_t width, int64_t height);
  // False with the decoder's reason when the bytes are not an image it reads,
  // or when the size in its header does not fit the loader. Throws
  // std::bad_alloc when the pixels find no memory.
  static bool Decode(const uint8_t* data, size_t size, RgbaImage& image, std::string& error);
  // A file already open (a regular file, io::InputFile), read whole up to a
  // bound and decoded.
  static bool DecodeFile(io::InputFile& file, RgbaImage& image, std::string& error);
};
