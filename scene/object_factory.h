// The object kinds a scene file names, and one table of what each kind is:
// its type code and class name, the section of the file it belongs to, the
// layout of its record, how its faces name textures, the function that
// makes one and the one that records what it draws for the tools. The
// loader, the scene-file writer, the tools and the tests all read the kinds
// from here; no other place spells a type code as a number.
#pragma once

#include <cstdint>
#include <type_traits>

class Camera;
class GlRecorder;
class SceneObject;

// Each kind by name; the value is the type code the file stores for it.
enum class ObjectKind : uint32_t {
  kOutlinedMesh = 0,
  kFadingMesh = 1,
  kTranslucentBackdrop = 2,
  kBackdrop = 3,
  kHeightField = 4,
  kWaveSurface = 5,
  kFadingPanel = 6,
  kPointLight = 7,
  kPlainLight = 8,
  kMarker = 11,
  kPointListSet = 12,
  kOctreeMesh = 13,
  kVertexArrayMesh = 14,
  kPolygonMesh = 16,
  kArticulatedMesh = 17,
  // An object that was not made from a type code (a mesh built in code).
  kNone = 0xFFFFFFFFu,
};

// Code 9 names the plain light too: a second code of the same kind, which
// behaves as code 8 in everything.
constexpr uint32_t kPlainLightSecondCode = 9;

// The type code the writer stores for a kind (kPlainLight: 8).
constexpr uint32_t TypeCode(ObjectKind kind) {
  return static_cast<uint32_t>(kind);
}

// Where a code is valid: among the objects of a file, or in its light section.
enum class KindSection : uint8_t { kObjects, kLights };

// The record that follows the type code.
enum class RecordLayout : uint8_t {
  kMesh,             // the mesh record (MeshObject::Load)
  kPolygonMesh,      // the mesh record with 56-byte polygon faces
  kArticulatedMesh,  // the polygon-mesh record with a node section
  kMarker,           // 140 bytes: name and position
  kPointListSet,
  kOctreeMesh,
  kVertexArrayMesh,
  kLight,  // 192 bytes
};

// How the faces of a kind name their textures. Mesh-record kinds, polygon
// and articulated meshes store slots relative to their scene file's texture
// base and their Load adds the base; octree and vertex-array meshes use the
// slots as stored (absolute slots of the whole table), so they show the right
// images only while every file before them takes as many slots as when they
// were written. Markers, point lists and lights name no texture.
enum class TextureSlotRule { kNoTextures, kAddsTextureBase, kAsStored };

struct KindInfo {
  ObjectKind kind;
  uint32_t code;
  const char* name;  // the class name
  KindSection section;
  RecordLayout record;
  TextureSlotRule slotRule;
  // As the last object of its file, the file's own textures are loaded with
  // clamped wrapping (the camera-following backdrops).
  bool clampsFileTextures;
  // A new object of the kind, or null when it cannot be allocated.
  SceneObject* (*create)();
  // The kind's draw steps sent to a recorder (render/gl_recorder.h), as the
  // scene would draw the object from `camera`; null for the lights, which
  // the scene does not draw.
  void (*recordDraw)(SceneObject& object, const Camera& camera, GlRecorder& recorder);
  // Why the exporters leave the kind's geometry out; null when they write it.
  const char* notExported;
};

// The table, one row per type code in code order (code 9 has a row of its
// own that names the plain light).
struct KindTable {
  const KindInfo* begin() const;
  const KindInfo* end() const;
};
constexpr KindTable kKinds{};

// The largest type code that names a kind.
uint32_t HighestTypeCode();

// The row of a type code; null when the code names no kind.
const KindInfo* KindOfCode(uint32_t code);
// The row of a kind (its first code's); null for kNone.
const KindInfo* KindInfoOf(ObjectKind kind);

// A new object of the kind that `code` names, or null when the code names no
// object kind or the object cannot be allocated (both end a load with
// kOutOfMemory).
SceneObject* CreateObjectOfKind(uint32_t code);

// A new light for the light-section codes; null otherwise.
SceneObject* CreateLightOfKind(uint32_t code);

// The kind's class name for a code, or null when the code names no kind.
const char* KindName(uint32_t code);
// The class name of a kind; "other" for kNone.
const char* KindName(ObjectKind kind);

// The rule for an object type code (kNoTextures for a code that names no kind).
TextureSlotRule TextureSlotRuleOf(uint32_t code);
TextureSlotRule TextureSlotRuleOf(ObjectKind kind);

// `object` as the kind class T (which names its kind as T::kKind), or null
// when it is an object of another kind.
template <class T, class Object>
auto KindCast(Object* object) -> std::conditional_t<std::is_const_v<Object>, const T*, T*> {
  using Result = std::conditional_t<std::is_const_v<Object>, const T*, T*>;
  return object && object->kind() == T::kKind ? static_cast<Result>(object) : nullptr;
}
