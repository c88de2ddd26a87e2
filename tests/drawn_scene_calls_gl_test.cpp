// The tools' gatherer (DrawnScene::Frame) against what the engine really
// sends. This binary is linked with --wrap for glBegin, glEnd, glVertex3f,
// glTexCoord2f and glNormal3f (tests/CMakeLists.txt): every corner the
// engine issues is recorded with the texture coordinate and normal current
// for it, and every glBegin with the model-view matrix, the bound texture,
// culling, blending, lighting and the current colour it runs under, read
// from GL. Scene::Draw runs under an identity model-view, so the recorded
// corners come out where the objects place them in the world. The frame the
// gatherer reports must be the recorded one: the same triangles and outline
// lines, in the same order, under the state it says each draw sets; a rule
// changed in the engine and not in the gatherer (or the other way round)
// fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "support/every_kind_scene.h"
#include "support/gl_test_context.h"
#include "tools/common/drawn_scene.h"
#include "tools/common/engine_session.h"
#include "tools/venue_bench/camera_path.h"
#include "venues/venue_profile.h"

namespace {

struct RecordedCorner {
  double x, y, z;
  float s, t;
  float nx, ny, nz;
  bool normalSent;
};

struct RecordedRun {
  GLenum mode;
  double matrix[16];  // the model-view at glBegin, column-major
  GLuint bound;
  bool cull, blend, lighting;
  float colour[4];
  std::vector<RecordedCorner> corners;
};

struct Recorder {
  std::vector<RecordedRun> runs;
  float s = 0, t = 0, n[3] = {0, 0, 0};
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

void __wrap_glBegin(GLenum mode) {
  if (g_recorder) {
    RecordedRun run;
    run.mode = mode;
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) run.matrix[i] = m[i];
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    run.bound = static_cast<GLuint>(bound);
    run.cull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    run.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    run.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    glGetFloatv(GL_CURRENT_COLOR, run.colour);
    g_recorder->runs.push_back(run);
    g_recorder->normalSent = false;
  }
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
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (g_recorder && !g_recorder->runs.empty()) {
    const RecordedRun& run = g_recorder->runs.back();
    const double* m = run.matrix;
    RecordedCorner c;
    c.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    c.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    c.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    c.s = g_recorder->s, c.t = g_recorder->t;
    c.nx = g_recorder->n[0], c.ny = g_recorder->n[1], c.nz = g_recorder->n[2];
    c.normalSent = g_recorder->normalSent;
    g_recorder->runs.back().corners.push_back(c);
  }
  __real_glVertex3f(x, y, z);
}
}

namespace {

// One primitive as sent: a triangle (quads as the fan from their first
// corner) or an outline line, with the state of its run.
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
    if (run.mode == GL_TRIANGLES)
      for (std::size_t i = 0; i + 3 <= c.size(); i += 3) add(false, i, i + 1, i + 2);
    else if (run.mode == GL_QUADS)
      for (std::size_t i = 0; i + 4 <= c.size(); i += 4) {
        add(false, i, i + 1, i + 2);
        add(false, i, i + 2, i + 3);
      }
    else if (run.mode == GL_LINES)
      for (std::size_t i = 0; i + 2 <= c.size(); i += 2) add(true, i, i + 1, i + 1);
    // Strips come from the kinds the gatherer names as not gathered.
  }
  return out;
}

