/*
 * Draws shapes, text, gradients and noise into RGBA images, and supplies the repeatable random
 * numbers and noise for them. Disc, Ring and Text only describe a shape as an inside test; Paint
 * samples that test across the image and blends the colour in. The other drawing functions write
 * their pixels straight through Set. Get and Set do no clipping themselves, so callers must keep
 * coordinates inside the image, as the loops here do.
 */
#include "tools/common/image_drawing.h"

#include <algorithm>
#include <cmath>

#include "tools/common/bitmap_font.h"

namespace {

// Clamped before the cast, so -3 gives 0 and 300 gives 255 instead of wrapping round.
uint8_t Clamp8(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Depends on nothing but its arguments, so the same point and seed give the same value. The
// arithmetic is unsigned, where overflow wraps by definition.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
               static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float Lattice(int x, int y, int period, uint32_t seed) {
  // % keeps the sign in C++, hence the second step: with period 4, x = -1 gives -1, then 3. The
  // period must be above 0.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1, both included.
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// The slope is 0 at both ends, so neighbouring noise cells meet without a crease.
float Smooth(float t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

Rgba::Rgba(int ar, int ag, int ab, int aa)
    : r(static_cast<uint8_t>(std::clamp(ar, 0, 255))),
      g(static_cast<uint8_t>(std::clamp(ag, 0, 255))),
      b(static_cast<uint8_t>(std::clamp(ab, 0, 255))),
      a(static_cast<uint8_t>(std::clamp(aa, 0, 255))) {}

uint64_t Random::Next() {
  // The SplitMix64 generator: the state only steps by an odd constant, and the lines below
  // scramble a copy of it.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform() {
  // The top 24 bits over 2^24: at most 16777215 / 16777216, so 1 itself is not reached.
  return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
}

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
  // floor, not a plain cast, keeps negatives right: x = -0.25 lies in cell -1 at fraction 0.75.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
  const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
  const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

namespace drawing {
namespace {

int Width(const RgbaImage& image) {
  return static_cast<int>(image.width);
}

int Height(const RgbaImage& image) {
  return static_cast<int>(image.height);
}

}  // namespace

Rgba Get(const RgbaImage& image, int x, int y) {
  const uint8_t* p = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return Rgba(p[0], p[1], p[2], p[3]);
}

void Set(RgbaImage& image, int x, int y, const Rgba& c) {
  uint8_t* p = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Fill(RgbaImage& image, const Rgba& c) {
  for (int y = 0; y < Height(image); ++y)
    for (int x = 0; x < Width(image); ++x) Set(image, x, y, c);
}

void FillRect(RgbaImage& image, int x0, int y0, int x1, int y1, const Rgba& c) {
  // x1 and y1 are exclusive. A rectangle wholly outside the image, or turned inside out, leaves an
  // empty loop.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, Width(image));
  y1 = std::min(y1, Height(image));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(image, x, y, c);
}

void Gradient(RgbaImage& image, const Rgba& top, const Rgba& bottom) {
  const int height = Height(image);
  for (int y = 0; y < height; ++y) {
    // The last row reaches t = 1 exactly; a single row takes the top colour instead of dividing by
    // zero.
    const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0;
    const Rgba c(
        std::lround(top.r + (bottom.r - top.r) * t), std::lround(top.g + (bottom.g - top.g) * t),
        std::lround(top.b + (bottom.b - top.b) * t), std::lround(top.a + (bottom.a - top.a) * t));
    for (int x = 0; x < Width(image); ++x) Set(image, x, y, c);
  }
}

// Tests 16 points per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way, so edges come out
// smoothed. Coordinates are in pixels, with a pixel's centre at +0.5.
void Paint(RgbaImage& image, const std::function<bool(float, float)>& inside, const Rgba& c) {
  constexpr int kSamples = 4;
  for (int y = 0; y < Height(image); ++y) {
    for (int x = 0; x < Width(image); ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(static_cast<float>(x) + (sx + 0.5f) / kSamples,
                     static_cast<float>(y) + (sy + 0.5f) / kSamples))
            ++hits;
      if (hits == 0) continue;
      // Half the samples hit with a colour of alpha 128 gives 0.5 * 128/255, about 0.25.
      const float cover = static_cast<float>(hits) / (kSamples * kSamples) * (c.a / 255.0f);
      const Rgba p = Get(image, x, y);
      if (!image.alpha) {
        Set(image, x, y,
            Rgba(std::lround(p.r + (c.r - p.r) * cover), std::lround(p.g + (c.g - p.g) * cover),
                 std::lround(p.b + (c.b - p.b) * cover), 255));
        continue;
      }
      // Source over destination, both with straight (not premultiplied) alpha.
      const float da = p.a / 255.0f;
      // Cover 0.5 over alpha 0.5 gives 0.75; a channel of 200 over 100 then mixes to (100 + 25) /
      // 0.75, about 167.
      const float oa = cover + da * (1 - cover);
      // A fully transparent colour on a transparent pixel would divide by zero in mix.
      if (oa <= 0) continue;
      auto mix = [&](uint8_t s, uint8_t d) {
        return Clamp8((s * cover + d * da * (1 - cover)) / oa);
      };
      Set(image, x, y, Rgba(mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b), Clamp8(oa * 255)));
    }
  }
}

void Disc(RgbaImage& image, float cx, float cy, float r, const Rgba& c) {
  Paint(
      image, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
      c);
}

void Ring(RgbaImage& image, float cx, float cy, float r0, float r1, const Rgba& c) {
  Paint(
      image,
      [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Squared distances spare the root; both edges belong to the ring.
        return d >= r0 * r0 && d <= r1 * r1;
      },
      c);
}

void AddNoise(RgbaImage& image, uint32_t seed, float amount, int cells) {
  // The image's width spans exactly `cells` noise cells, so the pattern joins up from right edge
  // to left. The same scale serves y, which keeps the cells square.
  const float scale = static_cast<float>(cells) / static_cast<float>(Width(image));
  for (int y = 0; y < Height(image); ++y) {
    for (int x = 0; x < Width(image); ++x) {
      const float n = PeriodicNoise(x * scale, y * scale, cells, seed) * 0.7f +
                      PeriodicNoise(x * scale * 4, y * scale * 4, cells * 4, seed + 1) * 0.3f;
      // Shifts the three colours alike, by at most half of amount either way: amount 20 moves them
      // by up to 10.
      const float d = (n - 0.5f) * amount;
      const Rgba p = Get(image, x, y);
      Set(image, x, y, Rgba(Clamp8(p.r + d), Clamp8(p.g + d), Clamp8(p.b + d), p.a));
    }
  }
}

void Text(RgbaImage& image, const std::string& text, float x0, float y0, float x1, float y1,
          const Rgba& c) {
  if (text.empty()) return;
  using namespace bitmap_font;
  // Each character takes kAdvance columns; the 1 drops the gap after the last.
  const float cellsWide = static_cast<float>(text.size() * kAdvance - 1);
  // The tighter direction sets the size, so cells stay square and the text is centred in the box.
  const float cell = std::min((x1 - x0) / cellsWide, (y1 - y0) / kGlyphHeight);
  const float left = (x0 + x1 - cellsWide * cell) / 2;
  const float top = (y0 + y1 - kGlyphHeight * cell) / 2;
  Paint(
      image,
      [&](float x, float y) {
        const float gx = (x - left) / cell, gy = (y - top) / cell;
        // Tested before the cast, which would turn -0.5 into column 0.
        if (gx < 0 || gy < 0) return false;
        const int col = static_cast<int>(gx), row = static_cast<int>(gy);
        const size_t index = static_cast<size_t>(col / kAdvance);
        if (index >= text.size()) return false;
        return PixelSet(text[index], col % kAdvance, row);
      },
      c);
}

}  // namespace drawing
