// venue_optimize on small venues of the test's own: the faces it may move
// come out in texture order with the picture unchanged to the pixel, faces
// the depth test ties and blended faces keep their order, and a venue it
// cannot improve stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
#include "writer/scene_writer.h"

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TextureData Plain(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, bool alpha = false) {
  TextureData t;
  t.width = t.height = 2;
  t.alpha = alpha ? 1 : 0;
  t.environment = 0;  // replace: the texture's own colours
  for (int i = 0; i < 4; ++i) {
    t.pixels.insert(t.pixels.end(), {r, g, b});
    if (alpha) t.pixels.push_back(a);
  }
  return t;
}

// Squares facing the camera, two-sided and unlit, each with the texture
// slot given; square k has its lower left corner at corners[k] (x, y) in the
// plane z = corners[k] z, of the size given.
struct Square {
  float x, y, z, size;
  int32_t slot;
};

void AddSquares(SceneFileWriter& file, const std::string& name,
                const std::vector<Square>& squares) {
  MeshData m;
  m.name = name;
  std::vector<PolygonFace> faces;
  m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Square& s : squares) {
    const uint32_t v = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({s.x, s.y, s.z});
    m.vertices.push_back({s.x + s.size, s.y, s.z});
    m.vertices.push_back({s.x + s.size, s.y + s.size, s.z});
    m.vertices.push_back({s.x, s.y + s.size, s.z});
    for (int k = 0; k < 4; ++k) m.normals.push_back({0, 0, -1});
    PolygonFace f = MakePolygonFace(4, {v, v + 1, v + 2, v + 3}, {0, 1, 2, 3}, s.slot);
    f.lit = 0;
    f.twoSided = 1;
    faces.push_back(f);
  }
  AddPolygonMesh(file, m, faces);
}

// A camera-following backdrop, drawn blended, centred on the eye in x and
// z: squares of red and of half transparent blue in turn, from 14 units in
// front of the start eye to 12.5, each square as two triangles of either
// winding (culling is on for it), 4 faces each.
void AddVeil(SceneFileWriter& file) {
  MeshData m;
  m.name = "Veil";
  m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    const float x = -2.0f + 0.5f * k, z = -(14.0f - 0.5f * k);  // stored z is drawn negated
    const uint32_t v = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(),
                      {{x, 10.5f, z}, {x + 2, 10.5f, z}, {x + 2, 12.5f, z}, {x, 12.5f, z}});
    for (int c = 0; c < 4; ++c) m.normals.push_back({0, 0, 1});
    const int32_t slot = k % 2 == 0 ? 0 : 2;
    m.faces.push_back(MakeFace(v, v + 1, v + 2, 0, 1, 2, slot));
    m.faces.push_back(MakeFace(v, v + 2, v + 3, 0, 2, 3, slot));
    m.faces.push_back(MakeFace(v, v + 2, v + 1, 0, 2, 1, slot));
    m.faces.push_back(MakeFace(v, v + 3, v + 2, 0, 3, 2, slot));
  }
  file.AddMesh(ObjectKind::kBackdrop, m);
}

// Where the faces of a polygon mesh record start in its file, counted from
// the record's fields: the object count, then for each object its type code
// and record (name 128, box 24, position 12, rotation 16, the vertex count and
// 12-byte vertices, the normal count and as many normals, the texture
// coordinate count and 8-byte coordinates, the sphere 16, the face count).
std::size_t FacesAt(std::size_t recordStart, std::size_t vertices, std::size_t texCoords) {
  return recordStart + 4 + 128 + 24 + 12 + 16 + 4 + 12 * vertices + 4 + 12 * vertices + 4 +
         8 * texCoords + 16 + 4;
}
std::size_t PolygonRecordSize(std::size_t vertices, std::size_t texCoords, std::size_t faces) {
  return 4 + 216 + 24 * vertices + 8 * texCoords + 56 * faces;
}

// The bytes with the 56-byte faces at `at` in the order given.
void Reorder(std::vector<uint8_t>& bytes, std::size_t at, const std::vector<int>& order) {
  const std::vector<uint8_t> old(bytes.begin() + static_cast<long>(at),
                                 bytes.begin() + static_cast<long>(at + 56 * order.size()));
  for (std::size_t k = 0; k < order.size(); ++k)
    std::memcpy(bytes.data() + at + 56 * k, old.data() + 56 * order[k], 56);
}

std::string Optimize(const TempFolder& venue, const std::string& name, int& exitCode) {
  const ToolResult r =
      RunTool(std::string(VENUE_OPTIMIZE_PATH) + " '" + venue.str() + "' --venue " + name);
  exitCode = r.exitCode;
  return r.out;
}

