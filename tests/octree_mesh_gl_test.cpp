#include <cstring>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "surfaces/octree_mesh.h"
#include "writer/scene_writer.h"

namespace {

// With identity matrices the frustum is the clip box [-1, 1] on every axis.
Frustum ClipBoxFrustum() {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Frustum f;
  f.ExtractFrom(identity, identity);
  return f;
}

OctreeNodeData Node(uint32_t isLeaf, const Vec3& centre, float halfSize,
                    std::vector<Face> faces = {}) {
  OctreeNodeData n;
  n.isLeaf = isLeaf;
  n.centre = centre;
  n.halfSize = halfSize;
  n.faces = std::move(faces);
  return n;
}

// Four vertices; texture coordinate k is (k / 8, k / 4) so each drawn corner
// tells which entry it came from.
OctreeMeshData Mesh(const OctreeNodeData& root) {
  OctreeMeshData m;
  m.name = "Seats";
  m.root = root;
  m.vertices = {{0.5f, 0.25f, 0.5f}, {-0.5f, 0.25f, 0.5f}, {0, -0.5f, 0.25f}, {0.1f, 0.1f, 0.1f}};
  m.normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int k = 0; k < 4; ++k) m.texCoords.push_back({k / 8.0f, k / 4.0f});
  return m;
}

std::vector<uint8_t> Record(const OctreeMeshData& m) {
  ByteWriter w;
  WriteOctreeRecord(w, m);
  return w.bytes;
}

// A face whose texture coordinate indices mark it: corners use entries t, t, t.
Face MarkedFace(uint32_t t, int32_t slot = 0) {
  return MakeFace(0, 1, 2, t, t, t, slot);
}

int Load(OctreeMesh& mesh, const std::vector<uint8_t>& bytes, int base = 0,
         std::size_t* remaining = nullptr) {
  ByteCursor cursor(bytes.data(), bytes.size());
  const int status = mesh.Load(cursor, base);
  if (remaining) *remaining = cursor.Remaining();
  return status;
}

// A chain of `levels` nodes, each the only child (octant 0) of the one before.
std::vector<uint8_t> ChainRecord(int levels) {
  ByteWriter w;
  w.Name("Deep");
  for (int level = 1; level <= levels; ++level) {
    w.Put(OctreeNodeHead{0, 0, 1.0f, Vec3()});
    w.U32(level < levels ? 1 : 0);
    for (int k = 1; k < 8; ++k) w.U32(0);
  }
  for (int k = 0; k < 3; ++k) w.U32(0);  // no vertices, normals, coordinates
  return w.bytes;
}

}  // namespace

class OctreeMeshGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseIdentityView();
    glGenTextures(2, names);
    g_scene->textureCount = 8;
    g_scene->textures[5].glName = names[0];
    g_scene->textures[7].glName = names[1];
  }
  std::vector<FeedbackPrimitive> CullAndDraw(OctreeMesh& mesh, const Frustum& f) {
    mesh.Cull(f);
    Camera camera;
    return Feedback([&] { mesh.Draw(camera); });
  }
  GLuint names[2] = {};
};

TEST(OctreeMesh, LoadKeepsTreeAsStoredAndEndsAfterRecord) {
  OctreeNodeData root = Node(0, Vec3(0, 0, 0), 1, {MarkedFace(1)});
  root.childFlags[1] = 2;  // not 1: no child and no record for it
  root.AddChild(3, Node(1, Vec3(0.5f, 0.5f, 0.5f), 0.5f, {MarkedFace(2, 5), MarkedFace(3)}));
  root.childFlags[6] = 0xFFFFFFFFu;
  std::vector<uint8_t> bytes = Record(Mesh(root));
  bytes.insert(bytes.end(), {9, 9, 9});

  OctreeMesh mesh;
  std::size_t remaining = 0;
  ASSERT_EQ(Load(mesh, bytes, /*base=*/3, &remaining), kOk);
  EXPECT_EQ(remaining, 3u);
  EXPECT_STREQ(mesh.name, "Seats");
  ASSERT_NE(mesh.root, nullptr);
  EXPECT_EQ(mesh.root->faceCount, 1u);  // an inner node keeps its faces
  for (int k = 0; k < 8; ++k) EXPECT_EQ(mesh.root->children[k] != nullptr, k == 3) << k;
  const OctreeNode* leaf = mesh.root->children[3];
  EXPECT_EQ(leaf->isLeaf, 1u);
  EXPECT_FLOAT_EQ(leaf->halfSize, 0.5f);
  ASSERT_EQ(leaf->faceCount, 2u);
  EXPECT_EQ(leaf->faces[0].textureSlot, 5);  // the texture base is not added
  EXPECT_EQ(mesh.vertexCount, 4u);
  EXPECT_EQ(mesh.texCoordCount, 4u);
  EXPECT_EQ(mesh.root->visible, 0u);
}

