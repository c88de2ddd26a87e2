// What the tools learn the engine draws (DrawnScene::Frame: the kinds' own
// draw steps sent to the recorder) against what the engine really sends to
// GL. This binary is linked with --wrap for glBegin, glEnd, glVertex3f,
// glTexCoord2f, glNormal3f, glColor4f and glDrawArrays (tests/CMakeLists.txt):
// every corner the engine issues is recorded with the texture coordinate,
// normal and colour current for it, and every glBegin (and glDrawArrays)
// with the model-view matrix, the texture bound on unit 0, culling,
// blending, lighting and depth testing it runs under and the current colour
// and texture coordinate it starts from, read from GL.
// Scene::Draw runs under an identity model-view, so the recorded corners come
// out where the objects place them in the world. The triangles and lines the
// recorder reports must be the sent ones, in the same order, under the state
// it says each is drawn with; a recorder that follows GL wrongly fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/drawn_scene.h"
#include "scene/scene.h"
#include "support/every_kind_scene.h"
#include "support/gl_test_context.h"
#include "tools/common/engine_session.h"
#include "tools/venue_bench/camera_path.h"
#include "venues/venue_profile.h"

namespace {

struct RecordedCorner {
  double x, y, z;
  float s, t;
  float nx, ny, nz;
  bool normalSent;
  float colour[4];
};

struct RecordedRun {
  GLenum mode;
  double matrix[16];  // the model-view at glBegin, column-major
  GLuint bound;       // on texture unit 0
  bool cull, blend, lighting, depthTest, texturing;
  std::vector<RecordedCorner> corners;
};

struct Recorder {
  std::vector<RecordedRun> runs;
  float s = 0, t = 0, n[3] = {0, 0, 0};
  float colour[4] = {1, 1, 1, 1};
  bool normalSent = false;
};
Recorder* g_recorder = nullptr;

}  // namespace

extern "C" {
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);

// A run with the state GL holds now (outside glBegin/glEnd).
static void StartRun(GLenum mode) {
  RecordedRun run;
  run.mode = mode;
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 16; ++i) run.matrix[i] = m[i];
  GLint active = GL_TEXTURE0_ARB, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  arb::glActiveTextureARB(GL_TEXTURE0_ARB);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  run.texturing = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
  float st[4];
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, st);
  g_recorder->s = st[0], g_recorder->t = st[1];
  arb::glActiveTextureARB(static_cast<GLenum>(active));
  run.bound = static_cast<GLuint>(bound);
  run.cull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  run.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
  run.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  run.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  glGetFloatv(GL_CURRENT_COLOR, g_recorder->colour);
  g_recorder->runs.push_back(run);
  g_recorder->normalSent = false;
}

static void AddCorner(GLfloat x, GLfloat y, GLfloat z) {
  const RecordedRun& run = g_recorder->runs.back();
  const double* m = run.matrix;
  RecordedCorner c;
  c.x = m[0] * x + m[4] * y + m[8] * z + m[12];
  c.y = m[1] * x + m[5] * y + m[9] * z + m[13];
  c.z = m[2] * x + m[6] * y + m[10] * z + m[14];
  c.s = g_recorder->s, c.t = g_recorder->t;
  c.nx = g_recorder->n[0], c.ny = g_recorder->n[1], c.nz = g_recorder->n[2];
  c.normalSent = g_recorder->normalSent;
  for (int k = 0; k < 4; ++k) c.colour[k] = g_recorder->colour[k];
  g_recorder->runs.back().corners.push_back(c);
}

void __wrap_glBegin(GLenum mode) {
  if (g_recorder) StartRun(mode);
  __real_glBegin(mode);
}
void __wrap_glEnd() {
  __real_glEnd();
}
void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
  if (g_recorder) g_recorder->s = s, g_recorder->t = t;
  __real_glTexCoord2f(s, t);
}
void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  if (g_recorder) {
    g_recorder->n[0] = x, g_recorder->n[1] = y, g_recorder->n[2] = z;
    g_recorder->normalSent = true;
  }
  __real_glNormal3f(x, y, z);
}
void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  if (g_recorder) {
    float* c = g_recorder->colour;
    c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  }
  __real_glColor4f(r, g, b, a);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (g_recorder && !g_recorder->runs.empty()) AddCorner(x, y, z);
  __real_glVertex3f(x, y, z);
}
// The elements GL reads: positions from the vertex array, unit 0's
// coordinates from its array when enabled.
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (g_recorder && glIsEnabled(GL_VERTEX_ARRAY)) {
    StartRun(mode);
    void* positions = nullptr;
    void* coords = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &positions);
    GLint client = GL_TEXTURE0_ARB;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &client);
    arb::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    const bool coordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &coords);
    arb::glClientActiveTextureARB(static_cast<GLenum>(client));
    for (GLint i = first; i < first + count; ++i) {
      if (coordArray) {
        g_recorder->s = static_cast<const float*>(coords)[2 * i];
        g_recorder->t = static_cast<const float*>(coords)[2 * i + 1];
      }
      const float* p = static_cast<const float*>(positions) + 3 * i;
      AddCorner(p[0], p[1], p[2]);
    }
  }
  __real_glDrawArrays(mode, first, count);
}
}

