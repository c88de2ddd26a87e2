/*
 * Loads scene files built in memory through Scene::LoadSceneBytes and checks the status, the
 * counts and the object, light and camera slots they leave in g_scene. SceneFileWriter builds the
 * well-formed files; ByteWriter puts together the ones it would not produce. Counts and slots are
 * checked apart, because a slot can still hold a light or camera that the count no longer covers.
 * Two tests pass a single record to MeshObject::Load instead, where an empty cursor afterwards
 * proves that the whole record was read.
 */
#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "objects/light.h"
#include "objects/marker.h"
#include "objects/mesh_object.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "writer/scene_writer.h"

namespace {

// One face whose three corners use vertices, normals and texture coordinates 0 to 2. The prefix
// test relies on that single face: a mesh with any other face count was not loaded whole.
MeshData Triangle(const std::string& name, int32_t slot = 0) {
  MeshData m;
  m.name = name;
  m.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  m.normals = {Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, 1)};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, slot)};
  return m;
}

class SceneFileLoader : public GLTest {
 protected:
  int Load(const std::vector<uint8_t>& bytes, const char* path = "test.ml") {
    return g_scene->LoadSceneBytes(path, bytes.data(), bytes.size());
  }
  void SetUp() override {
    GLTest::SetUp();
    baseline = allocation::LiveBlocks();
  }
  long baseline = 0;
};

}  // namespace

// Sixteen zero bytes are four counts of zero: objects, textures, lights, cameras. The light and
// camera counts start at 3 and 2 to show that a load overwrites them even when its sections are
// empty.
TEST_F(SceneFileLoader, SixteenZeroBytesLoadNothing) {
  g_scene->lightCount = 3;
  g_scene->cameraCount = 2;
  EXPECT_EQ(Load(std::vector<uint8_t>(16, 0)), kOk);
  EXPECT_EQ(g_scene->objectCount, 0u);
  EXPECT_EQ(g_scene->lightCount, 0u);
  EXPECT_EQ(g_scene->cameraCount, 0u);
}

