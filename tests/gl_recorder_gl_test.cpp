// The recorder the tools draw the engine's steps into (render/gl_recorder.h):
// primitives assembled by GL's rules, worked by hand; the state it follows
// against what a real context holds after the same calls; corners moved by
// the model-view as GL moves them; and, for every kind, the state each draw
// leaves in GL and in the recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_device.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"
#include "support/every_kind_scene.h"
#include "support/gl_test_context.h"
#include "venues/venue_profile.h"

namespace {

// Vertex i sits at (i, 10 i, 100 i) with texture coordinate (i, -i).
template <class Gl>
void SendVertices(Gl& gl, GLenum mode, int n) {
  gl.Begin(mode);
  for (int i = 0; i < n; ++i) {
    gl.TexCoord2f(static_cast<float>(i), static_cast<float>(-i));
    gl.Vertex3f(static_cast<float>(i), 10.0f * i, 100.0f * i);
  }
  gl.End();
}

int IndexOf(const DrawnCorner& c) {
  return static_cast<int>(c.position.x);
}

TEST(GlRecorder, AssemblesEachPrimitiveAsGlDoes) {
  struct Case {
    GLenum mode;
    int vertices;
    std::vector<std::vector<int>> triangles;  // corner indices, in order
    std::vector<std::vector<int>> lines;
  } cases[] = {
      {GL_TRIANGLES, 7, {{0, 1, 2}, {3, 4, 5}}, {}},
      // Every second triangle of a strip swaps its first two corners, so
      // that all keep the first one's winding.
      {GL_TRIANGLE_STRIP, 6, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}}, {}},
      {GL_TRIANGLE_FAN, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, {}},
      {GL_POLYGON, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, {}},
      {GL_QUADS, 9, {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}, {}},
      // Quad k of a strip is 2k, 2k + 1, 2k + 3, 2k + 2.
      {GL_QUAD_STRIP, 7, {{0, 1, 3}, {0, 3, 2}, {2, 3, 5}, {2, 5, 4}}, {}},
      {GL_LINES, 5, {}, {{0, 1}, {2, 3}}},
      {GL_LINE_STRIP, 3, {}, {{0, 1}, {1, 2}}},
      {GL_LINE_LOOP, 3, {}, {{0, 1}, {1, 2}, {2, 0}}},
      {GL_POINTS, 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    GlRecorder recorder;
    DrawnGeometry out;
    recorder.Into(&out);
    SendVertices(recorder, c.mode, c.vertices);
    ASSERT_EQ(out.triangles.size(), c.triangles.size());
    for (std::size_t t = 0; t < c.triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const DrawnCorner& corner = out.triangles[t].corner[k];
        EXPECT_EQ(IndexOf(corner), c.triangles[t][static_cast<std::size_t>(k)]) << t << " " << k;
        // Each corner keeps its own attributes.
        EXPECT_EQ(corner.position.y, 10.0f * IndexOf(corner));
        EXPECT_EQ(corner.t, -static_cast<float>(IndexOf(corner)));
      }
    ASSERT_EQ(out.lines.size(), c.lines.size());
    for (std::size_t l = 0; l < c.lines.size(); ++l)
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(IndexOf(out.lines[l].end[k]), c.lines[l][static_cast<std::size_t>(k)]);
  }
}

