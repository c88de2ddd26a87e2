// Venue::Load places the start camera of the active program whether or not
// the scene files brought cameras, and succeeds with no data at all.
#include <string>

#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/profile_param.h"
#include "venues/venue.h"
#include "venues/venue_profile.h"

namespace {

// Each test runs once per profile the suite is instantiated with; GetParam() supplies both the
// profile made active and the expected camera values.
class VenueLoad : public GLTest, public ::testing::WithParamInterface<const VenueProfile*> {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    SetActiveProfile(*GetParam());
    // A fatal failure here makes googletest skip the test body, though TearDown still runs and
    // puts the profile back.
    ASSERT_EQ(g_scene->Initialize(), 0);
  }
  void TearDown() override {
    // The active profile outlives the fixture, so hockey is restored lest a basketball run leak
    // into later tests.
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }
  // The model-view matrix the start view should leave.
  void ExpectStartView() {
    const VenueProfile& p = *GetParam();
    GLfloat actual[16], expected[16];
    // Read before anything below touches the matrix stack, since this is the result Load left
    // behind.
    glGetFloatv(GL_MODELVIEW_MATRIX, actual);
    glPushMatrix();
    // gluLookAt multiplies onto the current matrix, so without the identity the expected view
    // would be compounded with the one under test.
    glLoadIdentity();
    gluLookAt(p.startEye.x, p.startEye.y, p.startEye.z, p.startTarget.x, p.startTarget.y,
              p.startTarget.z, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    glPopMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;
  }
};

TEST_P(VenueLoad, WithoutDataTheStartCameraTakesSlotZero) {
  Venue venue;
  EXPECT_EQ(venue.Load(), 0);
  const VenueProfile& p = *GetParam();
  ASSERT_NE(g_scene->cameras[0], nullptr);
  EXPECT_EQ(g_scene->cameras[1], nullptr);
  const Camera& c = *g_scene->cameras[0];
  EXPECT_EQ(c.eye.x, p.startEye.x);
  EXPECT_EQ(c.eye.z, p.startEye.z);
  EXPECT_EQ(c.target.z, p.startTarget.z);
  EXPECT_NEAR((c.target - c.eye).Length(), 1.0f, 1e-6) << "view vector of length 1";
  EXPECT_EQ(venue.target.z, p.startTarget.z);
  EXPECT_EQ(venue.up.y, 1.0f);
  ExpectStartView();
  EXPECT_EQ(venue.Release(), 0);
}

TEST_P(VenueLoad, FileCameraInSlotZeroIsReaimed) {
  // Added before Load, so slot 0 is already taken; its eye (100, 100, 100) must give way to the
  // profile's.
  g_scene->AddCamera(Vec3(100, 100, 100), Vec3(0, 0, 1), Vec3(0, 1, 0));  // as a file brings it
  Venue venue;
  EXPECT_EQ(venue.Load(), 0);
  const VenueProfile& p = *GetParam();
  ASSERT_NE(g_scene->cameras[1], nullptr) << "the added camera lands in the next slot";
  EXPECT_EQ(g_scene->cameras[0]->eye.y, p.startEye.y);
  EXPECT_EQ(g_scene->cameras[0]->target.y, p.startTarget.y);
  ExpectStartView();
}

INSTANTIATE_TEST_SUITE_P(Profiles, VenueLoad, VANTOR_BOTH_PROFILES);

}  // namespace