float Clamped(float v) {
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

// The recorded frame against the gathered one, primitive by primitive.
void ExpectSame(const std::vector<DrawnObject>& frame, const Recorder& recorded,
                const std::string& where) {
  const std::vector<Sent> sent = Primitives(recorded);
  std::size_t k = 0;
  const float red[4] = {1, 0, 0, 1};
  int lighting = -1;  // as the draws so far leave it: -1 not known yet, else 0 or 1
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-3 * (1 + std::fabs(b)); };
  auto follow = [&](DrawnSwitch s) {
    if (s != DrawnSwitch::kKept) lighting = s == DrawnSwitch::kOn ? 1 : 0;
  };
  for (const DrawnObject& o : frame) {
    if (!o.drawn) continue;
    if (o.notGathered) {
      follow(o.lightingAfter);
      continue;
    }
    if (!o.outline.empty()) lighting = 0;
    follow(o.lightingAtFaces);
    const std::string at = where + ", slot " + std::to_string(o.slot) + " (" + o.kindName + ")";
    for (std::size_t i = 0; i < o.outline.size(); i += 2, ++k) {
      ASSERT_LT(k, sent.size()) << at << ": outline line " << i / 2 << " never sent";
      ASSERT_TRUE(sent[k].line) << at << ": a triangle where outline line " << i / 2 << " is";
      for (int c = 0; c < 2; ++c) {
        const Vec3& p = o.outline[i + static_cast<std::size_t>(c)];
        const RecordedCorner& q = sent[k].corner[c];
        EXPECT_TRUE(near(q.x, p.x) && near(q.y, p.y) && near(q.z, p.z))
            << at << ": outline line " << i / 2 << " corner " << c;
      }
    }
    for (std::size_t i = 0; i < o.triangles.size(); ++i, ++k) {
      const DrawnTriangle& t = o.triangles[i];
      const std::string tri = at + ", triangle " + std::to_string(i);
      ASSERT_LT(k, sent.size()) << tri << ": never sent";
      ASSERT_FALSE(sent[k].line) << tri << ": a line was sent in its place";
      const RecordedRun& run = *sent[k].run;
      for (int c = 0; c < 3; ++c) {
        const DrawnCorner& d = t.corner[c];
        const RecordedCorner& q = sent[k].corner[c];
        EXPECT_TRUE(near(q.x, d.position.x) && near(q.y, d.position.y) && near(q.z, d.position.z))
            << tri << " corner " << c << ": sent at " << q.x << ", " << q.y << ", " << q.z
            << ", gathered at " << d.position.x << ", " << d.position.y << ", " << d.position.z;
        EXPECT_TRUE(near(q.s, d.s) && near(q.t, d.t))
            << tri << " corner " << c << ": texture coordinate sent " << q.s << ", " << q.t
            << ", gathered " << d.s << ", " << d.t;
        if (q.normalSent) {
          EXPECT_TRUE(near(q.nx, d.normal.x) && near(q.ny, d.normal.y) && near(q.nz, d.normal.z))
              << tri << " corner " << c << ": normal";
        }
      }
      const GLuint name = g_scene->GetTexture(t.textureSlot);
      if (t.bindsEmptySlot || name != Scene::kNoTexture) {
        EXPECT_EQ(run.bound, name) << tri << ": bound texture";
      }
      EXPECT_EQ(run.cull, !t.twoSided) << tri << ": culling";
      EXPECT_EQ(run.blend, o.blended && o.outline.empty()) << tri << ": blending";
      if (lighting != -1) {
        EXPECT_EQ(run.lighting, lighting == 1) << tri << ": lighting";
      }
      const float* colour = !o.outline.empty() ? red : o.setsColour ? o.colour : nullptr;
      for (int c = 0; colour && c < 4; ++c)
        EXPECT_FLOAT_EQ(Clamped(run.colour[c]), Clamped(colour[c])) << tri << ": colour " << c;
    }
    follow(o.lightingAfter);
  }
  EXPECT_EQ(k, sent.size()) << where << ": the engine sent more than was gathered";
}

// Culls as the frame does, then compares one Scene::Draw with the gathered
// frame from the current camera's eye. Returns the gathered frame.
std::vector<DrawnObject> CheckFrame(const VenueProfile& profile, const std::string& where) {
  g_scene->Update();
  Vec3 eye;
  const Camera* camera = g_scene->cameras[g_scene->currentCamera];
  EXPECT_NE(camera, nullptr);
  if (!camera) return {};
  camera->GetEye(eye);
  const std::vector<DrawnObject> frame = DrawnScene::Frame(*g_scene, profile, eye);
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

// The type codes of the objects that sent triangles.
std::vector<uint32_t> KindsWithTriangles(const std::vector<DrawnObject>& frame) {
  std::vector<uint32_t> codes;
  for (const DrawnObject& o : frame)
    if (!o.triangles.empty()) codes.push_back(o.kindCode);
  return codes;
}

// Every kind a file can name, once each, from an eye that sees them and has
// the fading kinds in range, then from one that leaves the fading kinds out.
class GatheredKinds : public GLTest {};

TEST_F(GatheredKinds, EveryKindIsGatheredAsTheEngineDrawsIt) {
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
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SetActiveProfile(*profile);
    g_scene->SetCameraTarget(Vec3(0, 0, 5));
    g_scene->SetCameraEye(Vec3(0, 2, -6));
    // Near, every kind with faces draws some; far, the fading kinds are out
    // of range and the octree behind the eye is culled.
    EXPECT_EQ(KindsWithTriangles(CheckFrame(*profile, std::string(profile->name) + ", near")),
              (std::vector<uint32_t>{0, 1, 2, 3, 6, 1, 13, 16, 17}));
    g_scene->SetCameraTarget(Vec3(0, 0, -200));
    g_scene->SetCameraEye(Vec3(0, 2, -100));  // beyond the fade, facing away
    EXPECT_EQ(KindsWithTriangles(CheckFrame(*profile, std::string(profile->name) + ", far")),
              (std::vector<uint32_t>{0, 2, 3, 16, 17}));
  }
  SetActiveProfile(HockeyProfile());
}

// The sample venues as the programs start them, from the start camera and
// along venue_bench's camera path.
class GatheredVenues : public ::testing::TestWithParam<const char*> {};

TEST_P(GatheredVenues, StartCameraAndBenchPathAreGatheredAsDrawn) {
  const VenueProfile& profile = *ProfileNamed(GetParam());
  EngineSession::UseOffscreenDrivers(true);
  EngineSession session;
  std::string error;
  ASSERT_TRUE(session.Start(profile, VENUE_DATA_DIR, error)) << error;
  CheckFrame(profile, "start camera");
  const std::vector<uint32_t> keys = CameraPath();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HandleKey(keys[i]);
    if (i % 4 == 3) CheckFrame(profile, "path step " + std::to_string(i + 1));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Venues, GatheredVenues, ::testing::Values("hockey", "basketball"));

}  // namespace
