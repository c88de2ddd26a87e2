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
    {"basketball_start", "basketball", ""},
    // The first frame, and the thirtieth: the waves have moved on, and every
    // frame after the first starts with the state the last object left.
    {"demo_start", "demo", ""},
    {"demo_frame30", "demo", "--frames 30"},
};

class GoldenImage : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenImage, MatchesStoredImage) {
  const GoldenCase& c = GetParam();
  const std::string data = std::string(c.venue) == "demo" ? DemoDataDir() : VENUE_DATA_DIR;
  ASSERT_FALSE(data.empty()) << "the demo folder could not be written";
  const Snapshot s = RunSnapshot(VENUE_SNAPSHOT_PATH, std::string("--venue ") + c.venue +
                                                          " --data '" + data + "' " + c.arguments);
  ASSERT_EQ(s.exitCode, 0) << s.log;
  ASSERT_GT(s.image.width, 0) << "no image written\n" << s.log;
  EXPECT_TRUE(MatchesGolden(s.image, c.name, GOLDEN_DIR, GOLDEN_OUTPUT_DIR));
}

INSTANTIATE_TEST_SUITE_P(Views, GoldenImage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
