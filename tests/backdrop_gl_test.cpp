#include <cmath>
#include <functional>
#include <memory>

#include "objects/backdrop.h"
#include "objects/translucent_backdrop.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "writer/scene_writer.h"

namespace {

// One triangle whose corner 0 is `corner`; corners 1 and 2 lie below it so
// that the triangle is front-facing in the identity view.
MeshData OneTriangle(const Vec3& corner, const Vec3& position, const Quat& rotation) {
  MeshData m;
  m.name = "sky";
  m.position = position;
  m.rotation = rotation;
  m.vertices = {corner, corner - Vec3(1, 1, 0), corner - Vec3(-1, 1, 0)};
  m.texCoords = {{0.25f, 0.25f}, {0, 0}, {1, 0}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  m.faces[0].uScale = 2;
  m.faces[0].vScale = 4;
  return m;
}

std::vector<uint8_t> Record(const MeshData& m) {
  ByteWriter w;
  WriteMeshRecord(w, m);
  return w.bytes;
}

void ExpectVec(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.z, want.z, 1e-2);
}

class BackdropGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseEyeSpaceProjection();
  }

  // Where corner 0 of the first drawn triangle lands.
  Vec3 DrawnCorner(CameraBackdrop& backdrop) {
    const auto prims = Feedback([&] { backdrop.Draw(camera); });
    if (prims.empty() || prims[0].vertices.empty()) {
      ADD_FAILURE() << "nothing drawn";
      return Vec3();
    }
    return EyeOf(prims[0].vertices[0]);
  }

  Camera camera;
};

// The mesh frame sits at the eye in x and z but keeps its own height.
TEST_F(BackdropGL, FollowsTheEyeInXAndZButNotInHeight) {
  struct Case {
    Vec3 eye, drawnAt;
  } cases[] = {
      {{100, 5, -40}, {101, 12, -43}},
      {{100, 80, -40}, {101, 12, -43}},
      {{110, 5, -30}, {111, 12, -33}},
  };
  Backdrop backdrop;
  ASSERT_EQ(LoadRecord(backdrop, Record(OneTriangle({1, 2, 3}, {0, 10, 0}, Quat()))).status, kOk);
  for (const Case& c : cases) {
    camera.SetEye(c.eye);
    ExpectVec(DrawnCorner(backdrop), c.drawnAt);
  }
}

// 90 degrees about x. z is negated before the pose rotation: (0, 0, 3)
// becomes (0, 0, -3) and the matrix turns that into (0, -3, 0). Rotating first
// would give (0, +3, 0).
TEST_F(BackdropGL, PoseRotationActsAfterTheSignChangeOfZ) {
  const float s = std::sqrt(0.5f);
  Backdrop backdrop;
  ASSERT_EQ(
      LoadRecord(backdrop, Record(OneTriangle({0, 0, 3}, {0, 10, 0}, Quat(s, 0, 0, s)))).status,
      kOk);
  camera.SetEye({100, 5, -40});
  glDisable(GL_CULL_FACE);
  ExpectVec(DrawnCorner(backdrop), {100, 7, -40});
}

TEST_F(BackdropGL, KeyframeZeroIsThePoseWhenThereAreKeyframes) {
  MeshData m = OneTriangle({1, 2, 3}, {0, 10, 0}, Quat());
  Keyframe k0, k1;
  k0.position = {0, 20, 0};
  k1.position = {0, 30, 0};
  m.keyframes = {k0, k1};
  Backdrop backdrop;
  ASSERT_EQ(LoadRecord(backdrop, Record(m)).status, kOk);
  camera.SetEye({100, 5, -40});
  ExpectVec(DrawnCorner(backdrop), {101, 22, -43});
}

