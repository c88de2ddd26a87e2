#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/byte_cursor.h"
#include "writer/scene_writer.h"

namespace {
constexpr float kTurn = 3.14159265358979f / 64;
}

TEST(Camera, LeftThenRightReturnsTheTarget) {
  Camera c;
  c.SetEye(Vec3(-69, 36, -7));
  c.SetTarget(Vec3(-69, 36, -6));
  c.Rotate(kTurn, 0, 1, 0);
  EXPECT_GT(c.target.x, -69);  // turning left from +z goes towards +x
  c.Rotate(-kTurn, 0, 1, 0);
  EXPECT_NEAR(c.target.x, -69, 1e-5);
  EXPECT_NEAR(c.target.z, -6, 1e-5);
  EXPECT_EQ(c.eye.x, -69);
  EXPECT_EQ(c.eye.z, -7);
}

TEST(Camera, MovesAlongTheUnnormalisedViewOrWorldY) {
  Camera c;
  c.SetEye(Vec3(0, 0, 0));
  c.SetTarget(Vec3(0, 2, 2));  // looking up, view vector of length 2.8
  c.Move(15, 0);
  EXPECT_NEAR(c.eye.y, 30, 1e-4);
  EXPECT_NEAR(c.eye.z, 30, 1e-4);
  EXPECT_NEAR(c.target.z, 32, 1e-4);
  c.Move(3, 1);  // Page Up: world y only, whatever the view
  EXPECT_NEAR(c.eye.y, 33, 1e-4);
  EXPECT_NEAR(c.eye.z, 30, 1e-4);
  EXPECT_NEAR(c.target.y, 35, 1e-4);
}

TEST(Camera, LoadReadsTheRecordAndKeepsDefaultTarget) {
  Camera::Record r = MakeCameraRecord(Vec3(1, 2, 3));
  r.word1 = 7;
  r.word2 = 9;
  ByteWriter w;
  w.Put(r);
  w.U32(0xABCD);  // following bytes stay unread
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  Camera c;
  EXPECT_EQ(c.Load(cursor), 0);
  EXPECT_EQ(cursor.Remaining(), 4u);
  EXPECT_EQ(c.eye.z, 3);
  EXPECT_EQ(c.word1, 7u);
  EXPECT_EQ(c.word2, 9u);
  EXPECT_EQ(c.target.z, 1);
  EXPECT_EQ(c.up.y, 1);
}

TEST(Camera, ShortRecordIsRefused) {
  std::vector<uint8_t> bytes(167, 0);
  ByteCursor cursor(bytes.data(), bytes.size());
  Camera c;
  EXPECT_NE(c.Load(cursor), 0);
  EXPECT_FALSE(cursor.Ok());
  EXPECT_EQ(cursor.Remaining(), 167u);
}

// The turn about an axis through the eye, counter-clockwise looking down the
// axis, for every axis and an oblique one, against turns worked by hand.
TEST(Camera, RotateTurnsTheTargetAboutAnyUnitAxisThroughTheEye) {
  const float k = 1 / std::sqrt(3.0f), pi = 3.14159265f;
  const struct {
    const char* what;
    float angle;
    Vec3 axis, view, turned;
  } cases[] = {
      {"z", pi / 2, Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {"x", pi / 2, Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
      {"y", pi / 2, Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
      {"y back", -pi / 2, Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
      // A third of a turn about (1, 1, 1): x goes to y, y to z, z to x.
      {"oblique x", 2 * pi / 3, Vec3(k, k, k), Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {"oblique y", 2 * pi / 3, Vec3(k, k, k), Vec3(0, 2, 0), Vec3(0, 0, 2)},
      {"oblique z", 2 * pi / 3, Vec3(k, k, k), Vec3(0, 0, 3), Vec3(3, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Camera cam;
    const Vec3 eye(1, 2, 3);
    cam.SetEye(eye);
    cam.SetTarget(eye + c.view);
    cam.Rotate(c.angle, c.axis.x, c.axis.y, c.axis.z);
    EXPECT_NEAR(cam.target.x - eye.x, c.turned.x, 1e-5);
    EXPECT_NEAR(cam.target.y - eye.y, c.turned.y, 1e-5);
    EXPECT_NEAR(cam.target.z - eye.z, c.turned.z, 1e-5);
    EXPECT_EQ(cam.eye.x, eye.x);
    EXPECT_EQ(cam.eye.z, eye.z);
  }
}
