// Small scenes whose pixels follow from a rule worked by hand: one quad of one
// colour over a known background, read back with glReadPixels.
#include <cmath>
#include <string>
#include <vector>

#include "core/status.h"
#include "objects/fading_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "support/profile_param.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

namespace {

struct Rgb {
  int r, g, b;
};

class PixelRules : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseIdentityView();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  static Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }
};

MeshData Triangle() {
  MeshData m;
  m.name = "piece";
  m.vertices = {Vec3(-1, -1, 0), Vec3(0, 1, 0), Vec3(1, -1, 0)};
  m.normals = {Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, 1)};
  m.texCoords = {{0, 0}, {0, 1}, {1, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  return m;
}

}  // namespace

// A scene file's texture section clamps its textures when the file's last
// object is a backdrop (either kind), else repeats them. The texture is two
// texels, red then blue, drawn as is (environment flag 0: replace) across the
// window with s running from 1 to 2: at a quarter of the width s is 1.25,
// which repeats to the centre of the red texel and clamps to the blue edge.
TEST_F(PixelRules, TextureSectionClampsAfterABackdropAndRepeatsOtherwise) {
  const struct {
    std::vector<ObjectKind> kinds;
    Rgb expected;
  } cases[] = {
      {{ObjectKind::kBackdrop}, {0, 0, 255}},
      {{ObjectKind::kTranslucentBackdrop}, {0, 0, 255}},
      {{ObjectKind::kFadingMesh, ObjectKind::kBackdrop}, {0, 0, 255}},
      {{ObjectKind::kBackdrop, ObjectKind::kFadingMesh}, {255, 0, 0}},
      {{ObjectKind::kFadingPanel}, {255, 0, 0}},
  };
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(file);
    SceneFileWriter w;
    for (ObjectKind kind : c.kinds) w.AddMesh(kind, Triangle());
    TextureData t;
    t.width = 2;
    t.height = 1;
    t.pixels = {255, 0, 0, 0, 0, 255};
    w.textures = {t};
    const std::vector<uint8_t> bytes = w.Bytes();
    const std::string path = "file" + std::to_string(file++) + ".ml";
    const uint32_t slot = g_scene->textureCount;
    ASSERT_EQ(g_scene->LoadSceneBytes(path.c_str(), bytes.data(), bytes.size()), kOk);
    ASSERT_EQ(g_scene->textureCount, slot + 1);

    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_scene->GetTexture(static_cast<int>(slot)));
    glBegin(GL_QUADS);
    glTexCoord2f(1, 0.5f);
    glVertex2f(-1, -1);
    glTexCoord2f(2, 0.5f);
    glVertex2f(1, -1);
    glTexCoord2f(2, 0.5f);
    glVertex2f(1, 1);
    glTexCoord2f(1, 0.5f);
    glVertex2f(-1, 1);
    glEnd();
    const Rgb p = PixelAt(200, 300);
    EXPECT_NEAR(p.r, c.expected.r, 8);
    EXPECT_NEAR(p.g, c.expected.g, 8);
    EXPECT_NEAR(p.b, c.expected.b, 8);
  }
}

// The fading mesh is white at alpha (64 - k) / 16, k the eye's distance
// beyond the mesh in z truncated, blended over what is there: over black at
// 50 units that is 14/16 of 255 = 223; from 50 units on the other side, and
// within 48, it is opaque white.
TEST_F(PixelRules, FadingMeshBlendsItsAlphaOverTheBackground) {
  const struct {
    float eyeZ;
    int expected;
  } cases[] = {{50, 223}, {60.5f, 64}, {-50, 255}, {10, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eyeZ);
    MeshData m = Triangle();
    m.position = Vec3(0, 0, 0);
    m.faces[0].lit = 0;
    ByteWriter w;
    WriteMeshRecord(w, m);
    FadingMesh mesh;
    ASSERT_EQ(LoadRecord(mesh, w.bytes).status, kOk);
    Camera camera;
    camera.SetEye(Vec3(0, 0, c.eyeZ));
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);  // the mesh draw turns it on for what follows
    mesh.Draw(camera);
    const Rgb p = PixelAt(400, 200);
    EXPECT_NEAR(p.r, c.expected, 1);
    EXPECT_NEAR(p.g, c.expected, 1);
    EXPECT_NEAR(p.b, c.expected, 1);
  }
}

