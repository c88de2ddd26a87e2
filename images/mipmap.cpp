#include "images/mipmap.h"

#include <cstdlib>

#include "images/pixel_rows.h"
#include "render/gl_api.h"

namespace {

bool PowerOfTwo(uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

// The next level from a w x h level: a 2 x 2 box per texel while both sides
// are at least 2, pairs along the long side once one side is 1. `out` may be
// `in`: output row y ends at or before input row 2y begins.
void NextLevel(int components, const uint8_t* in, uint8_t* out, uint32_t w, uint32_t h,
               PixelPath path) {
  if (w > 1 && h > 1) {
    const std::size_t row = std::size_t{w} * components;
    const std::size_t half = std::size_t{w / 2} * components;
    for (uint32_t y = 0; y < h / 2; ++y, in += 2 * row, out += half)
      HalveBoxRow(in, in + row, out, w, components, path);
  } else {
    HalveLine(in, out, w > 1 ? w : h, components, path);
  }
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

  // The internal format by name: GL 1.1 takes the component count as well,
  // WebGL only the name.
  glTexImage2D(GL_TEXTURE_2D, 0, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, format, GL_UNSIGNED_BYTE, pixels);
  if (width == 1 && height == 1) return 0;
  // Scratch for the smaller levels, as GLU keeps its own: level 1 made from
  // the image, each later level made over the one it halves once that is
  // uploaded (the filters never write ahead of the bytes they have still to
  // read). Like GLU, a failed allocation leaves level 0 alone and says so.
  const uint32_t w1 = width > 1 ? width / 2 : 1, h1 = height > 1 ? height / 2 : 1;
  uint8_t* scratch = static_cast<uint8_t*>(std::malloc(std::size_t{w1} * h1 * components));
  if (!scratch) return GLU_OUT_OF_MEMORY;
  const PixelPath path = FastestPixelPath();
  const uint8_t* level = pixels;
  uint32_t w = width, h = height;
  for (int n = 1; w > 1 || h > 1; ++n) {
    const uint32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    NextLevel(components, level, scratch, w, h, path);
    glTexImage2D(GL_TEXTURE_2D, n, format, static_cast<GLsizei>(nw), static_cast<GLsizei>(nh), 0,
                 format, GL_UNSIGNED_BYTE, scratch);
    level = scratch;
    w = nw;
    h = nh;
  }
  std::free(scratch);
  return 0;
}