RgbaImage Picture(const TempFolder& venue, const std::string& name) {
  const Snapshot s =
      RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue " + name + " --data '" + venue.str() + "'");
  EXPECT_EQ(s.exitCode, 0) << s.log;
  return s.image;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(e.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// The basketball venue's first file: the camera starts at (5, 9, -4) looking
// along +z, and every object is depth-tested under GL_LEQUAL.
TEST(VenueOptimize, OrdersFacesByTextureAndKeepsThePictureAndTiedFaces) {
  TempFolder venue("venue_optimize");
  std::filesystem::create_directories(venue / "BasketBall");
  SceneFileWriter file;
  file.textures = {Plain(200, 0, 0), Plain(0, 200, 0), Plain(0, 0, 200, 128, true)};
  // Six squares side by side, red and green in turn.
  std::vector<Square> row;
  for (int k = 0; k < 6; ++k) row.push_back({2.0f + k, 9.0f, 10.0f, 1.0f, k % 2});
  AddSquares(file, "Row", row);
  // A green square with a red one over it in its plane (drawn later, it
  // wins the tie under GL_LEQUAL), and faces apart around them.
  AddSquares(file, "Decal",
             {{2, 6, 10, 1, 0},
              {4, 6, 10, 2, 1},
              {4.5f, 6.5f, 10, 1, 0},
              {7, 6, 10, 1, 1},
              {9, 6, 10, 1, 0}});
  // A backdrop (blended) of red squares and half transparent blue ones,
  // overlapping in depth: their order is the picture's.
  AddVeil(file);
  const std::filesystem::path path = venue / "BasketBall" / "Hou.ml";
  ASSERT_TRUE(file.Save(path.string()));
  const std::vector<uint8_t> before = FileBytes(path);
  const RgbaImage shown = Picture(venue, "basketball");
  ASSERT_FALSE(shown.rgba.empty());

  int exitCode = -1;
  const std::string out = Optimize(venue, "basketball", exitCode);
  ASSERT_EQ(exitCode, 0) << out;

  // The row: red faces then green ones, the first and the last in place.
  // The decal: the red square stays after the green one it lies on.
  std::vector<uint8_t> expected = before;
  const std::size_t row0 = 4;
  Reorder(expected, FacesAt(row0, 24, 4), {0, 2, 4, 1, 3, 5});
  const std::size_t decal0 = row0 + PolygonRecordSize(24, 4, 6);
  Reorder(expected, FacesAt(decal0, 20, 4), {0, 1, 3, 2, 4});
  EXPECT_TRUE(FileBytes(path) == expected) << out;
  EXPECT_NE(out.find("\"Veil\""), std::string::npos) << out;
  EXPECT_NE(out.find("blended"), std::string::npos) << out;

  const RgbaImage after = Picture(venue, "basketball");
  ASSERT_EQ(after.rgba.size(), shown.rgba.size());
  std::size_t moved = 0;
  for (std::size_t i = 0; i < shown.rgba.size(); i += 4)
    moved += std::memcmp(&shown.rgba[i], &after.rgba[i], 4) != 0 ? 1 : 0;
  EXPECT_EQ(moved, 0u);
}

// Hockey's leading group passes the depth test always and so paints in
// order: a mesh there is never rearranged, and a venue of nothing else is
// left as it was, every byte, with no file added.
TEST(VenueOptimize, LeavesAVenueItCannotImproveByteForByte) {
  TempFolder venue("venue_optimize");
  std::filesystem::create_directories(venue / "Hockey");
  SceneFileWriter file;
  file.textures = {Plain(200, 0, 0), Plain(0, 200, 0)};
  std::vector<Square> row;
  for (int k = 0; k < 6; ++k) row.push_back({-72.0f + k, 35.0f, 0.0f, 1.0f, k % 2});
  AddSquares(file, "Row", row);
  const std::filesystem::path path = venue / "Hockey" / "Ice.ml";
  ASSERT_TRUE(file.Save(path.string()));
  const std::vector<uint8_t> before = FileBytes(path);
  const std::vector<std::string> names = Names(venue.path());

  int exitCode = -1;
  const std::string out = Optimize(venue, "hockey", exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_NE(out.find("leading group"), std::string::npos) << out;
  EXPECT_NE(out.find("nothing written"), std::string::npos) << out;
  EXPECT_TRUE(FileBytes(path) == before);
  EXPECT_EQ(Names(venue.path()), names);
}

}  // namespace
