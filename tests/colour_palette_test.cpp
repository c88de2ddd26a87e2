// The palette's room: 256 x 256 cells of 4 x 4 texels, half of them at most
// for the gradients of faces whose corners differ in colour. Past that the
// smallest such faces show their average colour, and past the whole room the
// colours are rounded to fewer steps; each approximation is a note.
#include "tools/venue_import/colour_palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One object of `n` triangles on a white colour material; triangle i has
// corner colours given by `colour(i, k)` and legs of length i + 1.
template <class ColourOf>
ImportedModel Triangles(size_t n, ColourOf colour) {
  ImportedModel model;
  ImportedTexture white;
  white.colour = true;
  white.image.width = white.image.height = 2;
  white.image.rgba.assign(16, 255);
  model.textures = {white};
  ImportedObject o;
  for (size_t i = 0; i < n; ++i) {
    const float size = static_cast<float>(i + 1);
    const Vec3 corners[3] = {Vec3(0, 0, 0), Vec3(size, 0, 0), Vec3(0, size, 0)};
    ImportedFace f;
    for (uint32_t k = 0; k < 3; ++k) {
      ImportedVertex v;
      v.position = corners[k];
      colour(i, k, v);
      f.corner[k] = static_cast<uint32_t>(o.vertices.size());
      o.vertices.push_back(v);
    }
    o.faces.push_back(f);
  }
  model.objects = {o};
  return model;
}

// The palette texel a corner names (u, v with v up, as the model keeps them).
const uint8_t* TexelOf(const ImportedModel& m, const ImportedVertex& v) {
  const RgbaImage& image = m.textures[0].image;
  const uint32_t x = static_cast<uint32_t>(v.u * image.width);
  const uint32_t y = static_cast<uint32_t>((1 - v.v) * image.height);
  return image.At(x, y);
}

bool HasNote(const ImportedModel& m, const std::string& part) {
  for (const std::string& note : m.notes)
    if (note.find(part) != std::string::npos) return true;
  return false;
}

TEST(ColourPalette, TheSmallestGradientsPastHalfThePaletteShowTheirAverage) {
  const size_t half = kPaletteCellsPerSide * kPaletteCellsPerSide / 2;
  ImportedModel m = Triangles(half + 2, [](size_t, uint32_t k, ImportedVertex& v) {
    v.r = k == 0 ? 1.0f : 0.0f;  // red, green, blue corners
    v.g = k == 1 ? 1.0f : 0.0f;
    v.b = k == 2 ? 1.0f : 0.0f;
  });
  const PaletteResult r = GatherColours(m, false);
  EXPECT_EQ(r.gradients, half);
  EXPECT_EQ(r.colours, 1u) << "the average (85, 85, 85), once";
  EXPECT_TRUE(HasNote(m, "2 of the " + std::to_string(half + 2) +
                             " faces whose corners differ in colour show their average colour"));
  ASSERT_EQ(m.textures.size(), 1u);
  EXPECT_LE(m.textures[0].image.width, 1024u);
  EXPECT_LE(m.textures[0].image.height, 1024u);
  const ImportedObject& o = m.objects[0];
  for (size_t i = 0; i < 3; ++i) {  // the two smallest, then the next one
    const ImportedFace& f = o.faces[i];
    const uint8_t* a = TexelOf(m, o.vertices[f.corner[0]]);
    const uint8_t* b = TexelOf(m, o.vertices[f.corner[1]]);
    if (i < 2) {
      EXPECT_EQ(a, b) << "one texel for all corners";
      EXPECT_EQ(a[0], 85);
      EXPECT_EQ(a[1], 85);
      EXPECT_EQ(a[2], 85);
    } else {
      EXPECT_EQ(a[0], 255) << "its red corner";
      EXPECT_EQ(b[1], 255) << "its green corner";
    }
  }
}

TEST(ColourPalette, ColoursPastThePalettesRoomAreRoundedToFewerSteps) {
  const size_t all = kPaletteCellsPerSide * kPaletteCellsPerSide;
  // One colour a face, every face another: (i mod 256, i / 256 mod 256,
  // i / 65536), 65537 colours for 65536 cells.
  ImportedModel m = Triangles(all + 1, [](size_t i, uint32_t, ImportedVertex& v) {
    v.r = static_cast<float>(i % 256) / 255;
    v.g = static_cast<float>(i / 256 % 256) / 255;
    v.b = static_cast<float>(i / 65536) / 255;
  });
  const PaletteResult r = GatherColours(m, false);
  EXPECT_EQ(r.gradients, 0u);
  // Rounded to 128 steps, each the middle of its pair: 0 and 1 become 1,
  // 254 and 255 become 255.
  EXPECT_EQ(r.colours, 128u * 128);
  EXPECT_TRUE(HasNote(m, "rounded to 128 steps a channel"));
  const ImportedObject& o = m.objects[0];
  const uint8_t* first = TexelOf(m, o.vertices[o.faces[0].corner[0]]);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[2], 1);
  const uint8_t* last = TexelOf(m, o.vertices[o.faces[all - 1].corner[0]]);
  EXPECT_EQ(last[0], 255);
  EXPECT_EQ(last[1], 255);
  EXPECT_EQ(last[2], 1);
}

}  // namespace