// The keyframe's rotation comes with its position: the turn of the test
// above, now held by keyframe 0 while the record's own rotation is none.
TEST_F(BackdropGL, KeyframeZeroGivesTheRotationToo) {
  const float s = std::sqrt(0.5f);
  MeshData m = OneTriangle({0, 0, 3}, {0, 50, 0}, Quat());
  Keyframe k0;
  k0.position = {0, 10, 0};
  k0.rotation = Quat(s, 0, 0, s);
  m.keyframes = {k0, Keyframe()};
  Backdrop backdrop;
  ASSERT_EQ(LoadRecord(backdrop, Record(m)).status, kOk);
  camera.SetEye({100, 5, -40});
  glDisable(GL_CULL_FACE);
  ExpectVec(DrawnCorner(backdrop), {100, 7, -40});
}

// Each kind draws white at its opacity with scaled, flipped texture
// coordinates, then gives back colour, blending and matrix; lighting stays off.
TEST_F(BackdropGL, DrawsAtItsOpacityAndRestoresColourAndBlending) {
  struct Case {
    const char* kind;
    std::function<CameraBackdrop*()> make;
    float alpha;
  } cases[] = {
      {"TranslucentBackdrop", [] { return new TranslucentBackdrop; }, 0.8f},
      {"Backdrop", [] { return new Backdrop; }, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CameraBackdrop> backdrop(c.make());
    ASSERT_EQ(LoadRecord(*backdrop, Record(OneTriangle({1, 2, 3}, {}, Quat()))).status, kOk);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const auto prims = Feedback([&] { backdrop->Draw(camera); });
    ASSERT_EQ(prims.size(), 1u);
    const auto& v = prims[0].vertices[0];
    EXPECT_FLOAT_EQ(v.r, 1);
    EXPECT_FLOAT_EQ(v.b, 1);
    EXPECT_NEAR(v.a, c.alpha, 1e-6);
    EXPECT_FLOAT_EQ(v.s, 0.5f);  // 2 x 0.25
    EXPECT_FLOAT_EQ(v.t, 3.0f);  // 4 x (1 - 0.25)
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 0);
    EXPECT_FLOAT_EQ(modelView[14], 0);
    glDepthMask(GL_TRUE);
  }
}

// The two-sided flag is not read: a back-facing two-sided face is culled when
// culling is on, and culling is left as it was.
TEST_F(BackdropGL, CullingIsLeftAsTheCallerSetIt) {
  MeshData m = OneTriangle({1, 2, 3}, {}, Quat());
  m.faces = {MakeFace(0, 2, 1, 0, 2, 1, 0)};  // clockwise
  m.faces[0].twoSided = 1;
  TranslucentBackdrop backdrop;
  ASSERT_EQ(LoadRecord(backdrop, Record(m)).status, kOk);
  for (bool culling : {true, false}) {
    if (culling)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    EXPECT_EQ(Feedback([&] { backdrop.Draw(camera); }).size(), culling ? 0u : 1u);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), culling ? GL_TRUE : GL_FALSE);
  }
}

TEST_F(BackdropGL, LastFacesTextureStaysBound) {
  GLuint names[2];
  glGenTextures(2, names);
  g_scene->textureCount = 2;
  g_scene->textures[0].glName = names[0];
  g_scene->textures[1].glName = names[1];
  MeshData m = OneTriangle({1, 2, 3}, {}, Quat());
  m.faces.push_back(MakeFace(0, 1, 2, 0, 1, 2, 1));
  Backdrop backdrop;
  ASSERT_EQ(LoadRecord(backdrop, Record(m)).status, kOk);
  backdrop.Draw(camera);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(names[1]));
}

TEST_F(BackdropGL, SortKeysAreConstantsAndTheSphereStartsEmpty) {
  TranslucentBackdrop translucent;
  Backdrop backdrop;
  translucent.position = backdrop.position = {0, 0, -500};
  EXPECT_EQ(translucent.GetSortKey(), -0x10000);
  EXPECT_EQ(backdrop.GetSortKey(), -0x20000);
  EXPECT_FLOAT_EQ(backdrop.sphereRadius, -1.0f);
}

}  // namespace