// 160 bytes are the four section counts (16), the object's type code (4) and the marker record
// (140).
TEST_F(SceneFileLoader, MarkerFileIs160Bytes) {
  SceneFileWriter w;
  w.AddMarker("centre", Vec3(1, 2, 3));
  const std::vector<uint8_t> bytes = w.Bytes();
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_EQ(Load(bytes), kOk);
  ASSERT_EQ(g_scene->objectCount, 1u);
  auto* m = dynamic_cast<Marker*>(g_scene->objects[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "centre");
  EXPECT_EQ(m->position.z, 3);
}

// A light's code in the object section ends the load with kOutOfMemory, although no allocation is
// made to fail here. The object is counted but its slot stays null, so code walking the objects
// must expect null below objectCount. The light section is never reached, which is why lightCount
// keeps its 1.
TEST_F(SceneFileLoader, LightCodeAsObjectReservesAnEmptySlot) {
  g_scene->lightCount = 1;
  ByteWriter w;
  w.U32(1);
  w.U32(kPlainLightSecondCode);
  w.Put(MakeLightRecord("lamp", Vec3()));
  w.U32(0);
  w.U32(0);
  w.U32(0);
  EXPECT_EQ(Load(w.bytes), kOutOfMemory);
  EXPECT_EQ(g_scene->objectCount, 1u);
  EXPECT_EQ(g_scene->objects[0], nullptr);
  EXPECT_EQ(g_scene->lightCount, 1u);
  // The empty slot is reused by the next file.
  SceneFileWriter next;
  next.AddMarker("m", Vec3());
  EXPECT_EQ(Load(next.Bytes()), kOk);
  EXPECT_EQ(g_scene->objectCount, 1u);
  EXPECT_NE(g_scene->objects[0], nullptr);
}

// The 1024th marker is refused although slot 1023 is still null: the search for a free slot does
// not hand out that last one.
TEST_F(SceneFileLoader, AtMost1023ObjectsAreAppended) {
  SceneFileWriter w;
  for (int i = 0; i < 1024; ++i) w.AddMarker("m", Vec3());
  EXPECT_EQ(Load(w.Bytes()), kOutOfMemory);
  EXPECT_EQ(g_scene->objectCount, 1023u);
  EXPECT_EQ(g_scene->objects[1023], nullptr);
  EXPECT_EQ(g_scene->FindFreeObjectSlot(), kNoSlot);
}

TEST_F(SceneFileLoader, MeshRecordLengthAndTextureBase) {
  MeshData m = Triangle("tri", 2);
  m.vertices.resize(1);
  m.normals.resize(1);
  m.texCoords.resize(1);
  // With the arrays cut to one entry, each corner has to use index 0. Texture slot 2 plus the base
  // 5 given to Load makes the 7 expected below.
  m.faces[0] = MakeFace(0, 0, 0, 0, 0, 0, 2);
  ByteWriter w;
  WriteMeshRecord(w, m);
  ASSERT_EQ(w.bytes.size(), 292u);
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  MeshObject mesh;
  EXPECT_EQ(mesh.Load(cursor, 5), kOk);
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_EQ(mesh.faces[0].textureSlot, 7);
}

TEST_F(SceneFileLoader, NormalsFollowTheVertexCount) {
  MeshData m = Triangle("tri");
  // The stored count says 0 but the record still carries three normals. The loader has to read one
  // for each vertex; trusting the count would leave bytes in the cursor and misplace whatever
  // follows.
  m.normalCount = 0;
  ByteWriter w;
  WriteMeshRecord(w, m);
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  MeshObject mesh;
  EXPECT_EQ(mesh.Load(cursor, 0), kOk);
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_EQ(mesh.normalCount, 0u);
  EXPECT_EQ(mesh.normals[2].z, 1);
}

// The second file's two lights take slots 0 and 1 and lower the count to 2, while the first file's
// third light stays in slot 2. With no cameras in the second file the count drops to 0, yet camera
// 0 remains.
TEST_F(SceneFileLoader, LaterFilesReplaceLightsAndCameras) {
  SceneFileWriter first;
  for (int i = 0; i < 3; ++i)
    first.lights.push_back(
        {TypeCode(ObjectKind::kPointLight), MakeLightRecord("l", Vec3(i, 0, 0))});
  first.cameras.push_back(MakeCameraRecord(Vec3(1, 1, 1)));
  EXPECT_EQ(Load(first.Bytes(), "a.ml"), kOk);
  EXPECT_EQ(g_scene->lightCount, 3u);
  SceneFileWriter second;
  for (int i = 0; i < 2; ++i)
    second.lights.push_back({TypeCode(ObjectKind::kPlainLight), MakeLightRecord("p", Vec3())});
  EXPECT_EQ(Load(second.Bytes(), "b.ml"), kOk);
  EXPECT_EQ(g_scene->lightCount, 2u);
  EXPECT_NE(dynamic_cast<PlainLight*>(g_scene->lights[0]), nullptr);
  EXPECT_NE(dynamic_cast<PointLight*>(g_scene->lights[2]), nullptr);  // kept, not visited
  EXPECT_EQ(g_scene->cameraCount, 0u);
  ASSERT_NE(g_scene->cameras[0], nullptr);  // stays and keeps serving
  EXPECT_EQ(g_scene->cameras[0]->eye.x, 1);
}

// The two values differ, so reading the colours in the wrong order would swap 0.25 and 0.75 and
// fail.
TEST_F(SceneFileLoader, LightRecordReadsDiffuseBeforeAmbient) {
  LightRecord r = MakeLightRecord("lamp", Vec3(1, 2, 3));
  r.diffuse[0] = 0.25f;
  r.ambient[0] = 0.75f;
  SceneFileWriter w;
  w.lights.push_back({TypeCode(ObjectKind::kPointLight), r});
  ASSERT_EQ(Load(w.Bytes()), kOk);
  auto* light = dynamic_cast<Light*>(g_scene->lights[0]);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->diffuse[0], 0.25f);
  EXPECT_EQ(light->ambient[0], 0.75f);
  Sphere s;
  light->GetBoundingSphere(s);
  EXPECT_EQ(s.radius, 1.0f);
  Vec3 p;
  light->GetPosition(p);
  EXPECT_EQ(p.z, 3);
}

