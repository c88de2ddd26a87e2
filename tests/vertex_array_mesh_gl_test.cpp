/*
 * Builds vertex-array records in memory, loads them into VertexArrayMesh, and checks the fields,
 * the GL state left behind and the vertices drawn. Data makes the arrays, Record turns them into
 * bytes with the scene writer, and Load reads those bytes through a cursor. Drawing tests capture
 * the output and compare unit-0 s coordinates, which identify the mesh and entry behind each
 * vertex. Other tests cut records short, enlarge a count or make allocations fail, then compare
 * status codes and allocation counts.
 */
#include <climits>
#include <cstring>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "surfaces/vertex_array_mesh.h"
#include "writer/scene_writer.h"

namespace {

// Vertex k lies at (k / 10, k / 20, 0) with unit-0 coordinate (mark + k, 0),
// so each drawn vertex tells which mesh and which entry it came from.
VertexArrayData Data(int nv, int nt0, int nt1, float mark = 0) {
  // The three counts are independent, so a test can make one array shorter than the others and see
  // which limit Draw applies.
  VertexArrayData d;
  d.name = "Scoreboard";
  for (int k = 0; k < nv; ++k) d.vertices.push_back({k / 10.0f, k / 20.0f, 0});
  for (int k = 0; k < nt0; ++k) d.texCoords0.push_back({mark + k, 0});
  // The index goes into t and s stays 0, so unit-1 coordinates taken for unit-0 ones would show up
  // as a run of zeros.
  for (int k = 0; k < nt1; ++k) d.texCoords1.push_back({0, static_cast<float>(k)});
  return d;
}

// The bytes come from the same writer that scene files use, so a change of layout must be made in
// writer and loader together.
std::vector<uint8_t> Record(const VertexArrayData& d) {
  ByteWriter w;
  WriteVertexArrayRecord(w, d);
  return w.bytes;
}

// Passes 7 as the texture base, a value that would show if it were added to a slot. The unread
// byte count is stored whatever the status.
int Load(VertexArrayMesh& mesh, const std::vector<uint8_t>& bytes,
         std::size_t* remaining = nullptr) {
  ByteCursor cursor(bytes.data(), bytes.size());
  const int status = mesh.Load(cursor, 7);
  if (remaining) *remaining = cursor.Remaining();
  return status;
}

// The unit-0 s coordinate of every vertex drawn, in order.
template <class Prims>
std::vector<float> DrawnMarks(const Prims& prims) {
  std::vector<float> s;
  for (const auto& p : prims)
    for (const auto& v : p.vertices) s.push_back(v.s);
  return s;
}

// GL answers this query for the client-active unit, so the unit is switched for the read and then
// put back. A test that checks which unit Load left active relies on that restore.
const GLvoid* TexCoordPointer(GLenum unit) {
  GLint active = 0;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &active);
  arb::glClientActiveTextureARB(unit);
  GLvoid* p = nullptr;
  glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &p);
  arb::glClientActiveTextureARB(static_cast<GLenum>(active));
  return p;
}

// The enable flag is also kept per client unit, hence the same switch and restore.
bool TexCoordArrayEnabled(GLenum unit) {
  GLint active = 0;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &active);
  arb::glClientActiveTextureARB(unit);
  const bool on = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
  arb::glClientActiveTextureARB(static_cast<GLenum>(active));
  return on;
}

// There is one vertex array for all texture units, so no unit has to be selected.
const GLvoid* VertexPointer() {
  GLvoid* p = nullptr;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
  return p;
}

}  // namespace

