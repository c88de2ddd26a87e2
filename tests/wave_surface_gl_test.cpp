// What the wave surface sends to GL: the window of strips around the eye,
// their alphas, heights and texture coordinates, and the state it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/status.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "surfaces/wave_random.h"
#include "surfaces/wave_surface.h"
#include "writer/scene_writer.h"

namespace {

const Vec3 kOrigin(-128, 0, -128);
const Vec3 kRecordPosition(10, 0.25f, -20);
const int kSlot = 3;

// The expected window: vertex columns [c0, c1), vertex rows r0 .. r1, one
// strip per pair of rows.
struct WindowCase {
  const char* what;
  float cx, cz;
  int c0, c1, r0, r1;
};

class WaveSurfaceGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ResetRandomSource();
    glGenTextures(1, &texture);
    g_scene->textures[kSlot].glName = texture;
    g_scene->textureCount = kSlot + 1;
  }

  // One wave surface in a writer-made scene file, loaded into the scene.
  WaveSurface* LoadSurface() {
    MeshData mesh;
    mesh.name = "Sea";
    mesh.position = kRecordPosition;
    mesh.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    mesh.texCoords = {{0, 0}};
    mesh.faces = {MakeFace(0, 1, 2, 0, 0, 0, 0)};
    SceneFileWriter writer;
    writer.AddMesh(ObjectKind::kWaveSurface, mesh);
    const std::vector<uint8_t> bytes = writer.Bytes();
    EXPECT_EQ(g_scene->LoadSceneBytes("Sea.ml", bytes.data(), bytes.size()), kOk);
    EXPECT_EQ(g_scene->objectCount, 1u);
    return dynamic_cast<WaveSurface*>(g_scene->objects[0]);
  }

  WaveSurface* ConfiguredSurface(int columns, int rows) {
    WaveSurface* s = LoadSurface();
    if (!s) return nullptr;
    EXPECT_EQ(s->Configure(kOrigin, columns, rows, kSlot, 2.0f, 1.0f), kOk);
    for (int n = 0; n < 3; ++n) s->Update();
    return s;
  }

  // Eye over grid cell (cx, cz), in cell units from the origin.
  static Camera EyeOverCell(float cx, float cz) {
    Camera camera;
    camera.SetEye(Vec3(kOrigin.x + 16 * cx, 40, kOrigin.z + 16 * cz));
    return camera;
  }

  // Feedback window coordinates back to object space: x and z scaled by
  // 1/256 so the grids fit, y unscaled so heights keep their precision.
  static void UseGridView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1 / 256.0f, 1, 1 / 256.0f);
  }
  static Vec3 ObjectSpace(const FeedbackVertex& v) {
    return Vec3((v.x / 400 - 1) * 256, v.y / 300 - 1, (2 * v.z - 1) * 256);
  }

  // A known state before the draw, so that what it restores can be told
  // from what it leaves changed.
  void SetStateBefore() {
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Lighting off and the surface texture bound; blending, blend function,
  // current colour and model-view stack as they were.
  void ExpectStateAfterDraw(GLint stackDepth) {
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint src, dst, bound, depth;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, stackDepth);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[0], 0.2f, 1e-6);
    EXPECT_NEAR(colour[3], 0.5f, 1e-6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  static void ExpectWindow(const WaveSurface& s, const std::vector<FeedbackPrimitive>& prims,
                           const WindowCase& w, float* largestHeight) {
    const int strips = std::max(0, w.r1 - w.r0), cols = std::max(0, w.c1 - w.c0);
    const size_t triangles = static_cast<size_t>(strips * std::max(0, 2 * cols - 2));
    ASSERT_EQ(prims.size(), triangles) << w.what;
    std::set<std::pair<int, int>> seen;
    for (const auto& prim : prims) {
      ASSERT_EQ(prim.kind, static_cast<GLenum>(GL_POLYGON_TOKEN));
      ASSERT_EQ(prim.vertices.size(), 3u);
      int lowest = 1 << 30, highest = -1;
      for (const auto& fv : prim.vertices) {
        const Vec3 p = ObjectSpace(fv);
        const float gx = p.x + s.position.x - s.origin.x - 8,
                    gz = p.z + s.position.z - s.origin.z - 16;
        const int col = static_cast<int>(std::lround(gx / 16)),
                  row = static_cast<int>(std::lround(gz / 16));
        EXPECT_NEAR(gx, 16.0f * col, 0.01f) << w.what;
        EXPECT_NEAR(gz, 16.0f * row, 0.01f) << w.what;
        ASSERT_TRUE(col >= w.c0 && col < w.c1 && row >= w.r0 && row <= w.r1)
            << w.what << ": vertex at column " << col << ", row " << row;
        seen.insert({row, col});
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
        const int n = row * s.columns + col;
        EXPECT_NEAR(fv.a, row == w.r0 ? 0.45f : 0.65f, 1e-4) << w.what << " row " << row;
        EXPECT_NEAR(fv.r, 1.0f, 1e-6);
        EXPECT_NEAR(fv.s, s.texCoords[n].u, 1e-5) << w.what;
        EXPECT_NEAR(fv.t, s.texCoords[n].v, 1e-5) << w.what;
        // The field has heights for the first 256 vertices only.
        const float wave = n < 256 ? s.spectrum[n].re / 128 : 0.0f;
        EXPECT_NEAR(p.y, wave + s.origin.y + s.position.y, 2e-6) << w.what << " vertex " << n;
        *largestHeight = std::max(*largestHeight, std::fabs(wave));
      }
      EXPECT_EQ(highest - lowest, 1) << w.what << ": a strip joins two neighbouring rows";
    }
    if (triangles > 0) {
      EXPECT_EQ(seen.size(), static_cast<size_t>((strips + 1) * cols)) << w.what;
    }
  }

  GLuint texture = 0;
};