// Slots, normals and groups are what the draw noted for the corners that
// follow; a normal counts only from the glBegin it was sent in.
TEST(GlRecorder, CornersCarryTheNotesMadeBeforeThem) {
  GlRecorder recorder;
  DrawnGeometry out;
  recorder.Into(&out);
  recorder.Normal3f(0, 0, -1);  // before the glBegin: not the corners' normal
  recorder.Begin(GL_TRIANGLES);
  recorder.TextureSlot(4);
  recorder.Group(&out);
  for (int i = 0; i < 3; ++i) recorder.Vertex3f(0, 0, 0);
  recorder.TextureSlot(5);
  recorder.Normal3f(1, 0, 0);
  recorder.Vertex3f(0, 0, 0);
  recorder.UnsentNormal(0, 1, 0);
  recorder.Vertex3f(0, 0, 0);
  recorder.Vertex3f(0, 0, 0);
  recorder.End();
  ASSERT_EQ(out.triangles.size(), 2u);
  EXPECT_EQ(out.triangles[0].textureSlot, 4);
  EXPECT_EQ(out.triangles[1].textureSlot, 5);
  EXPECT_EQ(out.triangles[0].group, &out);
  const Vec3 none = out.triangles[0].corner[0].normal;
  EXPECT_EQ(std::vector<float>({none.x, none.y, none.z}), std::vector<float>({0, 0, 0}));
  const DrawnTriangle& t = out.triangles[1];
  EXPECT_EQ(t.corner[0].normal.x, 1);
  EXPECT_EQ(t.corner[1].normal.y, 1);  // noted, not sent
  EXPECT_EQ(t.corner[2].normal.y, 1);
  recorder.Into(&out);  // a new object forgets the group
  recorder.ActiveTexture(GL_TEXTURE1_ARB);
  recorder.TextureSlot(9);  // unit 1's slot; unit 0 keeps its own
  recorder.ActiveTexture(GL_TEXTURE0_ARB);
  SendVertices(recorder, GL_TRIANGLES, 3);
  EXPECT_EQ(out.triangles.back().group, nullptr);
  EXPECT_EQ(out.triangles.back().textureSlot, 5);
  EXPECT_EQ(out.triangles.back().secondSlot, 9);
}

class GlRecorderGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    GLDevice device;
    device.SetFixedState(800, 600, 45, 1, 500);
  }
};

void ExpectSameState(const GlFollowedState& gl, const GlFollowedState& r, const std::string& at) {
  const GlDrawState &a = gl.draw, &b = r.draw;
  EXPECT_EQ(a.lighting, b.lighting) << at;
  EXPECT_EQ(a.blend, b.blend) << at;
  EXPECT_EQ(a.cullFace, b.cullFace) << at;
  EXPECT_EQ(a.depthTest, b.depthTest) << at;
  EXPECT_EQ(a.cullMode, b.cullMode) << at;
  EXPECT_EQ(a.depthFunc, b.depthFunc) << at;
  EXPECT_EQ(a.blendSrc, b.blendSrc) << at;
  EXPECT_EQ(a.blendDst, b.blendDst) << at;
  for (int u = 0; u < 2; ++u) {
    EXPECT_EQ(a.unit[u].texturing, b.unit[u].texturing) << at << ", unit " << u;
    EXPECT_EQ(a.unit[u].texture, b.unit[u].texture) << at << ", unit " << u;
    EXPECT_EQ(a.unit[u].envMode, b.unit[u].envMode) << at << ", unit " << u;
    EXPECT_EQ(a.unit[u].rgbScale, b.unit[u].rgbScale) << at << ", unit " << u;
    EXPECT_EQ(gl.texCoordArray[u].enabled, r.texCoordArray[u].enabled) << at << ", unit " << u;
    EXPECT_EQ(gl.texCoordArray[u].pointer, r.texCoordArray[u].pointer) << at << ", unit " << u;
    for (int k = 0; k < 2; ++k)
      EXPECT_FLOAT_EQ(gl.current.texCoord[u][k], r.current.texCoord[u][k]) << at << ", unit " << u;
  }
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(gl.current.colour[k], r.current.colour[k]) << at;
  EXPECT_FLOAT_EQ(gl.current.normal.z, r.current.normal.z) << at;
  EXPECT_EQ(gl.activeUnit, r.activeUnit) << at;
  EXPECT_EQ(gl.clientActiveUnit, r.clientActiveUnit) << at;
  EXPECT_EQ(gl.vertexArray.enabled, r.vertexArray.enabled) << at;
  EXPECT_EQ(gl.vertexArray.pointer, r.vertexArray.pointer) << at;
}

// The state as GLDevice leaves it is the recorder's starting state.
TEST_F(GlRecorderGL, StartsFromTheStateTheDeviceLeaves) {
  ExpectSameState(GlFollowedState::FromContext(), GlFollowedState(), "after the device");
}

