#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "objects/height_field.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "writer/scene_writer.h"

namespace {

// A height-map file for one load, removed when it goes out of scope. CTest
// runs each test in a process of its own, several at once: the file name
// carries the process id so that no two tests share a map file.
struct MapFile {
  MapFile(const std::string& name, const std::vector<uint8_t>& bytes)
      : path(::testing::TempDir() + std::to_string(getpid()) + "-" + name) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  ~MapFile() { std::remove(path.c_str()); }
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;
  std::string path;
};

// A grid at the origin, heights b / divisor, base repeat = columns so that
// the base coordinate of vertex (row i, column j) is (j, columns - i).
int LoadGrid(HeightField& field, int columns, int rows, const std::vector<uint8_t>& map,
             float divisor = 1) {
  const Vec3 origin(0, 0, 0);
  const MapFile file("grid.raw", map);
  return field.LoadHeightMap(file.path.c_str(), &origin, columns, rows, 0, 1,
                             static_cast<float>(columns), divisor, 1);
}

MeshData SmallMesh() {
  MeshData m;
  m.name = "Ground";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  return m;
}

}  // namespace

class HeightFieldGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // World (x, y, z) to clip (x / 300 - 0.5, z / 300 - 0.5, y / 300): the
    // grid lies flat in the window, one unit = 4/3 pixels across.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    const float k = 1 / 300.0f;
    const float view[16] = {k, 0, 0, 0, 0, 0, k, 0, 0, k, 0, 0, -0.5f, -0.5f, 0, 1};
    glLoadMatrixf(view);
    glGenTextures(2, names);
    g_scene->textureCount = 2;
    g_scene->textures[0].glName = names[0];
    g_scene->textures[1].glName = names[1];
  }
  std::vector<FeedbackPrimitive> DrawFrom(HeightField& field, const Vec3& eye) {
    Camera camera;
    camera.SetEye(eye);
    return Feedback([&] { field.Draw(camera); });
  }
  // The grid (x, z) of a feedback vertex.
  static std::pair<float, float> GroundOf(const FeedbackVertex& v) {
    return {(v.x / 400 - 0.5f) * 300, (v.y / 300 - 0.5f) * 300};
  }
  GLuint names[2] = {};
};

TEST(HeightField, HeightMapBuildsTheGrid) {
  const Vec3 origin(10, 0, 20);
  const MapFile file("two.raw", {0, 4, 8, 12});
  HeightField field;
  ASSERT_EQ(field.LoadHeightMap(file.path.c_str(), &origin, 2, 2, 3, 6, 1, 4, 2), kOk);
  EXPECT_EQ(field.columns, 2);
  EXPECT_EQ(field.rows, 2);
  EXPECT_EQ(field.baseTextureSlot, 3);
  EXPECT_EQ(field.detailTextureSlot, 6);
  ASSERT_EQ(field.vertexCount, 4u);
  ASSERT_EQ(field.texCoordCount, 4u);
  ASSERT_EQ(field.texCoordCount1, 4u);
  const Vec3 v[4] = {{10.5f, 0, 21}, {11.5f, 1, 21}, {10.5f, 2, 22}, {11.5f, 3, 22}};
  const TexCoord t[4] = {{0, 1}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0.5f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(field.vertices[k].x, v[k].x) << k;
    EXPECT_FLOAT_EQ(field.vertices[k].y, v[k].y) << k;
    EXPECT_FLOAT_EQ(field.vertices[k].z, v[k].z) << k;
    EXPECT_FLOAT_EQ(field.texCoords[k].u, t[k].u) << k;
    EXPECT_FLOAT_EQ(field.texCoords[k].v, t[k].v) << k;
    EXPECT_FLOAT_EQ(field.texCoords1[k].u, 2 * t[k].u) << k;  // detail repeat 2
    EXPECT_FLOAT_EQ(field.texCoords1[k].v, 2 * t[k].v) << k;
  }
}

