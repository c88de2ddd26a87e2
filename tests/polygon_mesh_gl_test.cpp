#include <set>
#include <tuple>

#include "objects/polygon_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

namespace {

// Five vertices: a unit-10 square counter-clockwise seen from +z, and a spare
// fifth one far away that only a wrong corner rule would reach.
MeshData SquareMesh() {
  MeshData m;
  m.name = "square";
  m.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-50, -50, 0}};
  m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
  return m;
}

std::vector<uint8_t> Record(const MeshData& m, const std::vector<PolygonFace>& faces) {
  ByteWriter w;
  WritePolygonMeshRecord(w, m, faces);
  return w.bytes;
}

GLint BoundTexture() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

class PolygonMeshGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseEyeSpaceProjection();
    glGenTextures(2, names);
    g_scene->textureCount = 12;  // slots 0 and 11 hold textures, the rest are empty
    g_scene->textures[0].glName = names[0];
    g_scene->textures[11].glName = names[1];
  }
  void TearDown() override {
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }

  // The eye-space corners of every primitive the mesh draws.
  std::vector<std::vector<Vec3>> Drawn(PolygonMesh& mesh) {
    std::vector<std::vector<Vec3>> out;
    for (const auto& prim : Feedback([&] { mesh.Draw(camera); })) {
      std::vector<Vec3> corners;
      for (const auto& v : prim.vertices) corners.push_back(EyeOf(v));
      out.push_back(corners);
    }
    return out;
  }

  GLuint names[2] = {};
  Camera camera;
};

TEST_F(PolygonMeshGL, RecordLengthMatchesItsCountsAndLoadStopsAfterIt) {
  MeshData m = SquareMesh();
  m.vertices.resize(4);
  m.normals.resize(4);
  m.texCoords.resize(4);
  const PolygonFace quad = MakePolygonFace(4, {0, 1, 2, 3}, {0, 1, 2, 3}, 0);
  for (std::size_t keyframes : {0, 2}) {
    m.keyframes.assign(keyframes, Keyframe());
    std::vector<uint8_t> bytes = Record(m, {quad});
    const std::size_t length = keyframes == 0 ? 400 : 456;
    ASSERT_EQ(bytes.size(), length);
    bytes.resize(length + 8, 0xAB);  // the next record's bytes must not be touched
    PolygonMesh mesh;
    const RecordLoad r = LoadRecord(mesh, bytes);
    EXPECT_EQ(r.status, kOk);
    EXPECT_EQ(r.consumed, length);
    EXPECT_EQ(mesh.faceCount, 1u);
    EXPECT_EQ(mesh.keyframeCount, keyframes);
    EXPECT_EQ(mesh.faces, nullptr);
  }
}

TEST_F(PolygonMeshGL, TextureSlotIsRelativeToTheFilesBase) {
  PolygonMesh mesh;
  ASSERT_EQ(
      LoadRecord(mesh, Record(SquareMesh(), {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 1)}), 10)
          .status,
      kOk);
  EXPECT_EQ(mesh.polygonFaces[0].textureSlot, 11);
  mesh.Draw(camera);
  EXPECT_EQ(BoundTexture(), static_cast<GLint>(names[1]));
}

// Corner count 4 draws corners 1 to 4; anything else a triangle of corners 1
// to 3, even when word 4 names a vertex.
TEST_F(PolygonMeshGL, CornerCountFourIsAQuadAnythingElseATriangle) {
  for (uint32_t corners : {4u, 3u, 0u, 5u}) {
    SCOPED_TRACE(corners);
    PolygonMesh mesh;
    ASSERT_EQ(LoadRecord(mesh, Record(SquareMesh(),
                                      {MakePolygonFace(corners, {0, 1, 2, 3}, {0, 1, 2, 3}, 0)}))
                  .status,
              kOk);
    std::set<std::tuple<float, float>> seen;
    for (const auto& prim : Drawn(mesh))
      for (const Vec3& p : prim) seen.insert({p.x, p.y});
    std::set<std::tuple<float, float>> expected = {{0, 0}, {10, 0}, {10, 10}};
    if (corners == 4) expected.insert({0, 10});
    EXPECT_EQ(seen, expected);
  }
}

