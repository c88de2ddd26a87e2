#include "tools/common/targa_writer.h"

std::vector<uint8_t> EncodeTarga(const RgbaImage& image) {
  const int depth = image.alpha ? 32 : 24;
  std::vector<uint8_t> out = {
      0,  // image ID length
      0,  // no colour map
      2,  // uncompressed true colour
      0,
      0,
      0,
      0,
      0,  // colour-map specification
      0,
      0,
      0,
      0,  // x and y origin
      static_cast<uint8_t>(image.width),
      static_cast<uint8_t>(image.width >> 8),
      static_cast<uint8_t>(image.height),
      static_cast<uint8_t>(image.height >> 8),
      static_cast<uint8_t>(depth),
      static_cast<uint8_t>(0x20 | (image.alpha ? 8 : 0)),  // top-left origin, alpha bits
  };
  // Row after row in image order, each pixel as B, G, R (A).
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    out.push_back(image.rgba[i + 2]);
    out.push_back(image.rgba[i + 1]);
    out.push_back(image.rgba[i]);
    if (image.alpha) out.push_back(image.rgba[i + 3]);
  }
  return out;
}
