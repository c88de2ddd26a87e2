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

// The view replaces whatever matrix is current. An eye at (10, 0, 5) looking
// along world +x with y up takes a world point P to (P.z - 5, P.y, 10 - P.x).
TEST_F(CameraGL, ApplyViewReplacesTheCurrentMatrix) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(100, 200, 300);
  glRotatef(30, 1, 0, 0);
  Camera c;
  c.SetEye(Vec3(10, 0, 5));
  c.SetTarget(Vec3(11, 0, 5));
  c.SetUp(Vec3(0, 1, 0));
  c.ApplyView();
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -5, 0, 10, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(m[k], expected[k], 1e-5) << "element " << k;
}