TEST(HeightField, ShortMapGivesHeightZeroForTheMissingBytes) {
  HeightField field;
  ASSERT_EQ(LoadGrid(field, 2, 2, {8, 8, 8}), kOk);
  EXPECT_FLOAT_EQ(field.vertices[2].y, 8);
  EXPECT_FLOAT_EQ(field.vertices[3].y, 0);
}

TEST(HeightField, MissingMapGivesFileRejectedAfterAllocating) {
  const Vec3 origin;
  HeightField field;
  EXPECT_EQ(field.LoadHeightMap("/nonexistent/none.raw", &origin, 2, 3, 0, 0, 1, 1, 1),
            kFileRejected);
  EXPECT_EQ(field.vertexCount, 6u);
  EXPECT_EQ(field.texCoordCount1, 6u);
  EXPECT_EQ(field.columns, 0);  // no grid to draw
}

TEST(HeightField, GridWhoseSizeDoesNotFitIsRefused) {
  const std::pair<int, int> sizes[] = {{65536, 65536}, {INT_MAX, 2}, {-1, 4}, {4, -1}};
  const Vec3 origin;
  for (const auto& [columns, rows] : sizes) {
    HeightField field;
    allocation::FailAt(1000000, false);  // counts allocations, fails none
    EXPECT_EQ(field.LoadHeightMap("unused.raw", &origin, columns, rows, 0, 0, 1, 1, 1),
              kOutOfMemory)
        << columns << " x " << rows;
    EXPECT_EQ(allocation::CallsSinceArm(), 0);
    allocation::Disarm();
    EXPECT_EQ(field.vertexCount, 0u);
  }
}

TEST(HeightField, HeightMapReplacesTheMeshRecordArrays) {
  ByteWriter w;
  WriteMeshRecord(w, SmallMesh());
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  HeightField field;
  ASSERT_EQ(field.Load(cursor, 0), kOk);
  const long before = allocation::LiveBlocks();
  ASSERT_EQ(LoadGrid(field, 2, 2, {1, 2, 3, 4}), kOk);
  EXPECT_EQ(allocation::LiveBlocks(), before + 1);  // texCoords1 added, nothing lost
}

TEST(HeightField, MeshRecordLoadFailsCleanly) {
  ByteWriter w;
  WriteMeshRecord(w, SmallMesh());
  const long baseline = allocation::LiveBlocks();
  for (long n = 1;; ++n) {
    HeightField field;
    ByteCursor cursor(w.bytes.data(), w.bytes.size());
    allocation::FailAt(n, true);
    const int status = field.Load(cursor, 0);
    const bool hit = allocation::FaultHit();
    allocation::Disarm();
    if (!hit) break;
    EXPECT_EQ(status, kOutOfMemory) << n;
    field.Destroy();
    EXPECT_EQ(allocation::LiveBlocks(), baseline) << n;
  }
  for (std::size_t size = 0; size < w.bytes.size(); ++size) {
    HeightField field;
    ByteCursor cursor(w.bytes.data(), size);
    ASSERT_EQ(field.Load(cursor, 0), kFileRejected) << size;
  }
}

// Heights 10 i + j on a 4 x 4 grid at the origin (row i, column j). The cell
// of a point is column trunc(x) - 1, row trunc(z), both offsets clamped to
// 1 .. 256 first; off the grid the edge is used.
TEST(HeightField, HeightAtIsExactOnTheGridAndBilinearInside) {
  std::vector<uint8_t> map;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) map.push_back(static_cast<uint8_t>(10 * i + j));
  HeightField field;
  ASSERT_EQ(LoadGrid(field, 4, 4, map), kOk);
  struct Case {
    float x, z, height;
  } const cases[] = {
      {2, 1, 11},         // whole x and z: vertex e = 4 x 1 + 2 - 1
      {3, 2, 22},         //
      {2, 1.25f, 13.5f},  // whole x: linear toward e + nx
      {2.5f, 1, 11.5f},   // whole z: linear toward e + 1
      {2.5f, 1.5f, 16.5f}, {2.25f, 2.75f, 28.75f},
      {0.5f, 0.5f, 15.5f},  // offsets below 1 clamp to 1
      {-5.5f, 2, 20.5f},    // x below the grid
      {200, 200, 33},       // beyond the grid: its last vertex
      {3.5f, 3.5f, 32.5f},  // last row and column: the edge repeats
      {300.5f, 1.5f, 18},   // clamped to 256, then to the last column
  };
  for (const Case& c : cases) {
    Vec3 p(c.x, 99, c.z);
    EXPECT_EQ(field.HeightAt(&p), 0);
    EXPECT_FLOAT_EQ(p.y, c.height) << c.x << ", " << c.z;
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.z, c.z);
  }
}

