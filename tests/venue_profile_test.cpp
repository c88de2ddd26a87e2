// The fields of the two programs' profiles against the programs' own values,
// written out: a value filled into the wrong field, or the other program's
// value, fails here rather than only as a changed picture. The draw groups
// are checked with the scene's passes (scene_passes_gl_test), the load lists
// name by name (load_list_test).
#include "venues/venue_profile.h"

#include <gtest/gtest.h>

namespace {

void ExpectVec3(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.z, want.z) << what;
}

TEST(VenueProfiles, ClipDistancesStartCameraAndImageRules) {
  const struct {
    const VenueProfile& profile;
    const char* name;
    float zNear, zFar;
    Vec3 eye, target;
    int targaClamp;
    bool polygonBindsEmptySlot;
  } cases[] = {
      {HockeyProfile(), "hockey", 10.0f, 4000.0f, Vec3(-69, 36, -7), Vec3(-69, 36, -6), 1, true},
      {BasketballProfile(), "basketball", 1.0f, 500.0f, Vec3(5, 9, -4), Vec3(5, 9, -3), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VenueProfile& p = c.profile;
    EXPECT_STREQ(p.name, c.name);
    EXPECT_EQ(ProfileNamed(c.name), &p);
    EXPECT_EQ(p.zNear, c.zNear);
    EXPECT_EQ(p.zFar, c.zFar);
    ExpectVec3(p.startEye, c.eye, "start eye");
    ExpectVec3(p.startTarget, c.target, "start target");
    ExpectVec3(p.startUp, Vec3(0, 1, 0), "start up");
    EXPECT_EQ(p.targaClamp, c.targaClamp) << "1 clamps the venue's Targa images, 0 repeats them";
    EXPECT_EQ(p.polygonBindsEmptySlot, c.polygonBindsEmptySlot);
  }
  EXPECT_EQ(ProfileNamed("demo"), nullptr);
}

}  // namespace
