// venue_snapshot's command line: help, refused arguments, and camera keys that
// give the same view as the scene's camera commands they stand for.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden_image.h"
#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"

namespace {

std::string Tool() {
  return VENUE_SNAPSHOT_PATH;
}

// The hockey venue from the sample data, with its start camera: eye
// (-69, 36, -7) and view vector (0, 0, 1), so moves land on exact points.
std::string Hockey() {
  return "--venue hockey --data '" VENUE_DATA_DIR "' ";
}

TEST(VenueSnapshot, HelpNamesEveryOption) {
  const ToolResult r = RunTool(Tool() + " --help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"Usage: venue_snapshot", "--venue", "--data", "--out", "--frames",
                             "--keys", "--eye", "--target", "PageUp", "Exit status"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
}

struct Refused {
  const char* arguments;
  const char* message;
};

TEST(VenueSnapshot, RefusesBadArgumentsWithExitStatus2) {
  const Refused cases[] = {
      {"--venue hockey --keys Left,Foo", "unknown key \"Foo\""},
      {"--venue hockey --keys Left,,Up", "empty key name"},
      {"--venue hockey --keys Up*0", "bad repeat count in \"Up*0\""},
      {"--venue hockey --keys Up*x", "bad repeat count"},
      {"--venue hockey --keys Escape", "unknown key \"Escape\""},
      {"--venue hockey --keys", "--keys needs a value"},  // nothing after it
      {"--venue hockey --frames 0", "--frames: \"0\""},
      {"--venue hockey --eye 1,2", "--eye: \"1,2\" is not X,Y,Z"},
      {"--venue hockey --target 1,2,3,4", "--target: \"1,2,3,4\" is not X,Y,Z"},
      {"--venue soccer", "\"soccer\" is not one of hockey, basketball, demo"},
      {"--keys Up", "--venue NAME is required"},
      {"--venue hockey --zoom 2", "unknown option --zoom"},
  };
  for (const Refused& c : cases) {
    const ToolResult r = RunTool(Tool() + " --out /nonexistent/x.png " + c.arguments + " 2>&1");
    EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << "\n" << r.out;
  }
  const ToolResult noOut = RunTool(Tool() + " --venue hockey 2>&1");
  EXPECT_EQ(noOut.exitCode, 2);
  EXPECT_NE(noOut.out.find("--out FILE is required"), std::string::npos) << noOut.out;
}

// Turns go through sine and cosine 32 times over and end a rounding error
// away from the exact quarter turn, which may move an edge pixel or two.
struct SameView {
  const char* keys;
  const char* camera;  // the camera the keys should leave, set directly
};

TEST(VenueSnapshot, KeysMoveTheCameraLikeTheProgramsKeys) {
  const SameView cases[] = {
      {"Down", "--target -69,36,-21 --eye -69,36,-22"},  // back 15 view vectors
      {"Up,Up,Down", "--target -69,36,9 --eye -69,36,8"},
      {"PageUp,PageUp", "--target -69,42,-6 --eye -69,42,-7"},  // up 3 units each
      {"PageDown", "--target -69,33,-6 --eye -69,33,-7"},
      // 32 turns of pi/64 about +y: the view vector turns to (1, 0, 0).
      {"Left*32", "--target -68,36,-7"},
      {"Right*32", "--target -70,36,-7"},
      {"Left,Right,Left*16,Right*16", ""},
  };
  for (const SameView& c : cases) {
    const Snapshot byKeys = RunSnapshot(Tool(), Hockey() + "--keys '" + c.keys + "'");
    const Snapshot direct = RunSnapshot(Tool(), Hockey() + c.camera);
    ASSERT_EQ(byKeys.exitCode, 0) << byKeys.log;
    ASSERT_EQ(direct.exitCode, 0) << direct.log;
    const ImageComparison d = CompareImages(byKeys.image, direct.image, kGoldenTolerance);
    EXPECT_TRUE(d.Within(kGoldenTolerance)) << c.keys << ": " << d.Describe(kGoldenTolerance);
  }
}

TEST(VenueSnapshot, TurningChangesTheView) {
  const Snapshot start = RunSnapshot(Tool(), Hockey());
  const Snapshot turned = RunSnapshot(Tool(), Hockey() + "--keys Left");
  ASSERT_EQ(start.exitCode, 0) << start.log;
  ASSERT_EQ(turned.exitCode, 0) << turned.log;
  EXPECT_GT(CompareImages(start.image, turned.image, kGoldenTolerance).mismatched, 1000u);
}

TEST(VenueSnapshot, DemoWithoutHeightMapFailsWithExitStatus1) {
  const TempFolder dataFolder("demo-broken");
  const std::string& data = dataFolder.str();
  ASSERT_EQ(RunTool("cp -r '" VENUE_DATA_DIR "/Demo' '" + data + "/' && rm '" + data +
                    "/Demo/terrain.raw'")
                .exitCode,
            0);
  const Snapshot s = RunSnapshot(Tool(), "--venue demo --data '" + data + "'");
  EXPECT_EQ(s.exitCode, 1);
  EXPECT_NE(s.log.find("Demo/terrain.raw cannot be read"), std::string::npos) << s.log;
  EXPECT_EQ(s.image.width, 0) << "no image after a failed start";
}

TEST(VenueSnapshot, MissingVenueFilesAreSkippedLikeTheProgramSkipsThem) {
  const TempFolder emptyFolder("empty");
  const std::string& empty = emptyFolder.str();
  const Snapshot s = RunSnapshot(Tool(), "--venue basketball --data '" + empty + "'");
  EXPECT_EQ(s.exitCode, 0) << s.log;
  EXPECT_NE(s.log.find("BasketBall\\Hou.ml not found"), std::string::npos) << s.log;
  ASSERT_EQ(s.image.width, 800);
  ASSERT_EQ(s.image.height, 600);
  for (size_t i = 0; i < s.image.rgba.size(); i += 4)
    ASSERT_EQ(s.image.rgba[i] << 16 | s.image.rgba[i + 1] << 8 | s.image.rgba[i + 2], 0x00FF00)
        << "an empty scene shows the clear colour";
}

}  // namespace
