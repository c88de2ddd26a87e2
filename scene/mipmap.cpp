#include "scene/mipmap.h"

#include <cstdlib>

#include "render/gl_api.h"

namespace {

bool PowerOfTwo(uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

// The next level from a w x h level with w, h >= 2: a 2 x 2 box per texel.
// The two rows are first summed into `sums` (w x C entries), which the
// compiler turns into wide adds; then neighbouring texels of the sums are
// added and rounded.
template <int C>
void Halve(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t w, uint32_t h,
           uint16_t* __restrict sums) {
  const std::size_t row = std::size_t{w} * C;
  const uint32_t half = w / 2;
  for (uint32_t y = 0; y < h / 2; ++y, out += std::size_t{half} * C) {
    const uint8_t* a = in + 2 * y * row;
    const uint8_t* b = a + row;
    for (std::size_t i = 0; i < row; ++i) sums[i] = static_cast<uint16_t>(a[i] + b[i]);
    for (uint32_t x = 0; x < half; ++x)
      for (int k = 0; k < C; ++k)
        out[x * C + k] =
            static_cast<uint8_t>((sums[2 * x * C + k] + sums[2 * x * C + C + k] + 2) >> 2);
  }
}

// The next level from a level one texel wide or high: pairs of neighbours
// along the long side.
template <int C>
void HalveLine(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t length) {
  for (uint32_t i = 0; i < length / 2; ++i)
    for (int k = 0; k < C; ++k)
      out[i * C + k] = static_cast<uint8_t>((in[2 * i * C + k] + in[2 * i * C + C + k]) >> 1);
}

template <int C>
void NextLevel(const uint8_t* in, uint8_t* out, uint32_t w, uint32_t h, uint16_t* sums) {
  if (w > 1 && h > 1)
    Halve<C>(in, out, w, h, sums);
  else
    HalveLine<C>(in, out, w > 1 ? w : h);
}

}  // namespace

int BuildMipmaps(int components, uint32_t width, uint32_t height, const uint8_t* pixels) {
  const GLenum format = components == 4 ? GL_RGBA : GL_RGB;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > static_cast<uint32_t>(maxSize) ||
      height > static_cast<uint32_t>(maxSize))
    return gluBuild2DMipmaps(GL_TEXTURE_2D, components, static_cast<GLint>(width),
                             static_cast<GLint>(height), format, GL_UNSIGNED_BYTE, pixels);

  glTexImage2D(GL_TEXTURE_2D, 0, components, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
  if (width == 1 && height == 1) return 0;
  // Scratch for the smaller levels, as GLU keeps its own: level 1 at the
  // front, each later level made into the space after the one it halves
  // (each at most half the one before, so all fit in twice level 1). Like
  // GLU, a failed allocation leaves level 0 alone and says so.
  // After the levels, room for one row of sums.
  const uint32_t w1 = width > 1 ? width / 2 : 1, h1 = height > 1 ? height / 2 : 1;
  const std::size_t level1 = std::size_t{w1} * h1 * components;
  const std::size_t sumsAt = (2 * level1 + 1) & ~std::size_t{1};
  uint8_t* scratch = static_cast<uint8_t*>(
      std::malloc(sumsAt + std::size_t{width} * components * sizeof(uint16_t)));
  if (!scratch) return GLU_OUT_OF_MEMORY;
  uint16_t* sums = reinterpret_cast<uint16_t*>(scratch + sumsAt);
  const uint8_t* level = pixels;
  uint8_t* out = scratch;
  uint32_t w = width, h = height;
  for (int n = 1; w > 1 || h > 1; ++n) {
    const uint32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    if (components == 4)
      NextLevel<4>(level, out, w, h, sums);
    else
      NextLevel<3>(level, out, w, h, sums);
    glTexImage2D(GL_TEXTURE_2D, n, components, static_cast<GLsizei>(nw), static_cast<GLsizei>(nh),
                 0, format, GL_UNSIGNED_BYTE, out);
    level = out;
    out += std::size_t{nw} * nh * components;
    w = nw;
    h = nh;
  }
  std::free(scratch);
  return 0;
}