TEST(OctreeMesh, NormalsFollowTheVertexCount) {
  OctreeMeshData m = Mesh(Node(1, Vec3(), 1));
  m.normalCount = 0;
  OctreeMesh mesh;
  std::size_t remaining = 1;
  ASSERT_EQ(Load(mesh, Record(m), 0, &remaining), kOk);
  EXPECT_EQ(remaining, 0u);
  EXPECT_EQ(mesh.normalCount, 0u);
  EXPECT_FLOAT_EQ(mesh.normals[1].y, 1.0f);
}

TEST_F(OctreeMeshGL, CulledRootDrawsNothingAndLeavesChildrenUntested) {
  OctreeNodeData root = Node(0, Vec3(0, 0, 0), 0.9f);
  root.AddChild(0, Node(1, Vec3(0, 0, 0), 0.5f, {MarkedFace(1)}));
  OctreeMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Mesh(root))), kOk);
  ASSERT_EQ(CullAndDraw(mesh, ClipBoxFrustum()).size(), 1u);
  ASSERT_EQ(mesh.root->children[0]->visible, 1u);

  mesh.root->centre = Vec3(5, 0, 0);  // the whole cube right of x = 1
  glEnable(GL_LIGHTING);
  EXPECT_TRUE(CullAndDraw(mesh, ClipBoxFrustum()).empty());
  EXPECT_EQ(mesh.root->visible, 0u);
  EXPECT_EQ(mesh.root->children[0]->visible, 1u);  // not visited
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// Which nodes' faces reach the screen: only those of visible leaves.
TEST_F(OctreeMeshGL, DrawsOnlyFacesOfVisibleLeaves) {
  OctreeNodeData root = Node(0, Vec3(0, 0, 0), 1, {MarkedFace(0)});  // inner: never drawn
  OctreeNodeData& leaf = root.AddChild(0, Node(1, Vec3(0, 0, 0), 0.5f, {MarkedFace(1, 5)}));
  leaf.AddChild(2, Node(1, Vec3(0, 0, 0), 0.25f, {MarkedFace(2)}));  // below a leaf
  root.AddChild(4, Node(1, Vec3(0, 0, -9), 0.5f, {MarkedFace(3)}));  // out of view
  OctreeMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Mesh(root))), kOk);

  const auto prims = CullAndDraw(mesh, ClipBoxFrustum());
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].vertices.size(), 3u);
  for (const auto& v : prims[0].vertices) {  // texture coordinate 1, v flipped
    EXPECT_FLOAT_EQ(v.s, 1 / 8.0f);
    EXPECT_FLOAT_EQ(v.t, 0.75f);
  }
  // Corner a (0.5, 0.25, 0.5) is drawn at z = -0.5: window (600, 375), depth 0.25.
  EXPECT_FLOAT_EQ(prims[0].vertices[0].x, 600);
  EXPECT_FLOAT_EQ(prims[0].vertices[0].y, 375);
  EXPECT_NEAR(prims[0].vertices[0].z, 0.25f, 1e-5);
  EXPECT_EQ(mesh.root->children[0]->children[2]->visible, 1u);  // culled, not drawn
  EXPECT_EQ(mesh.root->children[4]->visible, 0u);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), names[0]);  // slot 5 as stored
}

