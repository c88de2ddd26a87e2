#include "surfaces/fft.h"

#include <cmath>
#include <utility>

uint32_t BitReverse(uint32_t index, uint32_t bits) {
  uint32_t r = 0;
  for (uint32_t b = 0; b < bits && b < 32; ++b) {
    r = (r << 1) | (index & 1u);
    index >>= 1;
  }
  return r;
}

// The twiddle factor W[t] = (cos, sin)(2 pi t / n) is computed once per
// butterfly column j of a stage and shared by all groups of that stage, so
// no table is needed and nothing is allocated.
int Fft1D(Complex* data, int log2n, int direction, int stride) {
  if (log2n < 0 || log2n > kMaxLog2Length) return 0;
  const uint32_t n = 1u << log2n;
  const float kTwoPi = 6.2831855f;
  auto at = [&](uint32_t t) -> Complex& { return data[static_cast<std::ptrdiff_t>(t) * stride]; };

  for (uint32_t t = 0; t < n; ++t) {
    const uint32_t r = BitReverse(t, static_cast<uint32_t>(log2n));
    if (t < r) std::swap(at(t), at(r));
  }

  for (uint32_t e = 1; e < n; e <<= 1) {
    const uint32_t c = n / (2 * e);
    for (uint32_t j = 0; j < e; ++j) {
      // (j x c x direction) AND (n - 1): a negative direction wraps modulo n.
      const uint32_t t = (j * c * static_cast<uint32_t>(direction)) & (n - 1);
      const float angle = kTwoPi * static_cast<float>(t) / static_cast<float>(n);
      const Complex w{std::cos(angle), std::sin(angle)};
      for (uint32_t g = 0; g < n; g += 2 * e) {
        Complex& p = at(g + j);
        Complex& q = at(g + j + e);
        const Complex u = w * q;
        q = p - u;
        p = p + u;
      }
    }
  }
  return 0;
}

int Fft2D::Transform(Complex* grid) const {
  for (int32_t i = 0; i < sizeZ; ++i) Fft1D(grid + i * sizeX, log2SizeX, direction, 1);
  for (int32_t j = 0; j < sizeX; ++j) Fft1D(grid + j, log2SizeZ, direction, sizeX);
  return 0;
}