TEST_F(WaveSurfaceGL, DrawsTheWindowAroundTheEye) {
  WaveSurface* s = ConfiguredSurface(16, 16);
  ASSERT_NE(s, nullptr);
  const WindowCase cases[] = {
      {"far left of the grid", -50, 8, 0, 0, 2, 8},
      {"far right of the grid", 70, 8, 16, 16, 2, 8},
      {"far before the grid", 8, -50, 5, 11, 0, -50},
      {"far beyond the grid", 8, 90, 5, 11, 15, 15},
      {"over the first row", 8, 0.5f, 5, 11, 0, 0},
      {"just before the first row", 8, -0.5f, 5, 11, 0, 0},
      {"over row 3", 8, 3.5f, 5, 11, 0, 3},
      {"over the middle", 8.5f, 10.5f, 5, 11, 4, 10},
      {"eye column - 3 truncates to 0 from -0.5", 2.5f, 10.5f, 0, 6, 4, 10},
      {"near the left edge", 1.5f, 10.5f, 0, 5, 4, 10},
      {"one column left", -2.5f, 10.5f, 0, 1, 4, 10},
      {"over the last cell", 13.5f, 15.5f, 10, 16, 9, 15},
      {"past the last cell", 15.5f, 20, 12, 16, 14, 15},
  };
  float largest = 0;
  for (const WindowCase& c : cases) {
    UseGridView();
    SetStateBefore();
    GLint depth;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    const Camera camera = EyeOverCell(c.cx, c.cz);
    const auto prims = Feedback([&] { EXPECT_EQ(s->Draw(camera), 0); });
    ExpectWindow(*s, prims, c, &largest);
    ExpectStateAfterDraw(depth);
  }
  EXPECT_GT(largest, 1e-4f);  // the heights compared above are not all 0
}

// Vertices from 256 on have no height in the 16 x 16 field: they are drawn
// at the grid's level, and nothing is read past the spectrum.
TEST_F(WaveSurfaceGL, VerticesBeyondTheFieldLieFlat) {
  WaveSurface* s = ConfiguredSurface(20, 20);
  ASSERT_NE(s, nullptr);
  const WindowCase cases[] = {
      {"rows 6 .. 12 straddle vertex 256", 8, 12.5f, 5, 11, 6, 12},
      {"far corner, all beyond 256", 17.5f, 19.5f, 14, 20, 13, 19},
  };
  float largest = 0;
  for (const WindowCase& c : cases) {
    UseGridView();
    const Camera camera = EyeOverCell(c.cx, c.cz);
    ExpectWindow(*s, Feedback([&] { s->Draw(camera); }), c, &largest);
  }
  EXPECT_GT(largest, 1e-4f);
}

// Rendered over black with the surface looked at from above: the strips are
// blended at alpha 0.65, fading to 0.45 towards the far row.
TEST_F(WaveSurfaceGL, BlendsTheStripsOverWhatIsBehind) {
  WaveSurface* s = ConfiguredSurface(16, 16);
  ASSERT_NE(s, nullptr);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(1 / 256.0f, 1 / 256.0f, 1 / 256.0f);
  glRotatef(-90, 1, 0, 0);  // object z runs up the screen
  // Window: columns 5 .. 10, rows 4 .. 10, that is object x -50 .. 30 and
  // z -28 .. 68 once the record position has moved the grid.
  s->Draw(EyeOverCell(8.5f, 10.5f));
  auto red = [](float x, float z) {
    uint8_t rgba[4];
    const int px = static_cast<int>((x / 256 + 1) * 400),
              py = static_cast<int>((z / 256 + 1) * 300);
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<int>(rgba[0]);
  };
  EXPECT_NEAR(red(-10, 40), 166, 3);     // inside a later strip: 0.65 of white
  const int nearFarRow = red(-10, -26);  // in the first strip, next to row 4
  EXPECT_GT(nearFarRow, 112);
  EXPECT_LT(nearFarRow, 160);
  EXPECT_EQ(red(60, 40), 0);  // beside the window
  EXPECT_EQ(red(-10, 90),
            0);  // on the larger-z side of the eye's row  // on the larger-z side of the eye's row
}

// Nothing configures a surface read from a file: it loads, and its Update,
// Draw and HeightAt touch nothing.
TEST_F(WaveSurfaceGL, SurfaceReadFromAFileIsHarmless) {
  WaveSurface* s = LoadSurface();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "Sea");
  EXPECT_EQ(s->position.x, kRecordPosition.x);
  EXPECT_EQ(s->configured, 0);
  ASSERT_EQ(g_scene->Initialize(), kOk);
  g_scene->Update();
  EXPECT_EQ(s->time, 0.0f);
  EXPECT_EQ(s->spectrum, nullptr);

  UseGridView();
  SetStateBefore();
  const auto scenePrims = Feedback([&] { g_scene->Draw(); });
  EXPECT_TRUE(scenePrims.empty());
  const auto prims = Feedback([&] { s->Draw(EyeOverCell(8.5f, 10.5f)); });
  EXPECT_TRUE(prims.empty());
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // the draw was skipped, not emptied
  GLint bound;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  Vec3 p(kOrigin.x + 40, -7, kOrigin.z + 40);
  s->HeightAt(p);
  EXPECT_EQ(p.y, -7.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
