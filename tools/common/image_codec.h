// The tools' one image codec (stb): PNG written from RgbaImage, and whatever
// stb_image reads (PNG, JPEG, BMP, TGA, ...) decoded to RGBA, from memory or
// from a file. Row 0 is the image's top row on both sides. The snapshot tool
// writes what a frame showed, the golden-image tests read the stored images
// back, the exporters embed textures as PNG and the importer decodes the
// models' textures, all through here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "tools/common/rgba_image.h"

class ImageCodec {
 public:
  // PNG bytes (8-bit RGBA when image.alpha, else 8-bit RGB); empty when the
  // image has no pixels or encoding failed.
  static std::vector<uint8_t> EncodePng(const RgbaImage& image);
  // Writes EncodePng's bytes whole (a failed write keeps the old file).
  // False, with the reason in *error, when the file cannot be written.
  static bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);

  // True when an image of this size stays within what the scene-file and
  // Targa loaders take (kTargaMaxBytes of 32-bit pixels).
  static bool FitsTheLoader(int64_t width, int64_t height);
  // Palette, grey, 16-bit and alpha are converted to 8-bit RGBA; alpha is set
  // when the image has an alpha channel or a transparent colour. False with
  // the decoder's reason when the bytes are not an image it reads, or when
  // the size in its header does not fit the loader; the image is then left
  // as it was. Throws std::bad_alloc when the pixels find no memory.
  static bool Decode(const uint8_t* data, size_t size, RgbaImage& image, std::string& error);
  // A regular file of a bounded size (see io), decoded; the reason
  // names the file.
  static bool DecodeFile(const std::string& path, RgbaImage& image, std::string& error);
  // DecodeFile for a file that must be a PNG. False, with the reason in
  // *error, when the file is missing, not a PNG or cannot be decoded.
  static bool ReadPng(const std::string& path, RgbaImage& image, std::string* error);
  // A file already open (a regular file, io::InputFile), read whole up to a
  // bound and decoded.
  static bool DecodeFile(io::InputFile& file, RgbaImage& image, std::string& error);
};