namespace {

// One primitive as sent, assembled by GL's rules: a triangle (strips with
// every second one's first two corners swapped, quads, fans and polygons
// from their first corner) or a line, with the state of its run.
struct Sent {
  bool line;
  RecordedCorner corner[3];
  const RecordedRun* run;
};

std::vector<Sent> Primitives(const Recorder& r) {
  std::vector<Sent> out;
  for (const RecordedRun& run : r.runs) {
    const std::vector<RecordedCorner>& c = run.corners;
    auto add = [&](bool line, std::size_t a, std::size_t b, std::size_t d) {
      out.push_back(Sent{line, {c[a], c[b], c[d]}, &run});
    };
    const std::size_t n = c.size();
    switch (run.mode) {
      case GL_TRIANGLES:
        for (std::size_t i = 0; i + 3 <= n; i += 3) add(false, i, i + 1, i + 2);
        break;
      case GL_QUADS:
        for (std::size_t i = 0; i + 4 <= n; i += 4) {
          add(false, i, i + 1, i + 2);
          add(false, i, i + 2, i + 3);
        }
        break;
      case GL_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 3 <= n; ++i)
          if (i % 2 == 0)
            add(false, i, i + 1, i + 2);
          else
            add(false, i + 1, i, i + 2);
        break;
      case GL_TRIANGLE_FAN:
      case GL_POLYGON:
        for (std::size_t i = 1; i + 2 <= n; ++i) add(false, 0, i, i + 1);
        break;
      case GL_LINES:
        for (std::size_t i = 0; i + 2 <= n; i += 2) add(true, i, i + 1, i + 1);
        break;
      default: ADD_FAILURE() << "a primitive mode the scene does not send: " << run.mode;
    }
  }
  return out;
}

float Clamped(float v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-3 * (1 + std::fabs(b));
}

void ExpectCorner(const RecordedCorner& q, const DrawnCorner& d, const std::string& at) {
  EXPECT_TRUE(Near(q.x, d.position.x) && Near(q.y, d.position.y) && Near(q.z, d.position.z))
      << at << ": sent at " << q.x << ", " << q.y << ", " << q.z << ", recorded at " << d.position.x
      << ", " << d.position.y << ", " << d.position.z;
  EXPECT_TRUE(Near(q.s, d.s) && Near(q.t, d.t)) << at << ": texture coordinate sent " << q.s << ", "
                                                << q.t << ", recorded " << d.s << ", " << d.t;
  if (q.normalSent) {
    EXPECT_TRUE(Near(q.nx, d.normal.x) && Near(q.ny, d.normal.y) && Near(q.nz, d.normal.z))
        << at << ": normal";
  }
  for (int c = 0; c < 4; ++c)
    EXPECT_FLOAT_EQ(Clamped(q.colour[c]), Clamped(d.colour[c])) << at << ": colour " << c;
}

void ExpectState(const RecordedRun& run, const GlDrawState& s, const std::string& at) {
  EXPECT_EQ(run.bound, s.unit[0].texture) << at << ": bound texture";
  EXPECT_EQ(run.texturing, s.unit[0].texturing) << at << ": texturing";
  EXPECT_EQ(run.cull, s.cullFace) << at << ": culling";
  EXPECT_EQ(run.blend, s.blend) << at << ": blending";
  EXPECT_EQ(run.lighting, s.lighting) << at << ": lighting";
  EXPECT_EQ(run.depthTest, s.depthTest) << at << ": depth test";
}

// The sent frame against the recorded one, primitive by primitive, each
// object's lines in their places among its triangles.
void ExpectSame(const std::vector<DrawnObject>& frame, const Recorder& recorded,
                const std::string& where) {
  const std::vector<Sent> sent = Primitives(recorded);
  std::size_t k = 0;
  for (const DrawnObject& o : frame) {
    const std::string at =
        where + ", slot " + std::to_string(o.slot) + " (" + KindName(o.kind) + ")";
    std::size_t line = 0;
    for (std::size_t i = 0; i <= o.triangles.size(); ++i) {
      for (; line < o.lines.size() && o.lines[line].beforeTriangle == i; ++line, ++k) {
        const std::string l = at + ", line " + std::to_string(line);
        ASSERT_LT(k, sent.size()) << l << ": never sent";
        ASSERT_TRUE(sent[k].line) << l << ": a triangle was sent in its place";
        for (int c = 0; c < 2; ++c) ExpectCorner(sent[k].corner[c], o.lines[line].end[c], l);
        ExpectState(*sent[k].run, o.states[o.lines[line].state], l);
      }
      if (i == o.triangles.size()) break;
      const DrawnTriangle& t = o.triangles[i];
      const std::string tri = at + ", triangle " + std::to_string(i);
      ASSERT_LT(k, sent.size()) << tri << ": never sent";
      ASSERT_FALSE(sent[k].line) << tri << ": a line was sent in its place";
      for (int c = 0; c < 3; ++c)
        ExpectCorner(sent[k].corner[c], t.corner[c], tri + " corner " + std::to_string(c));
      ExpectState(*sent[k].run, o.states[t.state], tri);
      EXPECT_EQ(t.twoSided, !sent[k].run->cull) << tri << ": two-sided";
      ++k;
    }
  }
  EXPECT_EQ(k, sent.size()) << where << ": the engine sent more than was recorded";
}

