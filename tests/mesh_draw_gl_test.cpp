/*
 * Draws small meshes through OpenGL and checks both the primitives that come out and the GL state
 * left behind. Each test builds a MeshData, turns it into record bytes with the scene writer and
 * loads those bytes into a mesh, so writer and loader must agree before a draw is judged. Feedback
 * runs the draw in a lambda and returns the primitives that survived culling, with window
 * coordinates, colours and texture coordinates. State checks compare against what the fixture, or
 * the test just before drawing, has set.
 */
#include <cmath>

#include "files/byte_cursor.h"
#include "objects/fading_mesh.h"
#include "objects/outlined_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "writer/scene_writer.h"

namespace {

// Loads a mesh of `kind` from writer bytes, as the loader would.
template <class Kind>
void LoadInto(Kind& mesh, const MeshData& data, int base = 0) {
  // A failed ASSERT here leaves only this function: the test marks the failure but goes on with
  // the mesh as it is.
  ByteWriter w;
  WriteMeshRecord(w, data);
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  ASSERT_EQ(mesh.Load(cursor, base), 0);
}

// A triangle in eye space around the origin, clockwise on screen (front).
MeshData FrontTriangle(float z = 0.5f) {
  MeshData m;
  m.vertices = {Vec3(-0.5f, -0.5f, z), Vec3(0, 0.5f, z), Vec3(0.5f, -0.5f, z)};
  m.normals = {Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, 1)};
  m.texCoords = {{0.25f, 0.25f}, {0, 0}, {1, 1}};
  Face f = MakeFace(0, 1, 2, 0, 1, 2, 0);
  // The two scales differ, so swapping them, or leaving out the flip of v, changes the expected
  // coordinates.
  f.uScale = 2;
  f.vScale = 4;
  m.faces = {f};
  return m;
}

class MeshDraw : public GLTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the GL calls below need a current context.
    GLTest::SetUp();
    UseIdentityView();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
  }
  Camera camera;
};

}  // namespace

