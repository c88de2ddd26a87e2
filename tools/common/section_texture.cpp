/*
 * Packs an image's bytes into a TextureData, leaving out each fourth byte when there is no alpha:
 * 2 x 2 opaque pixels give 12 bytes.
 */
#include "tools/common/section_texture.h"

TextureData SectionTexture(const RgbaImage& image) {
  TextureData t;
  t.width = image.width;
  t.height = image.height;
  t.alpha = image.alpha ? 1 : 0;
  t.environment = 1;
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  const int channels = image.alpha ? 4 : 3;
  t.pixels.reserve(pixels * channels);
  for (size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < channels; ++c) t.pixels.push_back(image.rgba[4 * i + c]);
  return t;
}
