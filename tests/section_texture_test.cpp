// An image as the builder and the importer write it into a scene file's own
// texture section: rows in image order, R G B per pixel (and A with alpha),
// modulate mode. Expected bytes written out pixel by pixel.
#include "tools/common/section_texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SectionTexture, RowsInImageOrderThreeOrFourBytesAPixel) {
  RgbaImage image(2, 2);
  const uint8_t pixels[4][4] = {
      {10, 11, 12, 13},
      {20, 21, 22, 23},  // row 0
      {30, 31, 32, 33},
      {40, 41, 42, 43},  // row 1
  };
  for (uint32_t i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) image.At(i % 2, i / 2)[c] = pixels[i][c];

  const TextureData rgb = SectionTexture(image);
  EXPECT_EQ(rgb.width, 2u);
  EXPECT_EQ(rgb.height, 2u);
  EXPECT_EQ(rgb.alpha, 0u);
  EXPECT_EQ(rgb.environment, 1u) << "modulate: lighting and fades reach the texture";
  EXPECT_EQ(rgb.pixels, (std::vector<uint8_t>{10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}));

  image.alpha = true;
  const TextureData rgba = SectionTexture(image);
  EXPECT_EQ(rgba.alpha, 1u);
  EXPECT_EQ(rgba.environment, 1u);
  EXPECT_EQ(rgba.pixels,
            (std::vector<uint8_t>{10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43}));
}

}  // namespace
