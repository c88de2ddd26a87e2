#include "render/vector_math.h"

#include <gtest/gtest.h>

TEST(QuatToMatrix, MatchesKnownRotations) {
  const float h = std::sqrt(0.5f);
  struct Case {
    Quat q;
    std::vector<std::pair<int, float>> expected;  // element, value
  } cases[] = {
      {Quat(0, 0, 0, 1), {{0, 1}, {1, 0}, {4, 0}, {5, 1}, {10, 1}, {12, 0}, {15, 1}}},
      // 90 degrees about z: rows of the textbook matrix, so element 1 is -1.
      {Quat(0, 0, h, h), {{0, 0}, {1, -1}, {4, 1}, {5, 0}, {10, 1}}},
      // Not normalised: used as it is.
      {Quat(0, 0, 1, 1), {{0, -1}, {5, -1}, {1, -2}, {4, 2}, {10, 1}}},
  };
  for (const Case& c : cases) {
    float m[16];
    QuatToMatrix(c.q, m);
    for (auto [k, v] : c.expected) EXPECT_NEAR(m[k], v, 1e-6) << "element " << k;
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
  }
}

// Every element for turns about x, y and an oblique axis: the three groups of
// the output are the rows of the textbook rotation matrix of q.
TEST(QuatToMatrix, RowsOfTheTextbookMatrixAboutEveryAxis) {
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Quat q;
    float expected[16];
  } cases[] = {
      // 90 degrees about x: y goes to z, z to -y.
      {"x", Quat(h, 0, 0, h), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      // 90 degrees about y: z goes to x, x to -z.
      {"y", Quat(0, h, 0, h), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
      // 120 degrees about (1, 1, 1): x goes to y, y to z, z to x.
      {"oblique", Quat(0.5f, 0.5f, 0.5f, 0.5f), {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      // The same turn backwards.
      {"oblique inverse",
       Quat(-0.5f, -0.5f, -0.5f, 0.5f),
       {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    float m[16];
    for (float& v : m) v = 99;
    EXPECT_EQ(QuatToMatrix(c.q, m), 0);
    for (int k = 0; k < 16; ++k)
      EXPECT_NEAR(m[k], c.expected[k], 1e-6) << c.what << " element " << k;
  }
}

TEST(Mat4, TranslationsComposeAndTransformPoints) {
  const Mat4 a(1, 2, 3), b(10, 20, 30);
  const Vec3 p = a.Transform(Vec3(0, 0, 0));
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(p.z, 3);
  const Vec3 q = (a * b).Transform(Vec3(0, 0, 0));
  EXPECT_EQ(q.x, 11);
  EXPECT_EQ(q.y, 22);
  EXPECT_EQ(q.z, 33);
}

TEST(Mat4, ProductAppliesRightFactorFirst) {
  // A turns x into y (90 degrees about z), B translates by (1, 0, 0).
  const Mat4 turn(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1));
  const Mat4 move(1, 0, 0);
  Mat4 r = turn;
  r *= move;
  const Vec3 p = r.Transform(Vec3(0, 0, 0));
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  EXPECT_EQ(r.m[15], 1);
}

TEST(PointInSphere, IsStrictAndRejectsEmptySpheres) {
  struct Case {
    Vec3 p;
    float radius;
    int expected;
  } cases[] = {
      {Vec3(0, 0, 0), 0, 0},  // radius 0, point at the centre
      {Vec3(1, 0, 0), 1, 0},  // exactly on the surface
      {Vec3(0.5f, 0, 0), 1, 1},
      {Vec3(0, 0, 0), -1, 0},
  };
  for (const Case& c : cases) {
    Sphere s;
    s.radius = c.radius;
    EXPECT_EQ(PointInSphere(c.p, s), c.expected);
  }
}
