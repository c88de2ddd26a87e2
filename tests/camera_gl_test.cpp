#include "render/camera.h"
#include "render/frustum.h"
#include "support/gl_test_context.h"

using CameraGL = GLTest;

TEST_F(CameraGL, ApplyViewLoadsLookAt) {
  Camera c;
  c.SetEye(Vec3(1, 2, 3));
  c.SetTarget(Vec3(1, 2, 4));
  c.ApplyView();
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Looking along +z: the eye's x maps through the flipped x axis.
  EXPECT_NEAR(m[12], 1.0f, 1e-5);
  EXPECT_NEAR(m[13], -2.0f, 1e-5);
  EXPECT_NEAR(m[14], 3.0f, 1e-5);
}
