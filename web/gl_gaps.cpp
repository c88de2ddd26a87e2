// The GL entry points the browser's fixed-function emulation lacks that are
// cheaper in C than in its JavaScript: gluBuild2DMipmaps.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "images/mipmap.h"
#include "render/gl_api.h"

namespace {

// GLU's size for a side: the power of two nearest to it, 3 going up to 4
// (1 -> 1, 3 -> 4, 5 -> 4, 6 -> 8, 7 -> 8, 12 -> 16).
uint32_t NearestPower(uint32_t value) {
  uint32_t power = 1;
  for (;;) {
    if (value == 1) return power;
    if (value == 3) return power * 4;
    value >>= 1;
    power *= 2;
  }
}

// The image scaled to w x h with a box filter: each new texel is the mean of
// the source area it covers, partly covered texels by the share covered,
// rounded to nearest.
std::vector<uint8_t> ScaleImage(int components, uint32_t width, uint32_t height,
                                const uint8_t* pixels, uint32_t w, uint32_t h) {
  std::vector<uint8_t> out(std::size_t{w} * h * components);
  const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
  for (uint32_t y = 0; y < h; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (uint32_t x = 0; x < w; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double totals[4] = {0, 0, 0, 0};
      for (uint32_t iy = static_cast<uint32_t>(y0); iy < height && iy < y1; ++iy) {
        const double cy = (iy + 1 < y1 ? iy + 1 : y1) - (iy > y0 ? iy : y0);
        for (uint32_t ix = static_cast<uint32_t>(x0); ix < width && ix < x1; ++ix) {
          const double cx = (ix + 1 < x1 ? ix + 1 : x1) - (ix > x0 ? ix : x0);
          const uint8_t* p = pixels + (std::size_t{iy} * width + ix) * components;
          for (int k = 0; k < components; ++k) totals[k] += p[k] * cx * cy;
        }
      }
      uint8_t* q = out.data() + (std::size_t{y} * w + x) * components;
      for (int k = 0; k < components; ++k) q[k] = static_cast<uint8_t>(totals[k] / (sx * sy) + 0.5);
    }
  }
  return out;
}

}  // namespace

// Scales the image to the nearest powers of two (halved while a side is
// beyond the largest texture), then builds the chain from that as the
// engine does for images that are already powers of two.
extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                                   GLenum format, GLenum type, const void* data) {
  if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE) return GLU_INVALID_ENUM;
  if ((components != 3 || format != GL_RGB) && (components != 4 || format != GL_RGBA))
    return GLU_INVALID_ENUM;
  if (width < 1 || height < 1) return GLU_INVALID_VALUE;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  uint32_t w = NearestPower(static_cast<uint32_t>(width));
  uint32_t h = NearestPower(static_cast<uint32_t>(height));
  while ((w > static_cast<uint32_t>(maxSize) || h > static_cast<uint32_t>(maxSize)) &&
         (w > 1 || h > 1)) {
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
  }
  const uint8_t* pixels = static_cast<const uint8_t*>(data);
  if (w == static_cast<uint32_t>(width) && h == static_cast<uint32_t>(height))
    return BuildMipmaps(components, w, h, pixels);
  const std::vector<uint8_t> scaled = ScaleImage(components, static_cast<uint32_t>(width),
                                                 static_cast<uint32_t>(height), pixels, w, h);
  return BuildMipmaps(components, w, h, scaled.data());
}
