// Scene files holding the backdrops, the fading panel, the point-list set and
// the polygon and articulated meshes, made with the scene-file writer and
// loaded through the scene.
#include <memory>
#include <typeinfo>

#include "objects/articulated_mesh.h"
#include "objects/backdrop.h"
#include "objects/fading_panel.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "objects/translucent_backdrop.h"
#include "scene/allocation.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "scene/scene_writer.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "venues/venue_profile.h"

namespace {

// Objects from the factory live in blocks of the allocation module.
struct ObjectDeleter {
  void operator()(SceneObject* object) const { DeleteObject(object); }
};
using ObjectPtr = std::unique_ptr<SceneObject, ObjectDeleter>;

// A small front-facing triangle with keyframes, so that every array of the
// mesh record is present.
MeshData Triangle(const char* name) {
  MeshData m;
  m.name = name;
  m.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  m.keyframes = {Keyframe(), Keyframe()};
  return m;
}

std::vector<PolygonFace> PolygonFaces() {
  PolygonFace f = MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 0);
  f.twoSided = 1;
  return {f};
}

std::vector<MeshNode> Nodes() {
  return {MakeMeshNode(MeshNode::kPush | MeshNode::kPose, 0, 2, Mat4(1, 0, 0)),
          MakeMeshNode(MeshNode::kPose | MeshNode::kPop, 2, 1, Mat4(0, 1, 0))};
}

struct Kind {
  uint32_t code;
  const char* name;
  int drawnPrimitives;  // in the file below, with the eye at the origin
};
const Kind kKinds[] = {
    {2, "TranslucentBackdrop", 1}, {3, "Backdrop", 1},     {6, "FadingPanel", 1},
    {12, "PointListSet", 0},       {16, "PolygonMesh", 1}, {17, "ArticulatedMesh", 1},
};

void AddKind(SceneFileWriter& file, uint32_t code) {
  switch (code) {
    case 12: AddPointListSet(file, "Points", {1, 2, 3}, {{{1, 1, 1}}, {}, {{2, 2, 2}}}); break;
    case 16: AddPolygonMesh(file, Triangle("Polygon"), PolygonFaces()); break;
    case 17: AddArticulatedMesh(file, Triangle("Rig"), PolygonFaces(), Nodes()); break;
    default: file.AddMesh(code, Triangle("Mesh")); break;
  }
}

std::vector<uint8_t> FileOf(const std::vector<uint32_t>& codes) {
  SceneFileWriter file;
  for (uint32_t code : codes) AddKind(file, code);
  file.cameras = {MakeCameraRecord({0, 0, 0})};
  return file.Bytes();
}

std::vector<uint8_t> RecordOf(uint32_t code) {
  SceneFileWriter file;
  AddKind(file, code);
  return std::vector<uint8_t>(file.objectBytes.bytes.begin() + 4, file.objectBytes.bytes.end());
}

class KindRecordsGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    UseEyeSpaceProjection();
  }
  void TearDown() override {
    allocation::Disarm();
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }
  void FreshScene() {
    delete g_scene;
    g_scene = new Scene();
  }
};

TEST_F(KindRecordsGL, FileWithEveryKindLoadsAndDrawsUnderBothProfiles) {
  std::vector<uint32_t> codes;
  int expectedPrimitives = 0;
  for (const Kind& k : kKinds) {
    codes.push_back(k.code);
    expectedPrimitives += k.drawnPrimitives;
  }
  const std::vector<uint8_t> bytes = FileOf(codes);
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SCOPED_TRACE(profile->name);
    SetActiveProfile(*profile);
    FreshScene();
    ASSERT_EQ(g_scene->LoadSceneBytes("Test.ml", bytes.data(), bytes.size()), kOk);
    ASSERT_EQ(g_scene->objectCount, std::size(kKinds));
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
      ASSERT_NE(g_scene->objects[i], nullptr);
      ObjectPtr expected(CreateObjectOfKind(kKinds[i].code));
      EXPECT_EQ(typeid(*g_scene->objects[i]), typeid(*expected)) << kKinds[i].name;
    }
    EXPECT_EQ(g_scene->cameraCount, 1u);
    const auto prims = Feedback([] { g_scene->Draw(); });
    EXPECT_EQ(prims.size(), static_cast<std::size_t>(expectedPrimitives));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// Every cut inside a record: the cursor refuses, the load ends with
// kFileRejected, the broken object is dropped and nothing leaks.
TEST_F(KindRecordsGL, RecordsCutShortAreRejected) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::vector<uint8_t> bytes = FileOf({k.code});
    const std::size_t objectsEnd = 8 + RecordOf(k.code).size();
    const long baseline = allocation::LiveBlocks();
    for (std::size_t cut = 8; cut < objectsEnd; ++cut) {
      ASSERT_EQ(g_scene->LoadSceneBytes("Test.ml", bytes.data(), cut), kFileRejected) << cut;
      ASSERT_EQ(g_scene->objects[0], nullptr) << cut;
      ASSERT_EQ(allocation::LiveBlocks(), baseline) << cut;
    }
  }
}

// Counts far beyond the bytes are refused before anything is allocated for
// them: only the arrays before the count are attempted.
TEST_F(KindRecordsGL, HugeCountsAreRefusedBeforeAllocating) {
  ByteWriter geometry;  // the record up to the face count
  WriteMeshHead(geometry, Triangle("Polygon"));
  WriteMeshGeometry(geometry, Triangle("Polygon"));
  const std::size_t faceCountAt = geometry.bytes.size();
  const std::size_t nodeCountAt = faceCountAt + 4 + 56 * PolygonFaces().size();
  struct Case {
    uint32_t code;
    std::size_t countAt;
    long arraysBefore;  // vertices, normals, tex coords (+ posed vertices, faces)
  } cases[] = {{16, faceCountAt, 3}, {17, faceCountAt, 4}, {17, nodeCountAt, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countAt);
    std::vector<uint8_t> record = RecordOf(c.code);
    for (int i = 0; i < 4; ++i) record[c.countAt + i] = 0xFF;
    ObjectPtr object(CreateObjectOfKind(c.code));
    allocation::FailAt(1000000, false);  // armed far away: only counts the attempts
    EXPECT_EQ(LoadRecord(*object, record).status, kFileRejected);
    EXPECT_EQ(allocation::CallsSinceArm(), c.arraysBefore);
    allocation::Disarm();
  }
}

// Make each allocation of a kind's Load fail in turn (alone, and with every
// one after it): the status is kOutOfMemory and deleting the object gives
// back every block.
TEST_F(KindRecordsGL, EachFailedAllocationOfALoadIsReportedAndReleased) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::vector<uint8_t> record = RecordOf(k.code);
    for (bool andAfter : {false, true}) {
      long n = 1;
      for (;; ++n) {
        const long baseline = allocation::LiveBlocks();
        SceneObject* object = CreateObjectOfKind(k.code);
        ASSERT_NE(object, nullptr);
        allocation::FailAt(n, andAfter);
        const int status = LoadRecord(*object, record).status;
        const bool hit = allocation::FaultHit();
        allocation::Disarm();
        DeleteObject(object);
        EXPECT_EQ(allocation::LiveBlocks(), baseline) << n;
        if (!hit) {
          EXPECT_EQ(status, kOk);
          break;
        }
        EXPECT_EQ(status, kOutOfMemory) << n;
      }
      EXPECT_GT(n, 1) << "no allocation was exercised";
    }
  }
}

}  // namespace