TEST_F(PolygonMeshGL, GeometryIsSentExactlyAsStored) {
  MeshData m = SquareMesh();
  m.vertices[2] = {1, 2, 3};
  m.texCoords[2] = {0.25f, 0.75f};
  m.normals[2] = {0, 0.6f, 0.8f};
  PolygonMesh mesh;
  ASSERT_EQ(LoadRecord(mesh, Record(m, {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0)})).status, kOk);
  glDisable(GL_CULL_FACE);
  const auto prims = Feedback([&] { mesh.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  const auto& corner = prims[0].vertices[2];
  const Vec3 p = EyeOf(corner);
  EXPECT_NEAR(p.x, 1, 1e-3);
  EXPECT_NEAR(p.y, 2, 1e-3);
  EXPECT_NEAR(p.z, 3, 1e-2);
  EXPECT_FLOAT_EQ(corner.s, 0.25f);
  EXPECT_FLOAT_EQ(corner.t, 0.75f);
  float normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);  // the last corner's, unflipped
  EXPECT_FLOAT_EQ(normal[1], 0.6f);
  EXPECT_FLOAT_EQ(normal[2], 0.8f);
}

// All three faces are back-facing (clockwise), so only those drawn without
// culling appear. Culling starts off: the one-sided face turns it back on.
TEST_F(PolygonMeshGL, CullingIsDecidedFaceByFace) {
  MeshData m;
  for (int i = 0; i < 3; ++i) {
    const float x = 100.0f * i;
    m.vertices.insert(m.vertices.end(), {{x, 0, 0}, {x, 10, 0}, {x + 10, 0, 0}});
  }
  m.texCoords = {{0, 0}};
  std::vector<PolygonFace> faces;
  for (uint32_t i = 0; i < 3; ++i) {
    faces.push_back(MakePolygonFace(3, {3 * i, 3 * i + 1, 3 * i + 2}, {0, 0, 0}, 0));
    faces.back().twoSided = i == 1 ? 0 : 1;
  }
  PolygonMesh mesh;
  ASSERT_EQ(LoadRecord(mesh, Record(m, faces)).status, kOk);
  glDisable(GL_CULL_FACE);
  const auto prims = Drawn(mesh);
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_FLOAT_EQ(prims[0][0].x, 0);
  EXPECT_FLOAT_EQ(prims[1][0].x, 200);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(PolygonMeshGL, FirstFaceDecidesLightingForTheWholeMeshAndAfterIt) {
  for (uint32_t lit : {1u, 0u}) {
    SCOPED_TRACE(lit);
    std::vector<PolygonFace> faces = {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0),
                                      MakePolygonFace(3, {0, 2, 3}, {0, 2, 3}, 0)};
    faces[0].lit = lit;
    faces[1].lit = 1 - lit;
    PolygonMesh mesh;
    ASSERT_EQ(LoadRecord(mesh, Record(SquareMesh(), faces)).status, kOk);
    if (lit)
      glDisable(GL_LIGHTING);
    else
      glEnable(GL_LIGHTING);
    mesh.Draw(camera);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), lit ? GL_TRUE : GL_FALSE);
  }
}

// Face 0 uses slot 0 (a texture), face 1 slot 5 (empty): hockey binds -1,
// basketball keeps face 0's texture. Both draw both faces.
TEST_F(PolygonMeshGL, EmptyTextureSlotFollowsTheProfile) {
  struct Case {
    const VenueProfile& profile;
    GLint boundAfter;
  } cases[] = {{HockeyProfile(), -1}, {BasketballProfile(), static_cast<GLint>(names[0])}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile.name);
    SetActiveProfile(c.profile);
    PolygonMesh mesh;
    ASSERT_EQ(LoadRecord(mesh, Record(SquareMesh(), {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0),
                                                     MakePolygonFace(3, {0, 2, 3}, {0, 2, 3}, 5)}))
                  .status,
              kOk);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(Drawn(mesh).size(), 2u);
    EXPECT_EQ(BoundTexture(), c.boundAfter);
  }
}

// Only the corners a face uses are checked: a triangle may carry anything in
// word 4, a quad may not.
TEST_F(PolygonMeshGL, FacesIndexingOutsideTheArraysAreNotDrawn) {
  const std::vector<PolygonFace> faces = {
      MakePolygonFace(3, {0, 1, 5}, {0, 1, 2}, 0),           // vertex 5 of 5
      MakePolygonFace(3, {0, 1, 2}, {0, 1, 0xFFFFFFFF}, 0),  // tex coord out of range
      MakePolygonFace(4, {0, 1, 2, 3}, {0, 1, 2, 9}, 0),     // quad's fourth tex coord
      MakePolygonFace(4, {0, 1, 2, 77}, {0, 1, 2, 3}, 0),    // quad's fourth vertex
      MakePolygonFace(3, {0, 1, 2, 77}, {0, 1, 2, 99}, 0),   // triangle: word 4 unused
  };
  PolygonMesh mesh;
  ASSERT_EQ(LoadRecord(mesh, Record(SquareMesh(), faces)).status, kOk);
  const auto prims = Drawn(mesh);
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].size(), 3u);
}

}  // namespace