// Each step once to GL, once to the recorder; the context read back must be
// the state the recorder followed.
TEST_F(GlRecorderGL, FollowsTheStateGlKeeps) {
  static const float kArray[6] = {1, 2, 3, 4, 5, 6};
  using Step = std::function<void(GlSink&, GlRecorder&)>;
  auto both = [](auto call) -> Step {
    return [call](GlSink& g, GlRecorder& r) {
      call(g);
      call(r);
    };
  };
  const struct {
    const char* name;
    Step step;
  } steps[] = {
      {"switches", both([](auto& gl) {
         gl.Disable(GL_LIGHTING);
         gl.Enable(GL_BLEND);
         gl.Disable(GL_CULL_FACE);
         gl.Disable(GL_DEPTH_TEST);
       })},
      {"blend, cull, depth", both([](auto& gl) {
         gl.BlendFunc(GL_ONE, GL_ZERO);
         gl.CullFace(GL_FRONT);
         gl.DepthFunc(GL_ALWAYS);
       })},
      {"colour and push", both([](auto& gl) {
         gl.Color4f(0.25f, 0.5f, 0.75f, 2);
         gl.PushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
         gl.Disable(GL_BLEND);
         gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
         gl.Enable(GL_LIGHTING);  // not in the groups pushed: stays
         gl.Color4f(1, 0, 0, 1);
       })},
      {"pop", both([](auto& gl) { gl.PopAttrib(); })},
      {"units", both([](auto& gl) {
         gl.ActiveTexture(GL_TEXTURE1_ARB);
         gl.Enable(GL_TEXTURE_2D);
         gl.BindTexture(GL_TEXTURE_2D, 7);
         gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
         gl.TexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2);
         gl.MultiTexCoord2f(GL_TEXTURE1_ARB, 0.5f, 0.25f);
         gl.ActiveTexture(GL_TEXTURE0_ARB);
         gl.BindTexture(GL_TEXTURE_2D, 9);
         gl.TexCoord2f(3, 4);
       })},
      {"enable push, pop", both([](auto& gl) {
         gl.PushAttrib(GL_ENABLE_BIT);
         gl.Disable(GL_LIGHTING);
         gl.Enable(GL_CULL_FACE);
         gl.Disable(GL_TEXTURE_2D);
         gl.PopAttrib();
       })},
      {"arrays", both([](auto& gl) {
         gl.VertexPointer(3, GL_FLOAT, 12, kArray);
         gl.EnableClientState(GL_VERTEX_ARRAY);
         gl.ClientActiveTexture(GL_TEXTURE1_ARB);
         gl.TexCoordPointer(2, GL_FLOAT, 8, kArray);
         gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
       })},
  };
  GlRecorder recorder;
  recorder.Start(GlFollowedState::FromContext());
  GlSink gl;
  for (const auto& s : steps) {
    s.step(gl, recorder);
    ExpectSameState(GlFollowedState::FromContext(), recorder.state(), s.name);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// A translation then a rotation of 90 degrees about y, as a backdrop moves
// its mesh: (1, 2, 3) turns to (3, 2, -1) and moves by (10, 20, 30); the
// normal turns alone. A translation alone adds to the bit.
TEST(GlRecorder, MovesCornersByTheModelView) {
  const float turn[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  GlRecorder recorder;
  DrawnGeometry out;
  recorder.Into(&out);
  recorder.PushMatrix();
  recorder.Translatef(10, 20, 30);
  recorder.MultMatrixf(turn);
  recorder.Begin(GL_TRIANGLES);
  recorder.Normal3f(1, 0, 0);
  for (int i = 0; i < 3; ++i) recorder.Vertex3f(1, 2, 3);
  recorder.End();
  recorder.PopMatrix();
  recorder.PushMatrix();
  recorder.Translatef(0.1f, 0, 0);
  SendVertices(recorder, GL_TRIANGLES, 3);
  recorder.PopMatrix();
  SendVertices(recorder, GL_TRIANGLES, 3);
  ASSERT_EQ(out.triangles.size(), 3u);
  const DrawnCorner& c = out.triangles[0].corner[0];
  EXPECT_EQ(std::vector<float>({c.position.x, c.position.y, c.position.z}),
            std::vector<float>({13, 22, 29}));
  EXPECT_EQ(std::vector<float>({c.normal.x, c.normal.y, c.normal.z}),
            std::vector<float>({0, 0, -1}));
  EXPECT_EQ(out.triangles[1].corner[2].position.x, 2 + 0.1f);
  EXPECT_EQ(out.triangles[2].corner[2].position.x, 2);  // popped
}

// The same matrices in GL: the recorder's corners are GL's model-view
// applied to the vertex.
TEST_F(GlRecorderGL, MovesCornersAsGlsModelViewDoes) {
  float turn[16];
  QuatToMatrix(Quat(0.2f, -0.4f, 0.1f, 0.89f), turn);
  auto steps = [&turn](auto& gl) {
    gl.Translatef(-3, 5, 7.5f);
    gl.MultMatrixf(turn);
    gl.Translatef(1, 2, 3);
  };
  GlRecorder recorder;
  DrawnGeometry out;
  recorder.Into(&out);
  steps(recorder);
  SendVertices(recorder, GL_TRIANGLES, 3);
  GlSink gl;
  glLoadIdentity();
  steps(gl);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glLoadIdentity();
  ASSERT_EQ(out.triangles.size(), 1u);
  for (int k = 0; k < 3; ++k) {
    const Vec3 v(static_cast<float>(k), 10.0f * k, 100.0f * k);
    const Vec3 p = out.triangles[0].corner[k].position;
    EXPECT_NEAR(p.x, m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], 1e-3);
    EXPECT_NEAR(p.y, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13], 1e-3);
    EXPECT_NEAR(p.z, m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14], 1e-3);
  }
}

