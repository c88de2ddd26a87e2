// Scene files holding the backdrops, the fading panel, the point-list set and
// the polygon and articulated meshes, made with the scene-file writer and
// loaded through the scene.
#include <memory>
#include <typeinfo>

#include "core/allocation.h"
#include "objects/articulated_mesh.h"
#include "objects/backdrop.h"
#include "objects/fading_panel.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "objects/translucent_backdrop.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/kind_helpers.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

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
  ObjectKind kind;
  const char* name;
  int drawnPrimitives;  // in the file below, with the eye at the origin
};
const Kind kKinds[] = {
    {ObjectKind::kTranslucentBackdrop, "TranslucentBackdrop", 1},
    {ObjectKind::kBackdrop, "Backdrop", 1},
    {ObjectKind::kFadingPanel, "FadingPanel", 1},
    {ObjectKind::kPointListSet, "PointListSet", 0},
    {ObjectKind::kPolygonMesh, "PolygonMesh", 1},
    {ObjectKind::kArticulatedMesh, "ArticulatedMesh", 1},
};

void AddKind(SceneFileWriter& file, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kPointListSet:
      AddPointListSet(file, "Points", {1, 2, 3}, {{{1, 1, 1}}, {}, {{2, 2, 2}}});
      break;
    case ObjectKind::kPolygonMesh: AddPolygonMesh(file, Triangle("Polygon"), PolygonFaces()); break;
    case ObjectKind::kArticulatedMesh:
      AddArticulatedMesh(file, Triangle("Rig"), PolygonFaces(), Nodes());
      break;
    default: file.AddMesh(kind, Triangle("Mesh")); break;
  }
}

std::vector<uint8_t> FileOf(const std::vector<ObjectKind>& kinds) {
  SceneFileWriter file;
  for (ObjectKind kind : kinds) AddKind(file, kind);
  file.cameras = {MakeCameraRecord({0, 0, 0})};
  return file.Bytes();
}

std::vector<uint8_t> RecordOf(ObjectKind kind) {
  SceneFileWriter file;
  AddKind(file, kind);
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
  std::vector<ObjectKind> kinds;
  int expectedPrimitives = 0;
  for (const Kind& k : kKinds) {
    kinds.push_back(k.kind);
    expectedPrimitives += k.drawnPrimitives;
  }
  const std::vector<uint8_t> bytes = FileOf(kinds);
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()}) {
    SCOPED_TRACE(profile->name);
    SetActiveProfile(*profile);
    FreshScene();
    ASSERT_EQ(g_scene->LoadSceneBytes("Test.ml", bytes.data(), bytes.size()), kOk);
    ASSERT_EQ(g_scene->objectCount, std::size(kKinds));
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
      ASSERT_NE(g_scene->objects[i], nullptr);
      ObjectPtr expected(CreateObjectOfKind(TypeCode(kKinds[i].kind)));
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
    const std::vector<uint8_t> bytes = FileOf({k.kind});
    const std::size_t objectsEnd = 8 + RecordOf(k.kind).size();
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
    ObjectKind kind;
    std::size_t countAt;
    long arraysBefore;  // vertices, normals, tex coords (+ posed vertices, faces)
  } cases[] = {{ObjectKind::kPolygonMesh, faceCountAt, 3},
               {ObjectKind::kArticulatedMesh, faceCountAt, 4},
               {ObjectKind::kArticulatedMesh, nodeCountAt, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countAt);
    std::vector<uint8_t> record = RecordOf(c.kind);
    for (int i = 0; i < 4; ++i) record[c.countAt + i] = 0xFF;
    ObjectPtr object(CreateObjectOfKind(TypeCode(c.kind)));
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
    const std::vector<uint8_t> record = RecordOf(k.kind);
    for (bool andAfter : {false, true}) {
      long n = 1;
      for (;; ++n) {
        const long baseline = allocation::LiveBlocks();
        SceneObject* object = CreateObjectOfKind(TypeCode(k.kind));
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
