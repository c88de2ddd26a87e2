/*
 * Pins down playback, positions, names, bounds and sort keys of scene objects by calling the
 * classes directly. Plain exposes the base class behaviour, and the last two tests cover kinds
 * that differ from it. Each test builds its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/fading_mesh.h"
#include "objects/marker.h"
#include "objects/outlined_mesh.h"

namespace {
// Update adds nothing to PlaybackStep, so one Update is one playback step.
struct Plain : SceneObject {
  int Update() override { return PlaybackStep(); }
  int Load(ByteCursor&, int) override { return 0; }
};
}  // namespace

TEST(SceneObject, FreshObjectDefaults) {
  Plain o;
  Vec3 p;
  o.GetPosition(p);
  EXPECT_EQ(o.GetFrameCount(), 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(o.ContainsXZ(Vec3(0, 0, 0)), 1);  // a zero box contains its corner
}

// With the range 2 to 5, mode 2 wraps from 4 back to 2 and never shows 5, while mode 0 reaches 5,
// stays there and clears playing. The default delay holds a frame for two updates, a delay of 0
// for one.
TEST(SceneObject, PlaybackLoopsAndStops) {
  struct Case {
    int mode;
    float delay;  // < 0: default
    std::vector<uint32_t> frames;
    int playingAfter;
  } cases[] = {
      {2, -1, {3, 3, 4, 4, 2, 2, 3}, 1},
      {0, -1, {3, 3, 4, 4, 5, 5, 5, 5}, 0},
      {2, 0, {3, 4, 2, 3, 4}, 1},
  };
  for (const Case& c : cases) {
    Plain o;
    o.SetFrameRange(2, 5);
    o.SetPlayMode(c.mode);
    if (c.delay >= 0) o.SetFrameDelay(c.delay);
    o.StartAnimation();
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      o.Update();
      seen.push_back(o.currentFrame);
    }
    EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
    EXPECT_EQ(o.playing, c.playingAfter);
  }
}

TEST(SceneObject, PositionIsRelativeToHome) {
  Plain o;
  o.homePosition = Vec3(10, 0, 0);
  o.SetPosition(Vec3(1, 2, 3));
  EXPECT_EQ(o.position.x, 11);
  Vec3 out;
  o.GetPosition(out);
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.z, 3);
}

TEST(SceneObject, NamesAreExactAndBounded) {
  Plain o;
  o.SetName("Ice");
  EXPECT_EQ(o.HasName("Ice"), 1);
  EXPECT_EQ(o.HasName("ice"), 0);
  Vec3 out(9, 9, 9);
  EXPECT_EQ(o.GetPositionByName("ice", out), 0);
  EXPECT_EQ(out.x, 9);
  const std::string longName(300, 'x');
  o.SetName(longName.c_str());
  EXPECT_EQ(std::string(o.name), std::string(127, 'x'));
}

TEST(SceneObject, ContainsXZIgnoresHeightAndRejectsNaN) {
  Plain o;
  o.position = Vec3(5, 0, 5);
  o.boundsMin = Vec3(-1, -1, -1);
  o.boundsMax = Vec3(1, 1, 1);
  // The bounds are offsets from the position, so x and z run from 4 to 6, edges included.
  struct Case {
    Vec3 p;
    int expected;
  } cases[] = {{Vec3(5, 1000, 5), 1},
               {Vec3(6, 0, 6), 1},
               {Vec3(6.01f, 0, 5), 0},
               {Vec3(NAN, 0, 5), 0},
               {Vec3(4, -50, 4), 1}};
  for (const Case& c : cases) EXPECT_EQ(o.ContainsXZ(c.p), c.expected);
}

// The key ORs -z, cut to an integer, with bits for the kind: -8.2 gives 8 | 3 = 11. A marker gives
// 0 even at z = -3.
TEST(SceneObject, SortKeysByKind) {
  OutlinedMesh outlined;
  FadingMesh fading;
  Marker marker;
  outlined.position.z = -5.7f;
  fading.position.z = -8.2f;
  marker.position.z = -3;
  EXPECT_EQ(outlined.GetSortKey(), 5 | 0x20000);
  EXPECT_EQ(fading.GetSortKey(), 8 | 3);
  EXPECT_EQ(marker.GetSortKey(), 0);
}

TEST(Marker, PositionVariantsAndFrameSetters) {
  Marker m;
  m.homePosition = Vec3(2, 0, 0);
  m.position = m.homePosition;
  m.SetPosition(Vec3(1, 1, 1));
  Vec3 out;
  m.GetPosition(out);
  // Unlike Plain, a marker's GetPosition keeps home in the result, 2 + 1 = 3, while
  // GetPositionByName takes it off and gives 1.
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 1);
  std::strcpy(m.name, "spot");
  m.GetPositionByName("spot", out);
  EXPECT_EQ(out.x, 1);
  m.currentFrame = 4;
  m.SetFrameRange(1, 2);
  EXPECT_EQ(m.currentFrame, 4u);
  EXPECT_EQ(m.ContainsXZ(Vec3(1, 1, 1)), 0);
  EXPECT_EQ(m.sphereRadius, -1.0f);
}
