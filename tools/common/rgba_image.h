// The tools' one image type: 8-bit RGBA in memory, row 0 first. What the
// image files the tools read and write (PNG, Targa, the model formats'
// textures) hold once decoded, what the snapshot tool and the tests read back
// from a frame, and what the venue builder draws its images into
// (image_drawing.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaImage {
  uint32_t width = 0, height = 0;
  bool alpha = false;         // some pixel is not opaque, or the source had alpha
  std::vector<uint8_t> rgba;  // width x height x 4

  RgbaImage() = default;
  // Opaque black; withAlpha sets the alpha flag.
  RgbaImage(uint32_t w, uint32_t h, bool withAlpha = false)
      : width(w), height(h), alpha(withAlpha), rgba(static_cast<size_t>(w) * h * 4, 0) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  // The pixel's R, G, B, A bytes.
  uint8_t* At(uint32_t x, uint32_t y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(uint32_t x, uint32_t y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
};
