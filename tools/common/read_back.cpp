/*
 * Copies GL's current read buffer into an opaque image, turning the rows over on the way.
 */
#include "tools/common/read_back.h"

#include <cstring>
#include <vector>

#include "render/gl_api.h"

RgbaImage ReadBackBuffer(int width, int height) {
  RgbaImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // At an alignment of 4, a row of 5 pixels takes 16 bytes, not 15, and the read would overrun
  // rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    // For height 480, image row 0 is GL row 479.
    const uint8_t* row = &rows[static_cast<size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x)
      std::memcpy(image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), row + x * 3, 3);
  }
  return image;
}
