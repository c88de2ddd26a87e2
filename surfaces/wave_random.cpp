/*
 * Turns one shared integer sequence into uniform and then normal floats, so the order of calls
 * decides every value.
 */
#include "surfaces/wave_random.h"

#include <cmath>

namespace {
uint32_t g_state = 1;
bool g_cacheFull = false;
float g_cached = 0;
}  // namespace

uint32_t RandomSourceNext() {
  // Unsigned wraparound supplies the modulus 2^32; state 1 becomes 2745024, returned as 41.
  g_state = g_state * 214013u + 2531011u;
  return (g_state >> 16) & 0x7FFFu;
}

float UniformRandom(float a, float b) {
  const double r = static_cast<double>(RandomSourceNext());
  return static_cast<float>(a + r * (1.0 / 32767.0) * (static_cast<double>(b) - a));
}

float GaussianRandom() {
  if (g_cacheFull) {
    g_cacheFull = false;
    return g_cached;
  }
  float x1, x2, s;
  // Redraws points on or outside the unit circle: s below 1 keeps -2 ln(s) positive for the root.
  do {
    x1 = 2 * UniformRandom(0, 1) - 1;
    x2 = 2 * UniformRandom(0, 1) - 1;
    s = x1 * x1 + x2 * x2;
  } while (s >= 1 || s == 0);  // s is never 0 for these values; the test keeps ln(0) out
  const float f = std::sqrt(-2 * std::log(s) / s);
  g_cached = x2 * f;
  g_cacheFull = true;
  return x1 * f;
}

void ResetRandomSource() {
  g_state = 1;
  g_cacheFull = false;
  g_cached = 0;
}
