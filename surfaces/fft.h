// The radix-2 fast Fourier transform behind the wave field: in place, on
// complex floats, decimation in time, no 1/n scaling. Direction +1 is the
// inverse transform (exponent +2 pi i), -1 the forward one.
#pragma once

#include <cstdint>

struct Complex {
  float re, im;
};
static_assert(sizeof(Complex) == 8, "Complex is two floats");

inline Complex operator+(const Complex& a, const Complex& b) {
  return {a.re + b.re, a.im + b.im};
}
inline Complex operator-(const Complex& a, const Complex& b) {
  return {a.re - b.re, a.im - b.im};
}
inline Complex operator*(const Complex& a, const Complex& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Complex Conj(const Complex& a) {
  return {a.re, -a.im};
}

// The low `bits` bits of index in reverse order (bit 0 becomes bit bits - 1).
uint32_t BitReverse(uint32_t index, uint32_t bits);

// Longest transform Fft1D takes: 2^kMaxLog2Length elements.
constexpr int kMaxLog2Length = 30;

// In-place transform of the 2^log2n elements data[0], data[stride], ...
// A log2n outside 0 .. kMaxLog2Length leaves the data untouched. Returns 0.
int Fft1D(Complex* data, int log2n, int direction, int stride);

// Two-dimensional transform of a row-major grid of sizeZ rows of sizeX
// entries: every row, then every column.
struct Fft2D {
  Fft2D(int log2X, int log2Z, int dir)
      : sizeX(1 << log2X), sizeZ(1 << log2Z), log2SizeZ(log2Z), log2SizeX(log2X), direction(dir) {}

  int Transform(Complex* grid) const;

  int32_t sizeX;
  int32_t sizeZ;
  int32_t log2SizeZ;
  int32_t log2SizeX;
  int32_t direction;
};