class VertexArrayMeshGL : public GLTest {
 protected:
  void SetUp() override {
    // Runs first because glGenTextures below needs a current context.
    GLTest::SetUp();
    UseIdentityView();
    glGenTextures(2, names);
    g_scene->textureCount = 2;
    g_scene->textures[0].glName = names[0];
    g_scene->textures[1].glName = names[1];
  }
  std::vector<FeedbackPrimitive> DrawCaptured(VertexArrayMesh& mesh) {
    Camera camera;
    return Feedback([&] { mesh.Draw(camera); });
  }
  // Leaves the queried unit active, unlike the client-array helpers, so a later
  // glIsEnabled(GL_TEXTURE_2D) answers for this unit.
  GLint BoundOn(GLenum unit) {
    arb::glActiveTextureARB(unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
  }
  GLuint names[2] = {};
};

TEST(VertexArrayMesh, LoadKeepsEveryBlockAndEndsAfterTheByteBlock) {
  VertexArrayData d = Data(3, 2, 1);
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 4, 9)};
  d.points = {{1, 2, 3}, {4, 5, 6}};
  d.records16 = {{{1, 1, 1}, 16}};
  d.records36 = {{36, {1, 2, 3}, {4, 5, 6}, {7, 8}}, {37, {}, {}, {0, 0}}};
  d.words = {10, 20, 30};
  d.bytes = {1, 2, 3, 4, 5};
  d.byteBlockTag = 0xC0FFEEu;
  std::vector<uint8_t> bytes = Record(d);
  // Four bytes beyond the record: exactly these must remain unread, which shows that Load stops
  // right after the tag.
  bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE, 0xEE});

  VertexArrayMesh mesh;
  std::size_t remaining = 0;
  ASSERT_EQ(Load(mesh, bytes, &remaining), kOk);
  EXPECT_EQ(remaining, 4u);
  EXPECT_STREQ(mesh.name, "Scoreboard");
  EXPECT_EQ(mesh.vertexCount, 3u);
  EXPECT_EQ(mesh.texCoordCount0, 2u);
  EXPECT_EQ(mesh.texCoordCount1, 1u);
  ASSERT_EQ(mesh.batchCount, 1u);
  EXPECT_EQ(mesh.batches[0].textureSlot0, 4);  // the texture base 7 is not added
  EXPECT_EQ(mesh.batches[0].textureSlot1, 9);
  ASSERT_EQ(mesh.pointCount, 2u);
  EXPECT_FLOAT_EQ(mesh.pointBlock[1].z, 6);
  ASSERT_EQ(mesh.record16Count, 1u);
  EXPECT_EQ(mesh.record16Block[0].value, 16u);
  ASSERT_EQ(mesh.record36Count, 2u);
  EXPECT_EQ(mesh.record36Block[0].words[1], 8u);
  EXPECT_EQ(mesh.record36Block[1].value, 37u);
  ASSERT_EQ(mesh.wordCount, 3u);
  EXPECT_EQ(mesh.wordBlock[2], 30u);
  ASSERT_EQ(mesh.byteCount, 5u);
  EXPECT_EQ(mesh.byteBlock[4], 5);
  EXPECT_EQ(mesh.byteBlockTag, 0xC0FFEEu);
}

// After Load only unit 1 has its coordinate array enabled; unit 0's is switched on by Draw, as the
// zero-batch test shows.
TEST_F(VertexArrayMeshGL, LoadPointsTheClientArraysAtItsOwn) {
  VertexArrayMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Data(3, 3, 3))), kOk);
  EXPECT_EQ(VertexPointer(), mesh.vertices);
  EXPECT_EQ(TexCoordPointer(GL_TEXTURE0_ARB), mesh.texCoords0);
  EXPECT_EQ(TexCoordPointer(GL_TEXTURE1_ARB), mesh.texCoords1);
  GLint client = 0;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &client);
  EXPECT_EQ(client, GL_TEXTURE1_ARB);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(TexCoordArrayEnabled(GL_TEXTURE1_ARB));
  EXPECT_FALSE(TexCoordArrayEnabled(GL_TEXTURE0_ARB));
}

TEST_F(VertexArrayMeshGL, ZeroBatchesSetTheStateAndDrawNothing) {
  VertexArrayMesh mesh;
  ASSERT_EQ(Load(mesh, Record(Data(0, 0, 0))), kOk);
  // Switched on beforehand so that finding it off afterwards proves Draw disables it even without
  // a batch.
  glEnable(GL_LIGHTING);
  EXPECT_TRUE(DrawCaptured(mesh).empty());
  GLint cullFace = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
  EXPECT_EQ(cullFace, GL_FRONT);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(TexCoordArrayEnabled(GL_TEXTURE0_ARB));
  EXPECT_TRUE(TexCoordArrayEnabled(GL_TEXTURE1_ARB));
}

