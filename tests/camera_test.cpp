#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/byte_cursor.h"
#include "scene/scene_writer.h"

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
