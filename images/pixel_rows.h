// The per-pixel work of the texture loaders, a row at a time: the blue/red
// swap of Targa pixels and the two halving filters of the mipmap chain. Each
// has a portable form and, on x86-64 processors with SSSE3 or AVX2, vector
// forms (byte shuffles and pairwise adds in 16 bits) picked once at run time.
// All forms give the same bytes; the tests run each against the rule.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PixelPath {
  kPortable,
  kSsse3,  // x86-64 only
  kAvx2,   // x86-64 only; the swap of 3-byte pixels stays SSSE3
};

// The fastest path this processor runs (looked up once).
PixelPath FastestPixelPath();
// Whether `path` runs here: kPortable always, the others on an x86-64
// processor (and system) that has them.
bool PixelPathRuns(PixelPath path);

// `count` pixels of `bpp` (3 or 4) bytes from stored B, G, R (A) order to
// R, G, B (A): output bytes 2, 1, 0 (, 3) of each input pixel. Reads exactly
// count x bpp bytes of `src` and writes exactly as many of `dst`; the two do
// not overlap.
void SwapRedBlue(const uint8_t* src, uint8_t* dst, std::size_t count, uint32_t bpp, PixelPath path);

// One row of the next mipmap level from rows `a` and `b` of `width` texels
// of `components` (3 or 4) bytes: width / 2 texels, each channel the 2 x 2
// box rounded to nearest, (a0 + a1 + b0 + b1 + 2) >> 2. A last odd texel of
// the rows is not read. `out` may be `a` (a level halved in place): no byte
// is written before the bytes of `a` at twice its offset have been read,
// and nothing past out + (width / 2) x components is written.
void HalveBoxRow(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t width, int components,
                 PixelPath path);

// The next level of a line of `length` texels (an image one texel wide or
// high): length / 2 texels, each channel the pair rounded down,
// (t0 + t1) >> 1. `out` may be `in`, as for HalveBoxRow.
void HalveLine(const uint8_t* in, uint8_t* out, uint32_t length, int components, PixelPath path);
