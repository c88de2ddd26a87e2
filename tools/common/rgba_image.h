// An 8-bit RGBA image in memory, row 0 first: what the image files the tools
// read and write (PNG, Targa, the model formats' textures) hold once decoded.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaImage {
  uint32_t width = 0, height = 0;
  bool alpha = false;         // some pixel is not opaque, or the source had alpha
  std::vector<uint8_t> rgba;  // width x height x 4
};
