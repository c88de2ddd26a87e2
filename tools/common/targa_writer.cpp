#include "tools/common/targa_writer.h"

#include <cstdio>

std::vector<uint8_t> EncodeTarga(const Image& image) {
  const int depth = image.hasAlpha() ? 32 : 24;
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
      static_cast<uint8_t>(image.width()),
      static_cast<uint8_t>(image.width() >> 8),
      static_cast<uint8_t>(image.height()),
      static_cast<uint8_t>(image.height() >> 8),
      static_cast<uint8_t>(depth),
      static_cast<uint8_t>(0x20 | (image.hasAlpha() ? 8 : 0)),  // top-left origin, alpha bits
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgba& p = image.At(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
      if (image.hasAlpha()) out.push_back(p.a);
    }
  }
  return out;
}

bool SaveTarga(const std::string& path, const Image& image) {
  const std::vector<uint8_t> bytes = EncodeTarga(image);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