TEST_F(MeshDraw, NegatesZAndFlipsV) {
  MeshObject mesh;
  LoadInto(mesh, FrontTriangle(0.5f));
  glDisable(GL_LIGHTING);  // colours in feedback then carry no lighting
  auto prims = Feedback([&] { mesh.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  const auto& v = prims[0].vertices[0];
  // Stored z 0.5 is drawn at -0.5: window depth (z + 1) / 2 = 0.25 under the
  // identity projection (0.75 had z not been negated).
  EXPECT_NEAR(v.z, 0.25f, 1e-5);
  EXPECT_NEAR(v.s, 0.5f, 1e-6);  // 2 x 0.25
  EXPECT_NEAR(v.t, 3.0f, 1e-6);  // 4 x (1 - 0.25)
}

TEST_F(MeshDraw, NormalZIsNegated) {
  MeshObject mesh;
  LoadInto(mesh, FrontTriangle());
  mesh.Draw(camera);
  // GL keeps the last normal sent as the current one, so it can be read after the draw. All stored
  // normals have z 1.
  float n[4];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_EQ(n[2], -1.0f);
}

TEST_F(MeshDraw, TwoSidedFaceTurnsCullingOffForTheRest) {
  MeshData data = FrontTriangle();
  // Faces 2 and 3 wind counter-clockwise (back faces); face 2 is two-sided.
  Face back = MakeFace(0, 2, 1, 0, 2, 1, 0);
  Face twoSided = back;
  twoSided.twoSided = 1;
  // Culling is on until the first two-sided face: face 0 is a front face and is drawn, face 1 is
  // culled, face 2 turns culling off, and face 3 is drawn although it is one-sided. That makes
  // three.
  data.faces = {data.faces[0], back, twoSided, back};
  MeshObject mesh;
  LoadInto(mesh, data);
  auto prims = Feedback([&] { mesh.Draw(camera); });
  EXPECT_EQ(prims.size(), 3u);  // face 1 culled, faces 2 and 3 drawn
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(MeshDraw, FirstFaceLitFlagDecidesForTheWholeMesh) {
  MeshData data = FrontTriangle();
  data.faces.push_back(data.faces[0]);
  // The two flags are opposed, so a draw that followed the last face would leave lighting on and
  // fail.
  data.faces[0].lit = 0;
  data.faces[1].lit = 1;
  MeshObject mesh;
  LoadInto(mesh, data);
  mesh.Draw(camera);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  data.faces[0].lit = 1;
  MeshObject lit;
  LoadInto(lit, data);
  // The unlit mesh has left lighting off, so it is set again before the lit one is drawn.
  glEnable(GL_LIGHTING);
  lit.Draw(camera);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(MeshDraw, BoundsOutlineIsRedAndLeavesStateBehind) {
  MeshData data = FrontTriangle();
  data.boundsMin = Vec3(-0.5f, -0.5f, -0.5f);
  data.boundsMax = Vec3(0.5f, 0.5f, 0.5f);
  MeshObject mesh;
  LoadInto(mesh, data);
  mesh.ShowBounds();
  // Blending is switched on, and depth testing was off from SetUp, so the checks below show that
  // the draw itself changed both.
  glEnable(GL_BLEND);
  auto prims = Feedback([&] { mesh.Draw(camera); });
  int lines = 0;
  // GL reports a line as a reset token when the stipple pattern restarts, so both tokens count as
  // lines. A box has 12 edges.
  for (const auto& p : prims)
    if (p.kind == GL_LINE_TOKEN || p.kind == GL_LINE_RESET_TOKEN) {
      ++lines;
      EXPECT_EQ(p.vertices[0].r, 1.0f);
      EXPECT_EQ(p.vertices[0].g, 0.0f);
    }
  EXPECT_EQ(lines, 12);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  float c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_EQ(c[0], 1.0f);
  EXPECT_EQ(c[1], 0.0f);
}

// The outline takes the stored corners as they are (z not negated), unlike
// the faces: a box from (-0.5, -0.25, 0.1) to (0.5, 0.75, 0.3) gives lines
// with exactly those x, y and z values. Identity view: window depth is
// (z + 1) / 2.
TEST_F(MeshDraw, BoundsOutlineUsesTheStoredCorners) {
  MeshData data = FrontTriangle();
  data.boundsMin = Vec3(-0.5f, -0.25f, 0.1f);
  data.boundsMax = Vec3(0.5f, 0.75f, 0.3f);
  MeshObject mesh;
  LoadInto(mesh, data);
  mesh.ShowBounds();
  auto prims = Feedback([&] { mesh.Draw(camera); });
  int near = 0, far = 0, lines = 0;
  for (const auto& p : prims) {
    if (p.kind != GL_LINE_TOKEN && p.kind != GL_LINE_RESET_TOKEN) continue;
    ++lines;
    for (const auto& v : p.vertices) {
      // Undoes the viewport mapping, 800 by 600 from the origin: window x 200 gives 200 / 400 - 1
      // = -0.5, and depth 0.55 gives 2 x 0.55 - 1 = 0.1.
      const float x = v.x / 400 - 1, y = v.y / 300 - 1, z = 2 * v.z - 1;
      EXPECT_TRUE(std::fabs(x + 0.5f) < 1e-4 || std::fabs(x - 0.5f) < 1e-4) << x;
      EXPECT_TRUE(std::fabs(y + 0.25f) < 1e-4 || std::fabs(y - 0.75f) < 1e-4) << y;
      if (std::fabs(z - 0.1f) < 1e-4)
        ++near;
      else if (std::fabs(z - 0.3f) < 1e-4)
        ++far;
      else
        ADD_FAILURE() << "z " << z;
    }
  }
  EXPECT_EQ(lines, 12);
  // Twelve edges have 24 ends. The four edges around each z side give 8, and the four joining
  // edges add one to each side: 12 and 12.
  EXPECT_EQ(near, 12);
  EXPECT_EQ(far, 12);
}

TEST_F(MeshDraw, FacesWithIndicesOutsideTheArraysAreNotDrawn) {
  MeshData data = FrontTriangle();
  // Index 3 is the first one past the end. The record still loads with status 0, and a bad index
  // costs only its own face.
  data.faces.push_back(MakeFace(0, 1, 3, 0, 1, 2, 0));          // vertex 3 of 3
  data.faces.push_back(MakeFace(0, 1, 2, 0, 1, 0xFFFFFFF, 0));  // tex coord
  MeshObject mesh;
  LoadInto(mesh, data);
  glDisable(GL_CULL_FACE);
  auto prims = Feedback([&] { mesh.Draw(camera); });
  EXPECT_EQ(prims.size(), 1u);
}

TEST_F(MeshDraw, NoFacesStillEnablesCulling) {
  MeshObject mesh;
  LoadInto(mesh, MeshData());
  glDisable(GL_CULL_FACE);
  mesh.Draw(camera);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  mesh.Destroy();
  // A second Destroy on an emptied mesh must be harmless and leave the counts at zero.
  mesh.Destroy();
  EXPECT_EQ(mesh.faceCount, 0u);
  EXPECT_EQ(mesh.keyframeCount, 0u);
}

TEST_F(MeshDraw, OutlinedMeshMovesToOriginAndLeavesLightingOff) {
  MeshData data = FrontTriangle();
  data.position = Vec3(5, 0, 5);
  OutlinedMesh mesh;
  LoadInto(mesh, data);
  mesh.Draw(camera);
  Vec3 p;
  mesh.GetPosition(p);
  EXPECT_EQ(p.x, -5);
  EXPECT_EQ(p.z, -5);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  // The test never calls ShowBounds; the flag is set by the mesh's own code.
  EXPECT_EQ(mesh.showBounds, 1);
}

// Alpha by eye z - object z: opaque up to 48 beyond, sixteenths to 64, then
// nothing at all.
TEST_F(MeshDraw, FadingMeshAlphaTable) {
  // The fade counts whole units: 50 gives (64 - 50) / 16 = 14/16, while 48.9 counts as 48 and
  // stays opaque. The cut-off uses the unrounded distance, so 64 is drawn with alpha 0 but 64.5 is
  // not drawn. On the negative side there is no fade, only the cut-off: -60 is opaque and -64.5 is
  // gone.
  struct Case {
    float eyeZ;
    bool drawn;
    float alpha;
  } cases[] = {{50, true, 14.0f / 16}, {48.9f, true, 1.0f}, {64, true, 0.0f}, {64.5f, false, 0},
               {-64.5f, false, 0},     {-60, true, 1.0f},   {0, true, 1.0f}};
  // With lighting on, feedback would report the lit colour instead of the alpha the mesh sets.
  glDisable(GL_LIGHTING);
  for (const Case& c : cases) {
    FadingMesh mesh;
    LoadInto(mesh, FrontTriangle());
    camera.SetEye(Vec3(0, 0, c.eyeZ));
    // A grey that the mesh does not set itself: if it is still current afterwards, a skipped draw
    // has not touched the colour.
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glDisable(GL_BLEND);
    auto prims = Feedback([&] { mesh.Draw(camera); });
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    if (!c.drawn) {
      EXPECT_TRUE(prims.empty()) << c.eyeZ;
      EXPECT_EQ(colour[0], 0.5f) << "state touched at " << c.eyeZ;
      continue;
    }
    ASSERT_EQ(prims.size(), 1u) << c.eyeZ;
    EXPECT_NEAR(prims[0].vertices[0].a, c.alpha, 1e-6) << c.eyeZ;
    EXPECT_EQ(colour[0], 1.0f);           // white stays current
    EXPECT_FALSE(glIsEnabled(GL_BLEND));  // blend state restored
  }
}

TEST_F(MeshDraw, FaceBindsTheTextureOfItsSlotPlusBase) {
  // Eight distinct names, so slot 2 plus base 5 must bind entry 7, the last; a draw that ignored
  // the base would bind entry 2 and fail.
  for (int i = 0; i < 8; ++i) {
    glGenTextures(1, &g_scene->textures[i].glName);
  }
  g_scene->textureCount = 8;
  MeshData data = FrontTriangle();
  data.faces[0].textureSlot = 2;
  MeshObject mesh;
  LoadInto(mesh, data, 5);
  mesh.Draw(camera);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), g_scene->textures[7].glName);
}