// Culls as the frame does, then compares one Scene::Draw with the recorded
// frame from the current camera, which starts from the state GL holds.
// Returns the recorded frame.
std::vector<DrawnObject> CheckFrame(const std::string& where) {
  g_scene->Update();
  const Camera* camera = g_scene->cameras[g_scene->currentCamera];
  EXPECT_NE(camera, nullptr);
  if (!camera) return {};
  const std::vector<DrawnObject> frame =
      DrawnScene::Frame(*g_scene, *camera, GlFollowedState::FromContext());
  Recorder recorder;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  g_recorder = &recorder;
  g_scene->Draw();
  g_recorder = nullptr;
  glPopMatrix();
  ExpectSame(frame, recorder, where);
  return frame;
}

// The kinds of the objects that sent triangles.
std::vector<ObjectKind> KindsWithTriangles(const std::vector<DrawnObject>& frame) {
  std::vector<ObjectKind> kinds;
  for (const DrawnObject& o : frame)
    if (!o.triangles.empty()) kinds.push_back(o.kind);
  return kinds;
}

// Every kind a file can name, once each, from an eye that sees them and has
// the fading kinds in range, then from one that leaves the fading kinds out.
class RecordedKinds : public GLTest {};

TEST_F(RecordedKinds, EveryKindIsRecordedAsTheEngineDrawsIt) {
  // After the fading panel, a fading mesh that keeps the lighting it finds
  // (face 0 lit) and has a face after its two-sided one: the lighting the
  // panel leaves and the culling a two-sided face leaves show on its faces.
  SceneFileWriter file;
  for (const every_kind::Kind& kind : every_kind::Kinds()) {
    every_kind::AddKind(file, kind.kind);
    if (kind.kind != ObjectKind::kFadingPanel) continue;
    MeshData after = every_kind::Quad("after_panel");
    after.faces.push_back(after.faces[0]);
    file.AddMesh(ObjectKind::kFadingMesh, after);
  }
  every_kind::AddSections(file);
  const std::vector<uint8_t> bytes = file.Bytes();
  ASSERT_EQ(g_scene->LoadSceneBytes("every_kind.ml", bytes.data(), bytes.size()), 0);
  ASSERT_EQ(g_scene->Initialize(), 0);
  // As the GL device leaves them: culling on, a perspective the frustum
  // (taken again at each camera move) is cut from.
  glEnable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 1000);
  glMatrixMode(GL_MODELVIEW);
  using K = ObjectKind;
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SetActiveProfile(*profile);
    g_scene->SetCameraTarget(Vec3(0, 0, 5));
    g_scene->SetCameraEye(Vec3(0, 2, -6));
    // Near, every kind with faces draws some; far, the fading kinds are out
    // of range and the octree behind the eye is culled. The vertex-array
    // mesh is never culled.
    EXPECT_EQ(KindsWithTriangles(CheckFrame(std::string(profile->name) + ", near")),
              (std::vector<K>{K::kOutlinedMesh, K::kFadingMesh, K::kTranslucentBackdrop,
                              K::kBackdrop, K::kFadingPanel, K::kFadingMesh, K::kOctreeMesh,
                              K::kVertexArrayMesh, K::kPolygonMesh, K::kArticulatedMesh}));
    g_scene->SetCameraTarget(Vec3(0, 0, -200));
    g_scene->SetCameraEye(Vec3(0, 2, -100));  // beyond the fade, facing away
    EXPECT_EQ(KindsWithTriangles(CheckFrame(std::string(profile->name) + ", far")),
              (std::vector<K>{K::kOutlinedMesh, K::kTranslucentBackdrop, K::kBackdrop,
                              K::kVertexArrayMesh, K::kPolygonMesh, K::kArticulatedMesh}));
  }
  SetActiveProfile(HockeyProfile());
}

// The sample venues as the programs start them, from the start camera and
// along venue_bench's camera path.
class RecordedVenues : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedVenues, StartCameraAndBenchPathAreRecordedAsDrawn) {
  const VenueProfile& profile = *ProfileNamed(GetParam());
  EngineSession session;
  std::string error;
  ASSERT_TRUE(session.Start(profile, VENUE_DATA_DIR, error, headless_gl::Drivers::kKeepChosen))
      << error;
  CheckFrame("start camera");
  const std::vector<uint32_t> keys = CameraPath();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HandleKey(keys[i]);
    if (i % 4 == 3) CheckFrame("path step " + std::to_string(i + 1));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Venues, RecordedVenues, ::testing::Values("hockey", "basketball"));

}  // namespace
