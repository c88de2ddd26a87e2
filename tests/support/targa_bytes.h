// Builds Targa files and texture sections byte by byte for tests, so each
// test shows the header fields and pixels that matter.
#pragma once

#include <cstdint>
#include <vector>

#include "support/le_bytes.h"

struct TargaHeader {
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t depth = 24;
  uint8_t imageType = 2;  // 2 uncompressed, 10 run-length true colour
  uint8_t idLength = 0;   // the ID field is filled with 0xEE
  uint8_t mapType = 0;    // 1: a colour map of mapLength entries (0xCC) follows
  uint16_t mapLength = 0;
  uint8_t mapEntryBits = 0;
  uint8_t descriptor = 0;
};

// Header, ID field and colour map as the header says, then `body` as given.
// mapBytesWritten < 0 writes the whole map; otherwise only that many bytes of
// the ID field and map together are written (a header that lies).
inline std::vector<uint8_t> TargaFile(const TargaHeader& h, const std::vector<uint8_t>& body,
                                      long prefixBytesWritten = -1) {
  std::vector<uint8_t> out;
  out.push_back(h.idLength);
  out.push_back(h.mapType);
  out.push_back(h.imageType);
  PutU16(out, 0);  // first map entry
  PutU16(out, h.mapLength);
  out.push_back(h.mapEntryBits);
  PutU16(out, 0);  // x origin
  PutU16(out, 0);  // y origin
  PutU16(out, h.width);
  PutU16(out, h.height);
  out.push_back(h.depth);
  out.push_back(h.descriptor);
  std::vector<uint8_t> prefix(h.idLength, 0xEE);
  if (h.mapType == 1) prefix.insert(prefix.end(), h.mapLength * ((h.mapEntryBits + 7) / 8), 0xCC);
  if (prefixBytesWritten >= 0 && static_cast<size_t>(prefixBytesWritten) < prefix.size())
    prefix.resize(static_cast<size_t>(prefixBytesWritten));
  out.insert(out.end(), prefix.begin(), prefix.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// One texture of a scene file's texture section. Empty `pixels` are filled
// with width x height x (4 or 3) bytes counting up from 1.
struct SectionTextureBytes {
  uint32_t width = 1;
  uint32_t height = 1;
  uint32_t alphaFlag = 0;
  uint32_t environmentFlag = 0;
  std::vector<uint8_t> pixels;
};

inline std::vector<uint8_t> TextureSectionBytes(const std::vector<SectionTextureBytes>& textures) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(textures.size()));
  for (const auto& t : textures) {
    PutU32(out, t.width);
    PutU32(out, t.height);
    PutU32(out, t.alphaFlag);
    PutU32(out, t.environmentFlag);
    if (!t.pixels.empty()) {
      out.insert(out.end(), t.pixels.begin(), t.pixels.end());
    } else {
      const size_t n = size_t{t.width} * t.height * (t.alphaFlag == 1 ? 4 : 3);
      for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(i + 1));
    }
  }
  return out;
}