// Of 20 lights the first 16 are kept, and of 10 cameras the first 8, so slot 7 holds the camera
// with x = 7. The surplus records must still be consumed, or the camera count would be read from
// the middle of a light.
TEST_F(SceneFileLoader, SectionsBeyondTheTablesAreReadPastNotStored) {
  SceneFileWriter w;
  for (int i = 0; i < 20; ++i)
    w.lights.push_back({TypeCode(ObjectKind::kPlainLight), MakeLightRecord("l", Vec3())});
  for (int i = 0; i < 10; ++i) w.cameras.push_back(MakeCameraRecord(Vec3(i, 0, 0)));
  std::vector<uint8_t> bytes = w.Bytes();
  EXPECT_EQ(Load(bytes), kOk);
  EXPECT_EQ(g_scene->lightCount, 16u);
  EXPECT_EQ(g_scene->cameraCount, 8u);
  EXPECT_EQ(g_scene->cameras[7]->eye.x, 7);
  g_scene->Update();  // visits only the table
}

TEST_F(SceneFileLoader, UnknownLightCodeKeepsTheSlot) {
  SceneFileWriter w;
  w.lights.push_back({TypeCode(ObjectKind::kPlainLight), MakeLightRecord("a", Vec3())});
  ASSERT_EQ(Load(w.Bytes(), "a.ml"), kOk);
  SceneObject* kept = g_scene->lights[0];
  ByteWriter b;
  b.U32(0);  // no objects
  b.U32(0);  // no textures
  b.U32(1);  // one light entry with a code that names no light
  // No record follows this code, so the next word has to be taken as the camera count.
  b.U32(TypeCode(ObjectKind::kBackdrop));
  b.U32(0);  // no cameras
  EXPECT_EQ(Load(b.bytes, "b.ml"), kOk);
  EXPECT_EQ(g_scene->lights[0], kept);
  EXPECT_EQ(g_scene->lightCount, 1u);
}

// Every prefix of a file holding each kind of object and section ends the
// load with a status and never reads past its end (ASan builds check the
// reads); complete objects before the cut stay, the cut one is dropped.
TEST_F(SceneFileLoader, EveryPrefixOfAValidFileIsHandled) {
  SceneFileWriter w;
  w.AddMesh(ObjectKind::kOutlinedMesh, Triangle("outlined"));
  w.AddMesh(ObjectKind::kFadingMesh, Triangle("fading"));
  w.AddMarker("marker", Vec3(1, 2, 3));
  w.lights.push_back({TypeCode(ObjectKind::kPointLight), MakeLightRecord("lamp", Vec3())});
  w.cameras.push_back(MakeCameraRecord(Vec3(0, 5, 0)));
  const std::vector<uint8_t> full = w.Bytes();
  for (size_t n = 0; n < full.size(); ++n) {
    // A fresh scene for each prefix, so that objects from the previous one are not counted.
    delete g_scene;
    g_scene = new Scene();
    // An exact-size copy, so that any over-read lands outside the block.
    std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<long>(n));
    const int status = Load(prefix);
    EXPECT_EQ(status, kFileRejected) << "prefix " << n;
    for (uint32_t i = 0; i < g_scene->objectCount; ++i) {
      // The cast gives null for markers and for empty slots, which are passed over.
      if (auto* mesh = dynamic_cast<MeshObject*>(g_scene->objects[i])) {
        EXPECT_EQ(mesh->faceCount, 1u) << "a broken mesh was kept at prefix " << n;
      }
    }
  }
  delete g_scene;
  g_scene = new Scene();
  EXPECT_EQ(Load(full), kOk);
  EXPECT_EQ(g_scene->objectCount, 3u);
}

TEST_F(SceneFileLoader, HugeCountsCostNothing) {
  ByteWriter w;
  w.U32(1);
  w.U32(1);
  WriteMeshHead(w, Triangle("x"));
  // The file ends here, so the count has to be rejected against the bytes that remain, with no
  // block left behind and the object slot empty.
  w.U32(0xFFFFFFFFu);  // vertex count
  const long before = allocation::LiveBlocks();
  EXPECT_EQ(Load(w.bytes), kFileRejected);
  EXPECT_EQ(allocation::LiveBlocks(), before);
  EXPECT_EQ(g_scene->objects[0], nullptr);
}
