// BuildMipmaps against gluBuild2DMipmaps, level by level and byte for byte,
// read back with glGetTexImage: on every image of the sample venues and on
// small and odd sizes with arbitrary pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/byte_cursor.h"
#include "images/mipmap.h"
#include "images/targa.h"
#include "support/gl_test_context.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The levels of the bound texture, level 0 first, as glGetTexImage returns them.
std::vector<Bytes> Levels(int components) {
  std::vector<Bytes> levels;
  // Rows come back without padding, which the buffer size w * h * components relies on. With the
  // default alignment of 4, a 2 x 2 RGB level would take 8 + 6 = 14 bytes and overrun its 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int n = 0; n < 32; ++n) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_HEIGHT, &h);
    // A level that was never specified reports size 0, so the chain ends at the first gap; the
    // bound of 32 only keeps the loop finite.
    if (w == 0 || h == 0) break;
    Bytes level(static_cast<std::size_t>(w) * h * components);
    glGetTexImage(GL_TEXTURE_2D, n, components == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                  level.data());
    levels.push_back(level);
  }
  return levels;
}

// Runs both builders through the same steps, each into a texture of its own, so that any
// difference in the levels read back comes from the builder alone.
class Mipmaps : public GLTest {
 protected:
  // Pixels are passed with no gap between rows: a row of 3 RGB pixels is 9 bytes, and an alignment
  // of 4 would make GL step 12.
  void SetUp() override {
    GLTest::SetUp();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // as the texture loaders set it
  }

  std::vector<Bytes> Ours(int components, uint32_t w, uint32_t h, const Bytes& pixels) {
    // BuildMipmaps is given no texture name, so the texture must already be bound, which Build
    // does before calling this.
    return Build([&] { EXPECT_EQ(BuildMipmaps(components, w, h, pixels.data()), 0); }, components);
  }
  std::vector<Bytes> Glu(int components, uint32_t w, uint32_t h, const Bytes& pixels) {
    return Build(
        [&] {
          EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, components, static_cast<GLint>(w),
                                      static_cast<GLint>(h), components == 4 ? GL_RGBA : GL_RGB,
                                      GL_UNSIGNED_BYTE, pixels.data()),
                    0);
        },
        components);
  }

  // Ours and GLU's chains the same, level for level.
  void ExpectSameAsGlu(const std::string& what, int components, uint32_t w, uint32_t h,
                       const Bytes& pixels) {
    const std::vector<Bytes> ours = Ours(components, w, h, pixels);
    const std::vector<Bytes> glu = Glu(components, w, h, pixels);
    ASSERT_EQ(ours.size(), glu.size()) << what;
    // Two empty chains would compare equal and pass without testing anything.
    ASSERT_GT(glu.size(), 0u) << what;
    for (std::size_t n = 0; n < glu.size(); ++n) {
      // Equal sizes must hold before the byte loop, which indexes both levels by the length of
      // GLU's.
      ASSERT_EQ(ours[n].size(), glu[n].size()) << what << " level " << n;
      std::size_t differing = 0;
      // Mismatches are counted, so a bad level gives one failure instead of one for each byte.
      for (std::size_t i = 0; i < glu[n].size(); ++i) differing += ours[n][i] != glu[n][i];
      EXPECT_EQ(differing, 0u) << what << " level " << n << ": bytes unlike GLU's";
    }
  }

 private:
  template <class F>
  std::vector<Bytes> Build(F build, int components) {
    GLuint name = 0;
    // A fresh name starts with no levels, so none from an earlier, longer chain can be read back
    // as part of this one.
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    build();
    std::vector<Bytes> levels = Levels(components);
    glDeleteTextures(1, &name);
    // Picks up an error left by the build, the read-back or the delete. ASSERT_EQ can't be used
    // here, since it returns void and this function returns the levels.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return levels;
  }
};

// Worked by hand: a 2 x 2 box rounds to nearest, (0 + 1 + 1 + 1 + 2) / 4 = 1
// and (0 + 0 + 1 + 1 + 2) / 4 = 1; a line of two rounds down, (0 + 1) / 2 = 0,
// (255 + 254) / 2 = 254.
TEST_F(Mipmaps, LevelsFollowTheBoxAndPairRules) {
  // Green is 0, 0, 1, 1: the sum 2 plus 2 gives 1, where plain truncation would give 0.
  const Bytes square = {0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1};  // 2 x 2 RGB
  const std::vector<Bytes> s = Ours(3, 2, 2, square);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1], (Bytes{1, 1, 1}));
  const Bytes line = {0, 255, 9, 7, 1, 254, 9, 8};  // 2 x 1 RGBA
  const std::vector<Bytes> l = Ours(4, 2, 1, line);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1], (Bytes{0, 254, 9, 7}));
}

TEST_F(Mipmaps, SampleVenueImagesMatchGlu) {
  namespace fs = std::filesystem;
  int images = 0;
  for (const char* venue : {"Hockey", "BasketBall"}) {
    const fs::path dir = fs::path(VENUE_DATA_DIR) / venue;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      // The comparison is case-sensitive, so a file ending in .TGA is skipped.
      if (entry.path().extension() != ".tga") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ByteCursor cursor(file.data(), file.size());
      TargaImage image;
      ASSERT_EQ(DecodeTarga(cursor, image), 0) << entry.path();
      const Bytes pixels(image.pixels, image.pixels + std::size_t{image.width} * image.height *
                                                          image.bytesPerPixel);
      // A fatal failure in the helper returns only from the helper, so the remaining images are
      // still compared.
      ExpectSameAsGlu(entry.path().string(), static_cast<int>(image.bytesPerPixel), image.width,
                      image.height, pixels);
      ++images;
    }
  }
  // Keeps the test from passing when the directories exist but few or no images were found in
  // them.
  EXPECT_GT(images, 100);  // 64 hockey and 75 basketball images
}

TEST_F(Mipmaps, SmallAndOddSizesMatchGlu) {
  struct Size {
    uint32_t w, h;
  };
  // Lines, squares, long thin ones, and sizes GLU first scales to a power of two.
  const Size sizes[] = {{1, 1}, {2, 1}, {1, 2},    {2, 2},    {16, 1},  {1, 16}, {8, 2},
                        {2, 8}, {4, 4}, {64, 32},  {32, 256}, {3, 1},   {1, 3},  {3, 5},
                        {7, 7}, {6, 2}, {100, 37}, {255, 1},  {129, 64}};
  // The fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(17);
  for (const Size& s : sizes)
    for (int components : {3, 4}) {
      Bytes pixels(std::size_t{s.w} * s.h * components);
      for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
      ExpectSameAsGlu(
          std::to_string(s.w) + " x " + std::to_string(s.h) + " x " + std::to_string(components),
          components, s.w, s.h, pixels);
    }
}

}  // namespace