TEST(HeightField, HeightAtOnAnEmptyGridWritesNothing) {
  HeightField field;
  Vec3 p(3, 7, 3);
  EXPECT_EQ(field.HeightAt(&p), 0);
  EXPECT_FLOAT_EQ(p.y, 7);
}

// The cells drawn around the eye: columns c0 .. c1 - 1 and the strips of rows
// r0 .. r1, with alpha (row - r0) / 16 on every vertex (GL clamps it to 1).
TEST_F(HeightFieldGL, DrawCoversTheWindowAroundTheEye) {
  HeightField field;
  ASSERT_EQ(LoadGrid(field, 256, 256, std::vector<uint8_t>(256 * 256, 0)), kOk);
  struct Case {
    Vec3 eye;
    int firstColumn, lastColumn, firstRow, lastRow;  // lastRow < firstRow: empty
  } const cases[] = {
      {{100, 5, 100}, 52, 147, 36, 100}, {{10, 5, 300}, 0, 57, 236, 255},  // clamped left and far
      {{100, 5, 20}, 52, 147, 0, 20},  // the first strip at row 0
      {{100, 5, -10}, 0, 0, 1, 0},     // eye off the grid on the -z side
      {{400, 5, 100}, 0, 0, 1, 0},     // eye right of the grid: no columns
  };
  for (const Case& c : cases) {
    const auto prims = DrawFrom(field, c.eye);
    const int strips = c.lastRow - c.firstRow, columns = c.lastColumn - c.firstColumn + 1;
    if (strips <= 0) {
      EXPECT_TRUE(prims.empty()) << c.eye.x << ", " << c.eye.z;
      continue;
    }
    EXPECT_EQ(prims.size(), static_cast<std::size_t>(strips * (2 * columns - 2)));
    int minColumn = INT_MAX, maxColumn = INT_MIN, minRow = INT_MAX, maxRow = INT_MIN;
    for (const auto& p : prims)
      for (const auto& v : p.vertices) {
        const int column = static_cast<int>(std::lround(v.s));
        const int row = 256 - static_cast<int>(std::lround(v.t));
        minColumn = std::min(minColumn, column);
        maxColumn = std::max(maxColumn, column);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
        ASSERT_FLOAT_EQ(v.a, std::min(1.0f, (row - c.firstRow) * 0.0625f)) << row;
        const auto [x, z] = GroundOf(v);
        ASSERT_NEAR(x, column + 0.5f, 0.01f);
        ASSERT_NEAR(z, row + 1.0f, 0.01f);
      }
    EXPECT_EQ(minColumn, c.firstColumn);
    EXPECT_EQ(maxColumn, c.lastColumn);
    EXPECT_EQ(minRow, c.firstRow);
    EXPECT_EQ(maxRow, c.lastRow);
  }
}

TEST_F(HeightFieldGL, DrawSetsUpBothUnitsAndRestoresBlendAndColour) {
  HeightField field;
  ASSERT_EQ(LoadGrid(field, 8, 8, std::vector<uint8_t>(64, 0)), kOk);
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  ASSERT_FALSE(DrawFrom(field, Vec3(4, 0, 6)).empty());

  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ZERO);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 0.5f);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(names[0]));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  arb::glActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(names[1]));
  GLint mode = 0, scale = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, &scale);
  EXPECT_EQ(mode, GL_COMBINE_ARB);
  EXPECT_EQ(scale, 2);
  arb::glActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(HeightFieldGL, FromASceneFileItDrawsNoGeometryButSetsUpTheUnits) {
  SceneFileWriter file;
  file.AddMesh(ObjectKind::kHeightField, SmallMesh());
  const std::vector<uint8_t> bytes = file.Bytes();
  ASSERT_EQ(g_scene->LoadSceneBytes("Ground.ml", bytes.data(), bytes.size()), kOk);
  auto* field = dynamic_cast<HeightField*>(g_scene->objects[0]);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->faceCount, 1u);
  EXPECT_EQ(field->GetSortKey(), -0x30000);
  EXPECT_TRUE(DrawFrom(*field, Vec3(0, 0, 1)).empty());
  arb::glActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_COMBINE_ARB);
  arb::glActiveTextureARB(GL_TEXTURE0_ARB);
}