TEST_F(VertexArrayMeshGL, EachBatchDrawsItsRangeWithATextureOnEachUnit) {
  VertexArrayData d = Data(6, 6, 6);
  // The last two arguments are the unit-0 and unit-1 texture slots: the second batch draws
  // vertices 3 to 5 with slot 5 on unit 0 and slot 1 on unit 1.
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 1, 0), MakeBatch(GL_TRIANGLES, 3, 3, 5, 1)};
  VertexArrayMesh mesh;
  ASSERT_EQ(Load(mesh, Record(d)), kOk);
  const auto prims = DrawCaptured(mesh);
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(DrawnMarks(prims), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  // Window x is (x + 1) * 400 under the identity view, so 0.5 lands at 600.
  EXPECT_FLOAT_EQ(prims[1].vertices[2].x, (0.5f + 1) * 400);  // vertex 5 at x = 0.5

  // The state left behind: unit 1 active, texturing on for both units, the
  // last batch's textures bound (slot 5 is empty: the name -1).
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE1_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(BoundOn(GL_TEXTURE1_ARB), static_cast<GLint>(names[1]));
  EXPECT_EQ(BoundOn(GL_TEXTURE0_ARB), -1);
  // Asks about unit 0, which the BoundOn call just above made active; the earlier check asked
  // about unit 1.
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(VertexArrayMeshGL, TwoMeshesEachDrawTheirOwnArrays) {
  VertexArrayData a = Data(3, 3, 3, 0), b = Data(3, 3, 3, 10);
  a.batches = b.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 0, 0)};
  VertexArrayMesh meshA, meshB;
  ASSERT_EQ(Load(meshA, Record(a)), kOk);
  ASSERT_EQ(Load(meshB, Record(b)), kOk);  // the arrays now point at B's
  // Loading B moved the shared client arrays, so A's marks appear only if Draw sets the pointers
  // again for its own mesh.
  EXPECT_EQ(DrawnMarks(DrawCaptured(meshA)), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(DrawnMarks(DrawCaptured(meshB)), (std::vector<float>{10, 11, 12}));
  EXPECT_EQ(DrawnMarks(DrawCaptured(meshA)), (std::vector<float>{0, 1, 2}));
}

// first + count must not exceed any of the three array lengths: 4 + 3 = 7 is past 6, and 3 + 3 = 6
// is past a unit-0 array of 4. With INT32_MAX the sum does not fit in 32 bits, so a plain int
// addition could not be trusted to catch it.
TEST_F(VertexArrayMeshGL, BatchesReachingPastAnyArrayAreNotDrawn) {
  struct Case {
    int nv, nt0, nt1;
    int32_t first, count;
  } const cases[] = {
      {6, 6, 6, 4, 3},          // past all three
      {5, 6, 6, 3, 3},          // past the vertices
      {6, 4, 6, 3, 3},          // past unit-0 coordinates
      {6, 6, 5, 3, 3},          // past unit-1 coordinates
      {6, 6, 6, -1, 3},         // before the start
      {6, 6, 6, 0, -3},         // negative count
      {6, 6, 6, INT32_MAX, 3},  // first + count beyond 32 bits
  };
  for (const Case& c : cases) {
    VertexArrayData d = Data(c.nv, c.nt0, c.nt1);
    // The valid second batch must still draw 0, 1, 2, so a bad batch is skipped without ending the
    // loop over batches.
    d.batches = {MakeBatch(GL_TRIANGLES, c.first, c.count, 0, 0),
                 MakeBatch(GL_TRIANGLES, 0, 3, 0, 0)};
    VertexArrayMesh mesh;
    ASSERT_EQ(Load(mesh, Record(d)), kOk);
    EXPECT_EQ(DrawnMarks(DrawCaptured(mesh)), (std::vector<float>{0, 1, 2}))
        << c.nv << " " << c.nt0 << " " << c.nt1 << " " << c.first << " " << c.count;
  }
}

