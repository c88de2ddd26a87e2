#include "render/frustum.h"

#include <gtest/gtest.h>

namespace {
// gluPerspective(45, 4/3, n, f), column-major.
void Perspective(float n, float f, float out[16]) {
  const float cot = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
  for (int i = 0; i < 16; ++i) out[i] = 0;
  out[0] = cot / (4.0f / 3.0f);
  out[5] = cot;
  out[10] = (f + n) / (n - f);
  out[11] = -1;
  out[14] = 2 * f * n / (n - f);
}

Frustum EyeSpace() {
  float p[16], m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Perspective(10, 4000, p);
  Frustum fr;
  fr.ExtractFrom(p, m);
  return fr;
}
}  // namespace

TEST(Frustum, NearAndFarPlanesOfTheHockeyProjection) {
  const Frustum fr = EyeSpace();
  const float* nearPlane = fr.planes[Frustum::kNear];
  const float* farPlane = fr.planes[Frustum::kFar];
  EXPECT_NEAR(nearPlane[2], -1, 1e-5);
  EXPECT_NEAR(nearPlane[3], -10, 1e-2);  // z = -10
  EXPECT_NEAR(farPlane[2], 1, 1e-5);
  EXPECT_NEAR(farPlane[3], 4000, 1.0);  // z = -4000
  for (const auto& pl : fr.planes)
    EXPECT_NEAR(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2], 1, 1e-5);
}

TEST(Frustum, SphereExactlyBehindAPlaneIsOutside) {
  const Frustum fr = EyeSpace();
  // The near plane is z = -10 facing -z: a centre at z = -10 + r lies at -r.
  EXPECT_EQ(fr.SphereVisible(Vec3(0, 0, -9), 1.0f), 0);
  EXPECT_EQ(fr.SphereVisible(Vec3(0, 0, -9.01f), 1.0f), 1);
  EXPECT_EQ(fr.SphereVisible(Vec3(0, 0, -100), 1.0f), 1);
  EXPECT_EQ(fr.SphereVisible(Vec3(0, 0, 100), 1.0f), 0);
  // NaN never counts as outside.
  EXPECT_EQ(fr.SphereVisible(Vec3(NAN, 0, -100), 1.0f), 1);
}

TEST(Frustum, CubeWithOnlyACornerOnAPlaneIsOutside) {
  Frustum fr;
  // One plane x > 0 (the others far away) makes the corner rule visible.
  for (auto& pl : fr.planes) {
    pl[0] = 0;
    pl[1] = 0;
    pl[2] = 1;
    pl[3] = 1000;
  }
  fr.planes[0][0] = 1;
  fr.planes[0][2] = 0;
  fr.planes[0][3] = 0;
  EXPECT_EQ(fr.CubeVisible(Vec3(-1, 0, 0), 1), 0);  // largest x corner at x = 0
  EXPECT_EQ(fr.CubeVisible(Vec3(-0.99f, 0, 0), 1), 1);
}

// gluPerspective(90, 1, 1, 100) and the view of an eye at (10, 0, 5) looking
// along world +x with y up: a world point P is at eye (P.z - 5, P.y, 10 - P.x).
// Inside: |eye x| < -eye z, |eye y| < -eye z, -100 < eye z < -1.
TEST(Frustum, EveryPlaneOfATurnedAndMovedViewInWorldSpace) {
  const float P[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99, -1, 0, 0, -200.0f / 99, 0};
  const float M[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -5, 0, 10, 1};
  Frustum fr;
  EXPECT_EQ(fr.ExtractFrom(P, M), 0);
  // For each plane a point just inside and one just outside it, both inside
  // all the other planes.
  const struct {
    int plane;
    Vec3 inside, outside;
  } cases[] = {
      {Frustum::kRight, Vec3(60, 0, 54), Vec3(60, 0, 56)},   // eye x 49 / 51 at depth 50
      {Frustum::kLeft, Vec3(60, 0, -44), Vec3(60, 0, -46)},  // eye x -49 / -51
      {Frustum::kBottom, Vec3(60, -49, 5), Vec3(60, -51, 5)},
      {Frustum::kTop, Vec3(60, 49, 5), Vec3(60, 51, 5)},
      {Frustum::kFar, Vec3(109, 0, 5), Vec3(111, 0, 5)},    // eye z -99 / -101
      {Frustum::kNear, Vec3(12, 0, 5), Vec3(10.5f, 0, 5)},  // eye z -2 / -0.5
  };
  auto distance = [&](int i, const Vec3& p) {
    const float* pl = fr.planes[i];
    return pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3];
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    for (int i = 0; i < Frustum::kPlaneCount; ++i) {
      EXPECT_GT(distance(i, c.inside), 0) << "plane " << i;
      if (i == c.plane)
        EXPECT_LT(distance(i, c.outside), 0) << "plane " << i;
      else
        EXPECT_GT(distance(i, c.outside), 0) << "plane " << i;
    }
    EXPECT_EQ(fr.SphereVisible(c.inside, 0.1f), 1);
    EXPECT_EQ(fr.SphereVisible(c.outside, 0.1f), 0);
  }
  // Distances are in world units: the side planes lean at 45 degrees.
  EXPECT_NEAR(distance(Frustum::kRight, Vec3(60, 0, 54)), 1 / std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(distance(Frustum::kNear, Vec3(12, 0, 5)), 1, 1e-4);
  EXPECT_NEAR(distance(Frustum::kFar, Vec3(109, 0, 5)), 1, 1e-3);
  EXPECT_NEAR(distance(Frustum::kTop, Vec3(60, 49, 5)), 1 / std::sqrt(2.0f), 1e-4);
}
