/*
 * Checks how a FadingPanel is loaded, drawn and built as a quad. The drawing tests turn a small
 * mesh into record bytes, load them into a panel, draw it through a camera and read back the
 * primitives that OpenGL feedback captured, so opacity and placement are checked as numbers rather
 * than pixels. The remaining tests need no GL context: they call BuildQuad directly and compare
 * its geometry, or count live allocations around it to show what is released, kept or reported on
 * failure.
 */
#include <cstring>
#include <string>

#include "core/allocation.h"
#include "objects/fading_panel.h"
#include "render/camera.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "writer/scene_writer.h"

namespace {

// One triangle whose first vertex is the given corner, so vertices[0] of a captured primitive can
// be compared with position plus corner.
MeshData Panel(const Vec3& position, const Vec3& corner) {
  MeshData m;
  m.name = "panel";
  m.position = position;
  m.vertices = {corner, corner - Vec3(1, 1, 0), corner - Vec3(-1, 1, 0)};
  m.texCoords = {{0, 0}, {0, 1}, {1, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  return m;
}

std::vector<uint8_t> Record(const MeshData& m) {
  ByteWriter w;
  WriteMeshRecord(w, m);
  return w.bytes;
}

class FadingPanelGL : public GLTest {
 protected:
  // The base SetUp goes first because the projection call needs a current GL context. A failed
  // ASSERT here makes googletest skip the test body, so no test draws a panel that did not load.
  void SetUp() override {
    GLTest::SetUp();
    UseEyeSpaceProjection();
    ASSERT_EQ(LoadRecord(panel, Record(Panel({0, 0, 0}, {1, 2, 3}))).status, kOk);
  }

  std::vector<FeedbackPrimitive> DrawWithEyeAtZ(float z) {
    camera.SetEye({0, 0, z});
    return Feedback([&] { panel.Draw(camera); });
  }

  FadingPanel panel;
  Camera camera;
};

// Panel at z = 0. Alpha is (64 - k) / 16 with k the distance truncated;
// values above 1 are clamped by GL.
TEST_F(FadingPanelGL, OpacityFollowsTheEyesDistanceAlongZ) {
  // The distance is signed for the alpha: 48.9 truncates to 48 and gives 16 / 16 = 1, while -30
  // gives 94 / 16, clamped to 1. At exactly 64 the alpha is 0, yet one primitive is still emitted.
  struct Case {
    float eyeZ, alpha;
  } cases[] = {
      {0, 1},  {48.9f, 1}, {49, 15 / 16.0f}, {50, 14 / 16.0f}, {63.9f, 1 / 16.0f},
      {64, 0}, {-30, 1},   {-64, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eyeZ);
    const auto prims = DrawWithEyeAtZ(c.eyeZ);
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_NEAR(prims[0].vertices[0].a, c.alpha, 1e-6);
    EXPECT_FLOAT_EQ(prims[0].vertices[0].r, 1);
  }
}

TEST_F(FadingPanelGL, BeyondSixtyFourUnitsNothingIsDrawnAndNoStateTouched) {
  // The cut-off looks at the untruncated distance on both sides: 64.5 would truncate to 64, which
  // is still drawn.
  for (float z : {64.5f, -64.5f, 1000.0f}) {
    SCOPED_TRACE(z);
    glDisable(GL_LIGHTING);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    EXPECT_TRUE(DrawWithEyeAtZ(z).empty());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// A drawn panel leaves lighting on, blending and the blend function (which it
// uses as it finds it) as they were, and the current colour at its alpha.
TEST_F(FadingPanelGL, DrawnPanelLeavesLightingOnAndItsColourCurrent) {
  // Lighting starts off so that finding it on afterwards can only come from the draw.
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  ASSERT_EQ(DrawWithEyeAtZ(50).size(), 1u);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ZERO);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1);
  EXPECT_FLOAT_EQ(colour[3], 14 / 16.0f);
  float modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_FLOAT_EQ(modelView[12], 0);
}

TEST_F(FadingPanelGL, MeshIsPlacedAtThePositionWithZNegated) {
  FadingPanel moved;
  ASSERT_EQ(LoadRecord(moved, Record(Panel({10, 0, 5}, {1, 2, 3}))).status, kOk);
  camera.SetEye({0, 0, 5});
  const auto prims = Feedback([&] { moved.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  const Vec3 p = EyeOf(prims[0].vertices[0]);
  // Position plus corner: 10 + 1 = 11 across and 0 + 2 = 2 up.
  EXPECT_NEAR(p.x, 11, 1e-3);
  EXPECT_NEAR(p.y, 2, 1e-3);
  EXPECT_NEAR(p.z, 2, 1e-2);
}

TEST(FadingPanel, BuildQuadMakesAnUprightRectangleOnItsBase) {
  FadingPanel panel;
  const Vec3 where(0, 0, -20);
  ASSERT_EQ(panel.BuildQuad("Board", &where, 4, 2, 7), kOk);
  // Width 4 spreads to 2 on either side of the origin and height 2 rises from y = 0. The order is
  // counter-clockwise seen from +z, matching the normals.
  const Vec3 corners[4] = {{2, 2, 0}, {-2, 2, 0}, {-2, 0, 0}, {2, 0, 0}};
  ASSERT_EQ(panel.vertexCount, 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(panel.vertices[i].x, corners[i].x);
    EXPECT_FLOAT_EQ(panel.vertices[i].y, corners[i].y);
    EXPECT_FLOAT_EQ(panel.normals[i].z, 1);
  }
  ASSERT_EQ(panel.faceCount, 2u);
  // The two triangles, 0-1-2 and 2-3-0, share the diagonal between corners 0 and 2.
  EXPECT_EQ(panel.faces[0].a, 0u);
  EXPECT_EQ(panel.faces[0].c, 2u);
  EXPECT_EQ(panel.faces[1].a, 2u);
  EXPECT_EQ(panel.faces[1].b, 3u);
  EXPECT_EQ(panel.faces[1].c, 0u);
  EXPECT_EQ(panel.faces[1].textureSlot, 7);
  EXPECT_FLOAT_EQ(panel.texCoords[1].u, 0);
  EXPECT_FLOAT_EQ(panel.texCoords[2].v, 1);
  // The sphere is centred at half the height, 2 / 2 = 1.
  EXPECT_FLOAT_EQ(panel.sphereCentre.y, 1);
  EXPECT_FLOAT_EQ(panel.sphereRadius, 2);
  // Only position takes the given place; homePosition stays at zero.
  EXPECT_FLOAT_EQ(panel.position.z, -20);
  EXPECT_FLOAT_EQ(panel.homePosition.z, 0);
  EXPECT_STREQ(panel.name, "Board");
}

// Building over a loaded mesh or over an earlier quad replaces the four
// geometry arrays and releases the old ones; the keyframes stay, and a name
// longer than the field is cut to 127 characters.
TEST(FadingPanel, BuildQuadOverHeldArraysKeepsKeyframesLeaksNothingAndCutsLongNames) {
  const long baseline = allocation::LiveBlocks();
  {
    FadingPanel panel;
    MeshData m = Panel({}, {1, 2, 3});
    Keyframe k1, k2;
    k1.position = Vec3(5, 6, 7);
    k2.rotation = Quat(0, 1, 0, 0);
    m.keyframes = {k1, k2};
    ASSERT_EQ(LoadRecord(panel, Record(m)).status, kOk);
    // Five blocks: the four geometry arrays and the keyframes.
    EXPECT_EQ(allocation::LiveBlocks(), baseline + 5);
    const Keyframe* held = panel.keyframes;
    const std::string longName(200, 'n');
    const Vec3 where(1, 2, 3);
    // The first pass replaces the loaded mesh, the second the quad built by the first.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(panel.BuildQuad(longName.c_str(), &where, 4, 2, 0), kOk);
      EXPECT_EQ(allocation::LiveBlocks(), baseline + 5);
    }
    EXPECT_EQ(std::strlen(panel.name), 127u);
    EXPECT_EQ(panel.showBounds, 0);  // the field after the name is untouched
    ASSERT_EQ(panel.keyframeCount, 2u);
    // The same pointer, so the keyframes were left alone rather than copied.
    EXPECT_EQ(panel.keyframes, held);
    EXPECT_FLOAT_EQ(panel.keyframes[0].position.x, 5);
    EXPECT_FLOAT_EQ(panel.keyframes[0].position.z, 7);
    EXPECT_FLOAT_EQ(panel.keyframes[1].rotation.y, 1);
    EXPECT_FLOAT_EQ(panel.keyframes[1].rotation.w, 0);
  }
  // The inner block has ended, so the panel's destructor has released all five.
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

TEST(FadingPanel, BuildQuadReportsEachFailedAllocation) {
  const long baseline = allocation::LiveBlocks();
  const Vec3 where(0, 0, 0);
  // One round for each of the four geometry arrays.
  for (long n = 1; n <= 4; ++n) {
    for (bool andAfter : {false, true}) {
      FadingPanel* panel = NewObject<FadingPanel>();
      ASSERT_NE(panel, nullptr);
      // Armed only after the panel exists, so that its own allocation is not the one that fails.
      allocation::FailAt(n, andAfter);
      EXPECT_EQ(panel->BuildQuad("p", &where, 1, 1, 0), kOutOfMemory) << n;
      allocation::Disarm();
      // Deleting the panel after a failed build must also release the arrays it had already
      // obtained.
      DeleteObject(panel);
      EXPECT_EQ(allocation::LiveBlocks(), baseline) << n;
    }
  }
}

}  // namespace

// Keyframes and a rotation present change nothing: only position places the
// panel.
TEST_F(FadingPanelGL, KeyframePoseAndRotationDoNotPlaceThePanel) {
  MeshData m = Panel({10, -4, 5}, {1, 2, 3});
  // A unit quaternion turning a third of a circle about the (1, 1, 1) diagonal. It would permute
  // the corner's coordinates, so applying it would shift x away from 11.
  m.rotation = Quat(0.5f, 0.5f, 0.5f, 0.5f);
  Keyframe k;
  k.position = Vec3(-30, 40, -50);
  k.rotation = Quat(0, 0.6f, 0, 0.8f);
  m.keyframes = {k, k};
  FadingPanel moved;
  ASSERT_EQ(LoadRecord(moved, Record(m)).status, kOk);
  ASSERT_EQ(moved.keyframeCount, 2u);
  camera.SetEye({0, 0, 5});
  const auto prims = Feedback([&] { moved.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  const Vec3 p = EyeOf(prims[0].vertices[0]);
  EXPECT_NEAR(p.x, 11, 1e-3);
  EXPECT_NEAR(p.y, -2, 1e-3);
  EXPECT_NEAR(p.z, 2, 1e-2);
}