TEST(VertexArrayMesh, RecordCutAnywhereIsRejected) {
  VertexArrayData d = Data(3, 3, 3);
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 0, 0)};
  d.points = {{1, 2, 3}};
  d.records16 = {{}};
  d.records36 = {{}};
  d.words = {1};
  d.bytes = {1, 2};
  const std::vector<uint8_t> bytes = Record(d);
  const long baseline = allocation::LiveBlocks();
  // Tries every proper prefix, from no bytes to one byte short, so the cut falls inside each
  // count, block and the final tag. Each mesh goes out of scope before the final count, so its
  // destructor must free whatever a partial load had allocated.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    VertexArrayMesh mesh;
    ASSERT_EQ(Load(mesh, cut), kFileRejected) << size;
  }
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

TEST(VertexArrayMesh, HugeByteCountIsRejectedBeforeAllocating) {
  std::vector<uint8_t> bytes = Record(Data(0, 0, 0));
  const uint32_t huge = 0xFFFFFFF0u;
  // With an empty byte block the record ends in a 4-byte count and a 4-byte tag, so the count
  // starts 8 bytes from the end. It then claims 4294967280 bytes where 4 remain.
  std::memcpy(&bytes[bytes.size() - 8], &huge, 4);  // s, just before the tag
  VertexArrayMesh mesh;
  allocation::FailAt(1000000, false);  // counts allocations, fails none
  EXPECT_EQ(Load(mesh, bytes), kFileRejected);
  // Empty blocks are allocated too, so eight calls precede the byte block; a ninth would mean its
  // size was used before being checked.
  EXPECT_EQ(allocation::CallsSinceArm(), 8);  // the eight counted blocks only
  allocation::Disarm();
}

TEST_F(VertexArrayMeshGL, EveryFailedAllocationGivesOutOfMemoryAndLeavesTheArrays) {
  VertexArrayData d = Data(3, 3, 3);
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 0, 0)};
  const std::vector<uint8_t> bytes = Record(d);
  static const float sentinel[9] = {};
  const long baseline = allocation::LiveBlocks();
  for (bool andAfter : {false, true}) {
    // Fails allocation 1, then 2, and so on, until a load finishes without reaching the fault.
    // That happens at n = 10, hence n - 1 = 9.
    for (long n = 1;; ++n) {
      // Set again before each load, so a failed load that had already moved the vertex array would
      // be noticed.
      glVertexPointer(3, GL_FLOAT, 12, sentinel);
      VertexArrayMesh mesh;
      allocation::FailAt(n, andAfter);
      const int status = Load(mesh, bytes);
      const bool hit = allocation::FaultHit();
      allocation::Disarm();
      if (!hit) {
        EXPECT_EQ(status, kOk);
        EXPECT_EQ(n - 1, 9);  // nine blocks, the empty ones too
        break;
      }
      EXPECT_EQ(status, kOutOfMemory) << n;
      EXPECT_EQ(VertexPointer(), sentinel) << n;
      // Called while the mesh is still in scope so the blocks can be counted here; the destructor
      // then runs on a mesh that is already destroyed.
      mesh.Destroy();
      EXPECT_EQ(allocation::LiveBlocks(), baseline) << n;
    }
  }
}

TEST_F(VertexArrayMeshGL, SceneFileCodeFourteenMakesAVertexArrayMesh) {
  Scene scene;
  SceneFileWriter file;
  VertexArrayData d = Data(3, 3, 3);
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 0, 0)};
  file.AddObject(ObjectKind::kVertexArrayMesh, Record(d));
  file.cameras.push_back(MakeCameraRecord(Vec3(1, 2, 3)));
  const std::vector<uint8_t> bytes = file.Bytes();
  ASSERT_EQ(scene.LoadSceneBytes("Board.ml", bytes.data(), bytes.size()), kOk);
  // The cast gives null if the loader made another type, so the assertion must come before the
  // fields are read.
  auto* mesh = dynamic_cast<VertexArrayMesh*>(scene.objects[0]);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->batchCount, 1u);
  EXPECT_EQ(scene.cameraCount, 1u);
  EXPECT_EQ(mesh->GetSortKey(), 0x20000);
  EXPECT_EQ(mesh->ContainsXZ(Vec3()), 0);
}
