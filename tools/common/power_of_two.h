// The size the loaders give an image: the mipmap build scales a side that
// is not a power of two to the nearest power of two on a doubling scale
// (GLU's rule: a side below three quarters of the next power takes the one
// below, 300 -> 256, 200 -> 256, 150 -> 128).
#pragma once

#include <cstdint>

inline bool PowerOfTwo(uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

inline uint32_t LoaderSize(uint32_t v) {
  uint32_t p = 1;
  while (p < v && p < (1u << 15)) p <<= 1;
  return p / 2 >= 1 && uint64_t{v} * 4 < uint64_t{p} * 3 ? p / 2 : p;
}