TEST_F(OctreeMeshGL, LeafWithoutFacesMakesNoGLCall) {
  OctreeMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Mesh(Node(1, Vec3(), 1)))), kOk);
  glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  EXPECT_TRUE(CullAndDraw(mesh, ClipBoxFrustum()).empty());
  EXPECT_EQ(mesh.root->visible, 1u);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(OctreeMeshGL, LeafLeavesCullingOnAndLightingOffWhateverItsFaces) {
  Face twoSided = MarkedFace(1);
  twoSided.twoSided = 1;
  twoSided.lit = 1;
  OctreeMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Mesh(Node(1, Vec3(), 1, {twoSided})))), kOk);
  glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_FRONT);  // would hide the face if culling stayed on for it
  EXPECT_EQ(CullAndDraw(mesh, ClipBoxFrustum()).size(), 1u);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  glCullFace(GL_BACK);
}

TEST_F(OctreeMeshGL, FacesIndexingOutsideTheArraysAreNotDrawn) {
  const Face bad[] = {
      MakeFace(4, 1, 2, 0, 0, 0, 0),            // vertex a = vertexCount
      MakeFace(0, 1, 0xFFFFFFFFu, 0, 0, 0, 0),  // vertex c
      MakeFace(0, 1, 2, 0, 4, 0, 0),            // texture coordinate b
      MakeFace(0, 1, 2, 0, 0, 1000, 0),         // texture coordinate c
  };
  for (const Face& f : bad) {
    OctreeMesh mesh;
    ASSERT_EQ(Load(mesh, Record(Mesh(Node(1, Vec3(), 1, {f, MarkedFace(2)})))), kOk);
    const auto prims = CullAndDraw(mesh, ClipBoxFrustum());
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_FLOAT_EQ(prims[0].vertices[0].s, 2 / 8.0f);  // only the good face
  }
}

TEST(OctreeMesh, TreeDeeperThanThirtyTwoLevelsEndsTheLoad) {
  const long baseline = allocation::LiveBlocks();
  {
    OctreeMesh mesh;
    EXPECT_EQ(Load(mesh, ChainRecord(OctreeMesh::kMaxDepth)), kOk);
  }
  for (int levels : {OctreeMesh::kMaxDepth + 1, 200000}) {
    const std::vector<uint8_t> bytes = ChainRecord(levels);
    OctreeMesh mesh;
    ByteCursor cursor(bytes.data(), bytes.size());
    EXPECT_EQ(mesh.Load(cursor, 0), kFileRejected) << levels;
    EXPECT_FALSE(cursor.Ok());  // so the loader stops instead of reading on
  }
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

TEST(OctreeMesh, DeepTreeInASceneFileEndsItWithFileRejected) {
  Scene scene;
  SceneFileWriter file;
  file.AddMarker("Before", Vec3());
  const std::vector<uint8_t> deep = ChainRecord(OctreeMesh::kMaxDepth + 1);
  file.AddObject(ObjectKind::kOctreeMesh, deep);
  const std::vector<uint8_t> bytes = file.Bytes();
  EXPECT_EQ(scene.LoadSceneBytes("Deep.ml", bytes.data(), bytes.size()), kFileRejected);
  EXPECT_NE(scene.objects[0], nullptr);
  EXPECT_EQ(scene.objects[1], nullptr);
}

TEST(OctreeMesh, SceneFileCodeThirteenMakesAnOctreeMesh) {
  Scene scene;
  SceneFileWriter file;
  file.AddObject(ObjectKind::kOctreeMesh, Record(Mesh(Node(1, Vec3(), 1, {MarkedFace(1)}))));
  file.cameras.push_back(MakeCameraRecord(Vec3(1, 2, 3)));
  const std::vector<uint8_t> bytes = file.Bytes();
  ASSERT_EQ(scene.LoadSceneBytes("Tree.ml", bytes.data(), bytes.size()), kOk);
  auto* mesh = dynamic_cast<OctreeMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->root->faceCount, 1u);
  EXPECT_EQ(scene.cameraCount, 1u);  // the sections after the record were found
  EXPECT_EQ(mesh->GetSortKey(), 0x20000);
  EXPECT_EQ(mesh->ContainsXZ(Vec3()), 0);
}

