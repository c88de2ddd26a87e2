// The sample venues and the demo scene, rendered by venue_snapshot from fixed
// cameras, against the images under tests/golden/ (each looked at by a person
// before it was stored there).
#include "support/golden_image.h"

#include <gtest/gtest.h>

#include "support/snapshot_tool.h"

namespace {

struct GoldenCase {
  const char* name;  // tests/golden/<name>.png
  const char* venue;
  const char* arguments;
};
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

const GoldenCase kCases[] = {
    {"hockey_start", "hockey", ""},
    {"hockey_left45", "hockey", "--keys Left*16"},
    {"hockey_scoreboard", "hockey", "--keys Up*4,PageUp*8"},
    {"hockey_above", "hockey", "--eye -69,120,-20 --target -69,0,140"},
    {"basketball_start", "basketball", ""},
    {"basketball_right", "basketball", "--keys Right*24"},
    {"basketball_back_up", "basketball", "--keys Down*2,PageUp*3"},
    {"basketball_above", "basketball", "--eye 5,40,-30 --target 5,0,30"},
    // The first frame, and the thirtieth: the waves have moved on, and every
    // frame after the first starts with the state the last object left.
    {"demo_start", "demo", ""},
    {"demo_frame30", "demo", "--frames 30"},
};

class GoldenImage : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenImage, MatchesStoredImage) {
  const GoldenCase& c = GetParam();
  const Snapshot s =
      RunSnapshot(VENUE_SNAPSHOT_PATH, std::string("--venue ") + c.venue +
                                           " --data '" VENUE_DATA_DIR "' " + c.arguments);
  ASSERT_EQ(s.exitCode, 0) << s.log;
  ASSERT_GT(s.image.width, 0) << "no image written\n" << s.log;
  EXPECT_TRUE(MatchesGolden(s.image, c.name, GOLDEN_DIR, GOLDEN_OUTPUT_DIR));
  // Offscreen rendering is the same to the bit from run to run, so beyond
  // the tolerance the frame must be the stored one exactly: a change meant
  // to leave the picture alone (fewer GL calls, a faster loader) shows here
  // even when it moves a single pixel by a single step.
  RgbaImage stored;
  std::string error;
  ASSERT_TRUE(ImageCodec::ReadPng(std::string(GOLDEN_DIR) + "/" + c.name + ".png", stored, &error))
      << error;
  ASSERT_EQ(s.image.width, stored.width);
  ASSERT_EQ(s.image.height, stored.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i + 3 < stored.rgba.size(); i += 4)
    if (s.image.rgba[i] != stored.rgba[i] || s.image.rgba[i + 1] != stored.rgba[i + 1] ||
        s.image.rgba[i + 2] != stored.rgba[i + 2])
      ++differing;
  EXPECT_EQ(differing, 0u) << "pixels not exactly as stored in " << c.name << ".png";
}

INSTANTIATE_TEST_SUITE_P(Views, GoldenImage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the tolerance lets through: scattered pixels and thin lines a full
// step off (depth settled the other way), up to 0.1 % of the frame, and
// rounding of up to 3 steps anywhere; never a solid patch.
TEST(GoldenTolerance, PassesSpeckleAndThinLinesButNotPatches) {
  struct Case {
    const char* what;
    void (*spoil)(RgbaImage&);
    bool within;
  };
  const Case cases[] = {
      {"every pixel 3 steps off",
       [](RgbaImage& m) {
         for (uint8_t& v : m.rgba) v += 3;
       },
       true},
      {"one pixel 4 steps off", [](RgbaImage& m) { m.At(5, 5)[1] += 4; }, true},
      {"480 scattered pixels, each a full step",
       [](RgbaImage& m) {
         for (int i = 0; i < 480; ++i) m.At(i % 400 * 2, i / 400 * 2)[0] = 255;
       },
       true},
      {"481 scattered pixels",
       [](RgbaImage& m) {
         for (int i = 0; i < 481; ++i) m.At(i % 400 * 2, i / 400 * 2)[0] = 255;
       },
       false},
      {"a line two pixels wide",
       [](RgbaImage& m) {
         for (int y = 0; y < 200; ++y) m.At(100, y)[2] = m.At(101, y)[2] = 255;
       },
       true},
      {"a 3 x 3 patch",
       [](RgbaImage& m) {
         for (int i = 0; i < 9; ++i) m.At(300 + i % 3, 200 + i / 3)[0] = 255;
       },
       false},
  };
  for (const Case& c : cases) {
    const RgbaImage expected(800, 600);
    RgbaImage actual = expected;
    c.spoil(actual);
    const ImageComparison d = CompareImages(actual, expected, kGoldenTolerance);
    EXPECT_EQ(d.Within(kGoldenTolerance), c.within)
        << c.what << ": " << d.Describe(kGoldenTolerance);
  }
  EXPECT_FALSE(CompareImages(RgbaImage(800, 600), RgbaImage(800, 601), kGoldenTolerance)
                   .Within(kGoldenTolerance));
}

}  // namespace
