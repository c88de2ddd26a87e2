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
