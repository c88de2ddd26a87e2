#include <cstring>

#include "objects/articulated_mesh.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

namespace {

constexpr uint32_t kPush = MeshNode::kPush, kPop = MeshNode::kPop, kPose = MeshNode::kPose;

MeshData Mesh(const std::vector<Vec3>& vertices) {
  MeshData m;
  m.name = "rig";
  m.vertices = vertices;
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  return m;
}

PolygonFace Triangle(uint32_t a, uint32_t b, uint32_t c, int32_t slot = 0) {
  PolygonFace f = MakePolygonFace(3, {a, b, c}, {0, 1, 2}, slot);
  f.twoSided = 1;
  return f;
}

std::vector<uint8_t> Record(const MeshData& m, const std::vector<PolygonFace>& faces,
                            const std::vector<MeshNode>& nodes) {
  ByteWriter w;
  WriteArticulatedMeshRecord(w, m, faces, nodes);
  return w.bytes;
}

void ExpectVec(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.z, want.z, 1e-2);
}

class ArticulatedMeshGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseEyeSpaceProjection();
  }
  void TearDown() override {
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }

  void Load(const MeshData& m, const std::vector<PolygonFace>& faces,
            const std::vector<MeshNode>& nodes) {
    ASSERT_EQ(LoadRecord(mesh, Record(m, faces, nodes)).status, kOk);
  }

  std::vector<Vec3> Posed() {
    mesh.Draw(camera);
    return std::vector<Vec3>(mesh.posedVertices, mesh.posedVertices + mesh.vertexCount);
  }

  ArticulatedMesh mesh;
  Camera camera;
};

TEST_F(ArticulatedMeshGL, RecordHoldsTheNodeSectionBetweenFacesAndKeyframes) {
  const std::vector<MeshNode> nodes = {MakeMeshNode(kPose, 0, 3, Mat4(1, 2, 3))};
  std::vector<uint8_t> bytes =
      Record(Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {Triangle(0, 1, 2)}, nodes);
  ASSERT_EQ(bytes.size(), 580u);
  bytes.resize(600, 0xCD);
  const RecordLoad r = LoadRecord(mesh, bytes);
  EXPECT_EQ(r.status, kOk);
  EXPECT_EQ(r.consumed, 580u);
  EXPECT_EQ(mesh.nodeCount, 1u);
  EXPECT_EQ(mesh.nodes[0].flags, kPose);
  EXPECT_EQ(mesh.keyframeCount, 0u);
  ExpectVec(mesh.posedVertices[1], {0, 0, 0});  // nothing posed before the first draw
}

// Node 0 pushes its own matrix; node 1 composes on top and pops it again, so
// node 2 (identity) sees node 0's matrix.
TEST_F(ArticulatedMeshGL, PushedMatrixIsRestoredByThePop) {
  Load(Mesh({{1, 0, 0}, {0, 0, 1}, {0, 0, 0}}), {Triangle(0, 1, 2)},
       {MakeMeshNode(kPush | kPose, 0, 1, Mat4(10, 0, 0)),
        MakeMeshNode(kPose | kPop, 1, 1, Mat4(0, 5, 0)), MakeMeshNode(kPose, 2, 1, Mat4())});
  for (int draw = 0; draw < 2; ++draw) {  // each draw recomputes the same pose
    const std::vector<Vec3> posed = Posed();
    ExpectVec(posed[0], {11, 0, 0});
    ExpectVec(posed[1], {10, 5, 1});
    ExpectVec(posed[2], {10, 0, 0});
  }
  const auto prims = Feedback([&] { mesh.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  ExpectVec(EyeOf(prims[0].vertices[0]), {11, 0, 0});
  ExpectVec(EyeOf(prims[0].vertices[1]), {10, 5, 1});  // z as posed, not negated
}

TEST_F(ArticulatedMeshGL, NodeWithoutThePoseBitMovesTheNodesAfterItButNoVertex) {
  Load(Mesh({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}), {Triangle(0, 1, 2)},
       {MakeMeshNode(kPush | kPose, 0, 1, Mat4(10, 0, 0)), MakeMeshNode(0, 1, 1, Mat4(0, 5, 0)),
        MakeMeshNode(kPose, 2, 1, Mat4())});
  const std::vector<Vec3> posed = Posed();
  ExpectVec(posed[0], {11, 0, 0});
  ExpectVec(posed[1], {0, 0, 0});
  ExpectVec(posed[2], {10, 6, 0});
}

TEST_F(ArticulatedMeshGL, WithoutNodesEveryVertexIsAtTheOrigin) {
  Load(Mesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), {Triangle(0, 1, 2)}, {});
  for (const Vec3& p : Posed()) ExpectVec(p, {0, 0, 0});
}

// 30 nested pushes, more than the 21 the stack holds, then 30 pops: the
// levels that were stored still restore their own matrices, so the outermost
// pop gives back node 0's matrix.
TEST_F(ArticulatedMeshGL, PushesDeeperThanTheStackKeepTheStoredLevelsPaired) {
  std::vector<MeshNode> nodes;
  for (int i = 0; i < 30; ++i) nodes.push_back(MakeMeshNode(kPush, 0, 0, Mat4(1, 0, 0)));
  nodes.push_back(MakeMeshNode(kPose, 0, 1, Mat4()));
  for (int i = 0; i < 30; ++i) nodes.push_back(MakeMeshNode(kPop, 0, 0, Mat4()));
  nodes.push_back(MakeMeshNode(kPose, 1, 1, Mat4()));
  Load(Mesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), {Triangle(0, 1, 2)}, nodes);
  const std::vector<Vec3> posed = Posed();
  ExpectVec(posed[0], {30, 0, 0});
  ExpectVec(posed[1], {1, 0, 0});
}

