// Drawing the sample venues' images in memory, into RgbaImage (row 0 first).
// Row 0 becomes texture row t = 0 when loaded, so it is the edge the meshes
// map t = 0 to; the Targa writer marks it as the top row for image viewers.
// An image's alpha flag says whether the files and texture sections made
// from it keep its alpha channel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/common/rgba_image.h"

// A colour; the channels are clamped to 0..255 when made.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  Rgba() = default;
  Rgba(int ar, int ag, int ab, int aa = 255);
};

// Deterministic generator (splitmix64): the same seed gives the same images
// on every machine, unlike the standard library's distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  float Uniform();  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// Smooth value noise in [0, 1], periodic with `period` cells in x and y, so
// textures built from it tile without seams.
float PeriodicNoise(float x, float y, int period, uint32_t seed);

namespace drawing {

Rgba Get(const RgbaImage& image, int x, int y);
void Set(RgbaImage& image, int x, int y, const Rgba& c);

void Fill(RgbaImage& image, const Rgba& c);
void FillRect(RgbaImage& image, int x0, int y0, int x1, int y1,
              const Rgba& c);  // [x0, x1) x [y0, y1)
// Vertical gradient from `top` (row 0) to `bottom`.
void Gradient(RgbaImage& image, const Rgba& top, const Rgba& bottom);
// Paints `c` where inside(x, y) holds, x and y in pixel units (pixel centres
// at +0.5), with 4 x 4 samples per pixel for smooth edges. On an image with
// alpha the colour is composited over what is there.
void Paint(RgbaImage& image, const std::function<bool(float, float)>& inside, const Rgba& c);
void Disc(RgbaImage& image, float cx, float cy, float r, const Rgba& c);
void Ring(RgbaImage& image, float cx, float cy, float r0, float r1, const Rgba& c);
// Adds (noise - 0.5) * amount to every colour channel; `cells` noise cells
// across the image width, periodic.
void AddNoise(RgbaImage& image, uint32_t seed, float amount, int cells);
// Text in the built-in font, fitted into the box and centred in it.
void Text(RgbaImage& image, const std::string& text, float x0, float y0, float x1, float y1,
          const Rgba& c);

}  // namespace drawing