// The texture environment mode is global: the last texture any section loaded
// sets it for every draw after. A fading mesh at 50 units (alpha 14/16) with
// an opaque texture of (200, 100, 40) over black: modulate fades it to 7/8 of
// its colour, replace shows the texture's own colour and alpha.
TEST_F(PixelRules, FadingMeshFollowsTheModeTheLastSectionTextureLeft) {
  const struct {
    std::vector<uint32_t> environmentFlags;
    Rgb expected;
  } cases[] = {
      {{1}, {175, 88, 35}},
      {{0}, {200, 100, 40}},
      {{1, 0}, {200, 100, 40}},
      {{0, 1}, {175, 88, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environmentFlags.size() * 10 + c.environmentFlags.back());
    delete g_scene;
    g_scene = new Scene();
    SceneFileWriter w;
    MeshData m = Triangle();
    m.faces[0].lit = 0;
    w.AddMesh(ObjectKind::kFadingMesh, m);
    for (uint32_t flag : c.environmentFlags) {
      TextureData t;
      t.width = t.height = 1;
      t.alpha = 1;
      t.environment = flag;
      t.pixels = {200, 100, 40, 255};
      w.textures.push_back(t);
    }
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(g_scene->LoadSceneBytes("fade.ml", bytes.data(), bytes.size()), kOk);
    ASSERT_NE(g_scene->objects[0], nullptr);
    Camera camera;
    camera.SetEye(Vec3(0, 0, 50));
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    g_scene->objects[0]->Draw(camera);
    const Rgb p = PixelAt(400, 200);
    EXPECT_NEAR(p.r, c.expected.r, 1);
    EXPECT_NEAR(p.g, c.expected.g, 1);
    EXPECT_NEAR(p.b, c.expected.b, 1);
  }
}

namespace {

// Draws a square of one colour at one depth (identity matrices: window depth
// (z + 1) / 2) over the left or the right half of the window.
class Square : public SceneObject {
 public:
  Square(bool right, float z, Rgb colour) : right_(right), z_(z), colour_(colour) {}
  int Draw(const Camera&) override {
    const float x0 = right_ ? 0.0f : -1.0f;
    glColor3ub(static_cast<GLubyte>(colour_.r), static_cast<GLubyte>(colour_.g),
               static_cast<GLubyte>(colour_.b));
    glBegin(GL_QUADS);
    glVertex3f(x0, -1, z_);
    glVertex3f(x0 + 1, -1, z_);
    glVertex3f(x0 + 1, 1, z_);
    glVertex3f(x0, 1, z_);
    glEnd();
    return 0;
  }
  int Load(ByteCursor&, int) override { return 0; }
  int Cull(const Frustum&) override { return 0; }
  int Update() override { return 0; }

 private:
  bool right_;
  float z_;
  Rgb colour_;
};

class DrawGroupPixels : public PixelRules,
                        public ::testing::WithParamInterface<const VenueProfile*> {
 protected:
  void TearDown() override {
    for (auto& o : g_scene->objects) o = nullptr;
    SetActiveProfile(HockeyProfile());
    PixelRules::TearDown();
  }
};

}  // namespace

// Left half: the first two slots (leading group of either program) draw red
// near, then blue farther. Right half: the first two slots after the leading
// group draw white, then yellow at exactly the same depth. Hockey leads with
// GL_ALWAYS (blue over red) over its first 24 slots and draws the rest with
// GL_LESS (white stays); basketball leaves the device's GL_LEQUAL for its
// first 4 (red stays) and draws the rest with GL_LEQUAL (yellow over white).
TEST_P(DrawGroupPixels, DepthFunctionsOfTheLeadingGroupAndTheRest) {
  const VenueProfile& profile = *GetParam();
  SetActiveProfile(profile);
  const bool hockey = std::string(profile.name) == "hockey";
  const int lead = hockey ? 24 : 4;
  Square nearRed(false, -0.5f, {255, 0, 0}), farBlue(false, 0.5f, {0, 0, 255});
  Square white(true, 0.0f, {255, 255, 255}), yellow(true, 0.0f, {255, 255, 0});
  g_scene->objects[0] = &nearRed;
  g_scene->objects[1] = &farBlue;
  g_scene->objects[lead] = &white;
  g_scene->objects[lead + 1] = &yellow;
  g_scene->objectCount = static_cast<uint32_t>(lead + 2);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // as the GL device leaves it
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_EQ(g_scene->Draw(), 0);
  const Rgb left = PixelAt(200, 300), right = PixelAt(600, 300);
  const Rgb wantLeft = hockey ? Rgb{0, 0, 255} : Rgb{255, 0, 0};
  const Rgb wantRight = hockey ? Rgb{255, 255, 255} : Rgb{255, 255, 0};
  EXPECT_EQ(left.r, wantLeft.r);
  EXPECT_EQ(left.g, wantLeft.g);
  EXPECT_EQ(left.b, wantLeft.b);
  EXPECT_EQ(right.r, wantRight.r);
  EXPECT_EQ(right.g, wantRight.g);
  EXPECT_EQ(right.b, wantRight.b);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DrawGroupPixels, VANTOR_BOTH_PROFILES);