// glDrawArrays reads the enabled arrays, each element its own corner.
TEST(GlRecorder, DrawArraysReadsTheEnabledArrays) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  const float coords[] = {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f};
  GlRecorder recorder;
  DrawnGeometry out;
  recorder.Into(&out);
  recorder.VertexPointer(3, GL_FLOAT, 12, positions);
  recorder.DrawArrays(GL_TRIANGLES, 0, 3);  // no vertex array enabled: nothing
  EXPECT_TRUE(out.triangles.empty());
  recorder.EnableClientState(GL_VERTEX_ARRAY);
  recorder.ClientActiveTexture(GL_TEXTURE1_ARB);
  recorder.TexCoordPointer(2, GL_FLOAT, 0, coords);
  recorder.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  recorder.DrawArrays(GL_TRIANGLE_STRIP, 1, 3);
  ASSERT_EQ(out.triangles.size(), 1u);
  const DrawnTriangle& t = out.triangles[0];
  EXPECT_EQ(t.corner[0].position.x, 1);
  EXPECT_EQ(t.corner[2].position.x, 3);
  EXPECT_EQ(t.corner[2].s1, 3);
  EXPECT_EQ(t.corner[2].t1, 3.5f);
  EXPECT_EQ(t.corner[2].s, 0);  // unit 0 has no array
}

// Every kind's draw, object after object from the state the device leaves:
// after each one the context holds what the recorder followed through the
// same steps.
TEST_F(GlRecorderGL, EveryKindLeavesGlAsTheRecorderFollowsIt) {
  SceneFileWriter file = every_kind::File();
  const std::vector<uint8_t> bytes = file.Bytes();
  ASSERT_EQ(g_scene->LoadSceneBytes("every_kind.ml", bytes.data(), bytes.size()), 0);
  ASSERT_EQ(g_scene->Initialize(), 0);
  Camera near;
  near.SetEye(Vec3(0, 2, 0));  // the fading kinds in range
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SetActiveProfile(*profile);
    GlRecorder recorder;
    recorder.Start(GlFollowedState::FromContext());
    for (uint32_t i = 0; i < g_scene->objectCount; ++i) {
      SceneObject* o = g_scene->objects[i];
      if (!o) continue;
      const std::string at = std::string(profile->name) + ", " + KindName(o->kind());
      o->Draw(near);
      KindInfoOf(o->kind())->recordDraw(*o, near, recorder);
      ExpectSameState(GlFollowedState::FromContext(), recorder.state(), at);
    }
  }
  SetActiveProfile(HockeyProfile());
}

}  // namespace