// The plan view reads rows 0 .. 255 and columns 0 .. 254 at most, and no
// more than the grid has.
TEST_F(HeightFieldGL, WireframeOutlinesNoMoreThanTheGrid) {
  struct Case {
    int columns, rows, drawnColumns, drawnRows;
  } const cases[] = {
      {4, 4, 4, 4},
      {300, 3, 255, 3},
      {4, 300, 4, 256},
      {1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    HeightField field;
    ASSERT_EQ(LoadGrid(field, c.columns, c.rows,
                       std::vector<uint8_t>(static_cast<std::size_t>(c.columns) * c.rows, 200)),
              kOk);
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
    const auto prims = Feedback([&] { field.DrawWireframe(); });
    std::set<std::pair<int, int>> drawn;
    for (const auto& p : prims)
      for (const auto& v : p.vertices) {
        const auto [x, z] = GroundOf(v);
        drawn.insert(
            {static_cast<int>(std::lround(x - 0.5f)), static_cast<int>(std::lround(z - 1))});
        ASSERT_NEAR(v.z, 0.5f, 1e-4);  // flattened onto y = 0 (heights are 200)
        ASSERT_FLOAT_EQ(v.r + v.g + v.b, 0);
      }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(c.drawnColumns * c.drawnRows))
        << c.columns << " x " << c.rows;
    if (!drawn.empty()) {
      EXPECT_EQ(drawn.rbegin()->first, c.drawnColumns - 1);
      int maxRow = 0;
      for (const auto& d : drawn) maxRow = std::max(maxRow, d.second);
      EXPECT_EQ(maxRow, c.drawnRows - 1);
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_FILL);
  }
}

// Off the origin, with a rotation present: a vertex v of the grid is drawn at (v.x - position.x,
// v.y + position.y, v.z - position.z). Vertex (row i, column j) carries the
// base coordinate (j, 4 - i) on a 4 x 4 grid.
TEST_F(HeightFieldGL, DrawPlacesTheGridByItsPositionWithSignsOfTheirOwn) {
  HeightField field;
  std::vector<uint8_t> map(16);
  for (int i = 0; i < 16; ++i) map[i] = static_cast<uint8_t>(i * 3);
  ASSERT_EQ(LoadGrid(field, 4, 4, map), kOk);
  field.position = Vec3(3, 5, 7);
  field.rotation = Quat(0.5f, 0.5f, 0.5f, 0.5f);  // not applied
  const auto prims = DrawFrom(field, Vec3(2, 5, 3));
  ASSERT_FALSE(prims.empty());
  int seen = 0;
  for (const auto& p : prims)
    for (const auto& fv : p.vertices) {
      const int column = static_cast<int>(std::lround(fv.s));
      const int row = 4 - static_cast<int>(std::lround(fv.t));
      ASSERT_TRUE(column >= 0 && column < 4 && row >= 0 && row < 4) << fv.s << ", " << fv.t;
      const Vec3& v = field.vertices[row * 4 + column];
      const auto [x, z] = GroundOf(fv);
      EXPECT_NEAR(x, v.x - 3, 0.01f);
      EXPECT_NEAR(z, v.z - 7, 0.01f);
      EXPECT_NEAR((2 * fv.z - 1) * 300, v.y + 5, 0.05f);
      ++seen;
    }
  EXPECT_GT(seen, 8);
}