TEST(OctreeMesh, RecordCutAnywhereIsRejected) {
  OctreeNodeData root = Node(0, Vec3(), 1, {MarkedFace(0)});
  root.AddChild(5, Node(1, Vec3(), 0.5f, {MarkedFace(1)}));
  const std::vector<uint8_t> bytes = Record(Mesh(root));
  const long baseline = allocation::LiveBlocks();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    OctreeMesh mesh;
    ASSERT_EQ(Load(mesh, cut), kFileRejected) << size;
  }
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

TEST(OctreeMesh, HugeFaceCountIsRejectedBeforeAllocating) {
  std::vector<uint8_t> bytes = Record(Mesh(Node(1, Vec3(), 1, {MarkedFace(0)})));
  const uint32_t huge = 0xFFFFFFFFu;
  std::memcpy(&bytes[128 + 4], &huge, 4);  // the root's face count
  OctreeMesh mesh;
  allocation::FailAt(1000000, false);  // counts allocations, fails none
  EXPECT_EQ(Load(mesh, bytes), kFileRejected);
  EXPECT_EQ(allocation::CallsSinceArm(), 1);  // the root node only
  allocation::Disarm();
  EXPECT_EQ(mesh.root->faceCount, 0u);
}

TEST(OctreeMesh, EveryFailedAllocationGivesOutOfMemoryAndLeaksNothing) {
  OctreeNodeData root = Node(0, Vec3(), 1, {MarkedFace(0)});
  root.AddChild(2, Node(1, Vec3(), 0.5f, {MarkedFace(1)}));
  root.AddChild(7, Node(1, Vec3(), 0.5f));
  const std::vector<uint8_t> bytes = Record(Mesh(root));
  const long baseline = allocation::LiveBlocks();
  for (bool andAfter : {false, true}) {
    for (long n = 1;; ++n) {
      OctreeMesh mesh;
      allocation::FailAt(n, andAfter);
      const int status = Load(mesh, bytes);
      const bool hit = allocation::FaultHit();
      allocation::Disarm();
      if (!hit) {
        EXPECT_EQ(status, kOk);
        EXPECT_EQ(n - 1, 8);  // 3 nodes, 2 face arrays, 3 arrays
        break;
      }
      EXPECT_EQ(status, kOutOfMemory) << n;
      mesh.Destroy();
      EXPECT_EQ(allocation::LiveBlocks(), baseline) << n;
      EXPECT_EQ(mesh.root, nullptr);
    }
  }
}

// The cubes are tested where they are stored, z as it is: against a view that
// holds only z > 0 (x and y far open), the child at z = +2 is seen and the
// one at z = -2 is not, although both are drawn with z negated.
TEST_F(OctreeMeshGL, CullTestsTheCubesAtTheirStoredZ) {
  Frustum f;
  for (auto& pl : f.planes) {
    pl[0] = 0;
    pl[1] = 1;
    pl[2] = 0;
    pl[3] = 1000;
  }
  f.planes[Frustum::kNear][1] = 0;
  f.planes[Frustum::kNear][2] = 1;
  f.planes[Frustum::kNear][3] = 0;
  OctreeNodeData root = Node(0, Vec3(0, 0, 0), 4);
  root.AddChild(0, Node(1, Vec3(0, 0, 2), 0.5f, {MarkedFace(1)}));
  root.AddChild(1, Node(1, Vec3(0, 0, -2), 0.5f, {MarkedFace(2)}));
  OctreeMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Mesh(root))), kOk);
  const auto prims = CullAndDraw(mesh, f);
  EXPECT_EQ(mesh.root->children[0]->visible, 1u);
  EXPECT_EQ(mesh.root->children[1]->visible, 0u);
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_FLOAT_EQ(prims[0].vertices[0].s, 1 / 8.0f);
}
