// Which kinds add their scene file's texture base to the slots their faces
// store and which use them as stored: each kind's record, stored with slot 2,
// is loaded from a file whose texture base is 5, and the slot the loaded
// object holds is read back. The table below is the rule written out by
// hand; the engine's loaders and TextureSlotRuleOf must both agree with it.
#include <memory>

#include "objects/articulated_mesh.h"
#include "objects/mesh_object.h"
#include "objects/polygon_mesh.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "writer/scene_writer.h"

namespace {

// Stored slot and base differ and neither is zero, so the possible outcomes stay apart: 2 means
// used as stored, 7 means the base was added, and 5 would mean the stored slot was lost.
constexpr int32_t kStored = 2;
constexpr int kBase = 5;

// loadedSlot is written out next to rule instead of being worked out from it, so a wrong loader
// and a wrong TextureSlotRuleOf each fail on their own check.
struct Case {
  ObjectKind kind;
  int32_t loadedSlot;  // what the loaded object holds
  TextureSlotRule rule;
};

// A kind added here also needs a record that FileWith can write and a class that LoadedSlot can
// read; the test loop does nothing kind by kind itself.
const Case kCases[] = {
    {ObjectKind::kOutlinedMesh, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kFadingMesh, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kTranslucentBackdrop, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kBackdrop, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kHeightField, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kWaveSurface, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kFadingPanel, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kOctreeMesh, kStored, TextureSlotRule::kAsStored},
    {ObjectKind::kVertexArrayMesh, kStored, TextureSlotRule::kAsStored},
    {ObjectKind::kPolygonMesh, kStored + kBase, TextureSlotRule::kAddsTextureBase},
    {ObjectKind::kArticulatedMesh, kStored + kBase, TextureSlotRule::kAddsTextureBase},
};

// The smallest mesh that loads: three corners, three texture coordinates and one face whose
// indices 0 to 2 all lie inside those lists. The face carries kStored, the value followed through
// the loader.
MeshData Triangle() {
  MeshData m;
  m.name = "t";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, kStored)};
  return m;
}

// Builds a whole scene file in memory with a single object and no textures added, so loading it
// leaves the base where the previous file put it. Kinds with a record layout of their own get a
// case; the others share the plain mesh record.
std::vector<uint8_t> FileWith(ObjectKind kind) {
  SceneFileWriter file;
  const std::vector<PolygonFace> polygon = {MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, kStored)};
  switch (kind) {
    case ObjectKind::kOctreeMesh: {
      OctreeMeshData o;
      o.name = "t";
      o.vertices = Triangle().vertices;
      o.texCoords = Triangle().texCoords;
      o.root.faces = Triangle().faces;
      ByteWriter w;
      WriteOctreeRecord(w, o);
      file.AddObject(ObjectKind::kOctreeMesh, w.bytes);
      break;
    }
    case ObjectKind::kVertexArrayMesh: {
      VertexArrayData v;
      v.name = "t";
      v.vertices = Triangle().vertices;
      v.texCoords0 = v.texCoords1 = Triangle().texCoords;
      // Both slots of the batch are stored as 2; LoadedSlot reads back the first.
      v.batches = {MakeBatch(4, 0, 3, kStored, kStored)};
      ByteWriter w;
      WriteVertexArrayRecord(w, v);
      file.AddObject(ObjectKind::kVertexArrayMesh, w.bytes);
      break;
    }
    case ObjectKind::kPolygonMesh: AddPolygonMesh(file, Triangle(), polygon); break;
    case ObjectKind::kArticulatedMesh:
      AddArticulatedMesh(
          file, Triangle(), polygon,
          {MakeMeshNode(MeshNode::kPush | MeshNode::kPose | MeshNode::kPop, 0, 3, Mat4(0, 0, 0))});
      break;
    // A kind with a different record layout must not fall through to here, or its loader would be
    // given plain mesh bytes.
    default: file.AddMesh(kind, Triangle()); break;
  }
  return file.Bytes();
}

// Reads the slot of the first face or batch, so the object must hold at least one. MeshObject is
// asked last: an object whose class derived from it would otherwise answer from the plain face
// list instead of its own.
int32_t LoadedSlot(const SceneObject& o) {
  if (auto* p = dynamic_cast<const PolygonMesh*>(&o)) return p->polygonFaces[0].textureSlot;
  if (auto* a = dynamic_cast<const ArticulatedMesh*>(&o)) return a->polygonFaces[0].textureSlot;
  if (auto* t = dynamic_cast<const OctreeMesh*>(&o)) return t->root->faces[0].textureSlot;
  if (auto* v = dynamic_cast<const VertexArrayMesh*>(&o)) return v->batches[0].textureSlot0;
  if (auto* m = dynamic_cast<const MeshObject*>(&o)) return m->faces[0].textureSlot;
  ADD_FAILURE() << "no faces to read";
  // No row expects -100, so the comparison in the test fails too, after the failure recorded
  // above.
  return -100;
}

class TextureSlotRuleGL : public GLTest {};

TEST_F(TextureSlotRuleGL, EachKindAddsTheTextureBaseOrUsesItsSlotsAsStored) {
  for (const Case& c : kCases) {
    // A new scene for each kind keeps the base at 5 and the object under test at objects[0].
    Scene scene;
    SceneFileWriter textures;  // five textures of its own: the next file's base is 5
    for (int i = 0; i < kBase; ++i) {
      TextureData t;
      t.width = t.height = 1;
      t.pixels = {1, 2, 3};
      textures.textures.push_back(t);
    }
    const std::vector<uint8_t> first = textures.Bytes(), second = FileWith(c.kind);
    // This load has to come first: its five textures fill slots 0 to 4, so the second file, under
    // a path not seen before, starts at slot 5.
    ASSERT_EQ(scene.LoadSceneBytes("first.ml", first.data(), first.size()), 0);
    ASSERT_EQ(scene.textureCount, static_cast<uint32_t>(kBase));
    ASSERT_EQ(scene.LoadSceneBytes("second.ml", second.data(), second.size()), 0)
        << KindName(c.kind);
    ASSERT_EQ(scene.objectCount, 1u);
    EXPECT_EQ(LoadedSlot(*scene.objects[0]), c.loadedSlot) << KindName(c.kind);
    EXPECT_EQ(TextureSlotRuleOf(c.kind), c.rule) << KindName(c.kind);
  }
  // These kinds have no face whose slot could be read back, so just the answer of
  // TextureSlotRuleOf is checked.
  for (ObjectKind kind : {ObjectKind::kPointLight, ObjectKind::kPlainLight, ObjectKind::kMarker,
                          ObjectKind::kPointListSet})
    EXPECT_EQ(TextureSlotRuleOf(kind), TextureSlotRule::kNoTextures) << KindName(kind);
  EXPECT_EQ(TextureSlotRuleOf(kPlainLightSecondCode), TextureSlotRule::kNoTextures);
}

}  // namespace