TEST_F(ArticulatedMeshGL, PopWithNothingPushedLeavesTheMatrix) {
  Load(Mesh({{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}), {Triangle(0, 1, 2)},
       {MakeMeshNode(kPose | kPop, 0, 1, Mat4(5, 0, 0)), MakeMeshNode(kPop | kPose, 1, 1, Mat4()),
        MakeMeshNode(kPose, 2, 1, Mat4(0, 0, 2))});
  const std::vector<Vec3> posed = Posed();
  ExpectVec(posed[0], {5, 1, 0});
  ExpectVec(posed[1], {5, 0, 1});
  ExpectVec(posed[2], {5, 0, 2});
}

// Ranges are cut to the vertex array; a first vertex near 2^32 must not wrap
// around to the start.
TEST_F(ArticulatedMeshGL, VertexRangesBeyondTheArrayPoseOnlyWhatExists) {
  Load(Mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), {Triangle(0, 1, 2)},
       {MakeMeshNode(kPose, 1, 100, Mat4(0, 10, 0)),
        MakeMeshNode(kPose, 0xFFFFFFFFu, 2, Mat4(0, 0, 50)),
        MakeMeshNode(kPose, 3, 1, Mat4(0, 0, 70))});
  const std::vector<Vec3> posed = Posed();
  ExpectVec(posed[0], {0, 0, 0});
  ExpectVec(posed[1], {1, 10, 0});
  ExpectVec(posed[2], {2, 10, 0});
}

TEST_F(ArticulatedMeshGL, FacesIndexingOutsideTheArraysAreNotDrawn) {
  Load(Mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}),
       {Triangle(0, 1, 3), Triangle(0, 1, 2), MakePolygonFace(4, {0, 1, 2, 0}, {0, 1, 2, 3}, 0)},
       {MakeMeshNode(kPose, 0, 3, Mat4())});
  glDisable(GL_CULL_FACE);
  const auto prims = Feedback([&] { mesh.Draw(camera); });
  ASSERT_EQ(prims.size(), 1u);
  ExpectVec(EyeOf(prims[0].vertices[1]), {10, 0, 0});
}

// Unlike the polygon mesh, the articulated mesh binds an empty slot's -1 in
// both programs.
TEST_F(ArticulatedMeshGL, EmptyTextureSlotIsBoundUnderEitherProfile) {
  Load(Mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}), {Triangle(0, 1, 2, 3)},
       {MakeMeshNode(kPose, 0, 3, Mat4())});
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SetActiveProfile(*profile);
    glBindTexture(GL_TEXTURE_2D, 0);
    mesh.Draw(camera);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, -1) << profile->name;
  }
}

}  // namespace

// Node matrices that turn: A (node 0) turns x into y and moves by (10, 0, 0),
// its 16 floats as stored: X axis (0, 1, 0), Y axis (-1, 0, 0), Z axis
// (0, 0, 1), translation (10, 0, 0). B moves by (2, 0, 0), C by (0, 0, 3).
// Node 1 pushes, node 2 pops, node 3 (identity) sees what the pop restores.
//   vertex 0 = (1, 0, 0) by A:         (10, 1, 0)
//   vertex 1 = (0, 0, 0) by A B:       A (2, 0, 0) = (10, 2, 0)
//   vertex 2 = (0, 0, 0) by A B C:     A (2, 0, 3) = (10, 2, 3)
//   vertex 3 = (0, 1, 0) by A again:   (9, 0, 0)
// B applied before A, A's axes read as rows, or the push taken after node 1's
// own matrix each move one of these.
TEST_F(ArticulatedMeshGL, TurningNodeMatricesComposeInOrderWithTheirStoredAxes) {
  const float a[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  MeshNode n0 = MakeMeshNode(kPose, 0, 1, Mat4());
  std::memcpy(n0.matrix, a, sizeof a);
  MeshData m = Mesh({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}});
  m.normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  Load(m, {Triangle(0, 1, 2), Triangle(1, 2, 3)},
       {n0, MakeMeshNode(kPush | kPose, 1, 1, Mat4(2, 0, 0)),
        MakeMeshNode(kPose | kPop, 2, 1, Mat4(0, 0, 3)), MakeMeshNode(kPose, 3, 1, Mat4())});
  const std::vector<Vec3> posed = Posed();
  ExpectVec(posed[0], {10, 1, 0});
  ExpectVec(posed[1], {10, 2, 0});
  ExpectVec(posed[2], {10, 2, 3});
  ExpectVec(posed[3], {9, 0, 0});
}

// No normal is sent: the current normal stays what it was before the draw,
// whatever normals the record holds.
TEST_F(ArticulatedMeshGL, DrawSendsNoNormals) {
  MeshData m = Mesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  m.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  Load(m, {Triangle(0, 1, 2)}, {MakeMeshNode(kPose, 0, 3, Mat4())});
  glNormal3f(0.25f, 0.5f, 0.75f);
  mesh.Draw(camera);
  float n[4];
  glGetFloatv(GL_CURRENT_NORMAL, n);
  EXPECT_EQ(n[0], 0.25f);
  EXPECT_EQ(n[1], 0.5f);
  EXPECT_EQ(n[2], 0.75f);
}
