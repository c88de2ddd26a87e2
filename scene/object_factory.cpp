/*
 * Keeps one constant table with a row per type code and answers every question about a kind by
 * scanning it. Look-ups by code go through KindOfCode and those by kind through KindInfoOf; both
 * return pointers into the table, which lasts as long as the program, so callers never free them.
 * Making or recording an object then goes through the function pointers in the row found.
 */
#include "scene/object_factory.h"

#include "core/allocation.h"
#include "objects/articulated_mesh.h"
#include "objects/backdrop.h"
#include "objects/fading_mesh.h"
#include "objects/fading_panel.h"
#include "objects/height_field.h"
#include "objects/light.h"
#include "objects/marker.h"
#include "objects/outlined_mesh.h"
#include "objects/point_list_set.h"
#include "objects/polygon_mesh.h"
#include "objects/translucent_backdrop.h"
#include "render/gl_recorder.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"

namespace {

// Gives every kind's constructor call the same signature, so that one function pointer type fits
// all rows.
template <class T>
SceneObject* Make() {
  return NewObject<T>();
}

template <class T>
void Record(SceneObject& object, const Camera& camera, GlRecorder& recorder) {
  // The cast is unchecked: the object must really be a T, so callers pick the row by the object's
  // own kind().
  static_cast<T&>(object).DrawSteps(recorder, camera);
}

// A row of a kind class T, read under its type code.
template <class T>
constexpr KindInfo Row(const char* name, KindSection section, RecordLayout record,
                       TextureSlotRule slots, const char* notExported = nullptr,
                       bool clamps = false) {
  // Kind and code both come from T::kKind, so a row cannot pair a class with another kind's code.
  return KindInfo{T::kKind, TypeCode(T::kKind), name,      section,    record, slots,
                  clamps,   &Make<T>,           &Record<T>, notExported};
}

// The code is a parameter because PlainLight has two rows. recordDraw stays null here, so test it
// before calling.
template <class T>
constexpr KindInfo LightRow(const char* name, uint32_t code = TypeCode(T::kKind)) {
  return KindInfo{T::kKind, code,     name,    KindSection::kLights, RecordLayout::kLight,
                  TextureSlotRule::kNoTextures, false, &Make<T>, nullptr, nullptr};
}

constexpr const char* kGrid =
    "height fields and wave surfaces are drawn from grids built at run time; not exported";

constexpr KindSection kObject = KindSection::kObjects;
constexpr TextureSlotRule kBase = TextureSlotRule::kAddsTextureBase;
constexpr TextureSlotRule kStored = TextureSlotRule::kAsStored;
constexpr TextureSlotRule kNone = TextureSlotRule::kNoTextures;

// Codes are not row indices: 10 and 15 have no row, so code 11 sits at index 10. PlainLight's row
// for code 8 must stay ahead of the one for code 9, since KindInfoOf returns the first match.
const KindInfo kRows[] = {
    Row<OutlinedMesh>("OutlinedMesh", kObject, RecordLayout::kMesh, kBase),
    Row<FadingMesh>("FadingMesh", kObject, RecordLayout::kMesh, kBase),
    Row<TranslucentBackdrop>("TranslucentBackdrop", kObject, RecordLayout::kMesh, kBase, nullptr,
                             true),
    Row<Backdrop>("Backdrop", kObject, RecordLayout::kMesh, kBase, nullptr, true),
    Row<HeightField>("HeightField", kObject, RecordLayout::kMesh, kBase, kGrid),
    Row<WaveSurface>("WaveSurface", kObject, RecordLayout::kMesh, kBase, kGrid),
    Row<FadingPanel>("FadingPanel", kObject, RecordLayout::kMesh, kBase),
    LightRow<PointLight>("PointLight"),
    LightRow<PlainLight>("PlainLight"),
    LightRow<PlainLight>("PlainLight", kPlainLightSecondCode),
    Row<Marker>("Marker", kObject, RecordLayout::kMarker, kNone),
    Row<PointListSet>("PointListSet", kObject, RecordLayout::kPointListSet, kNone),
    Row<OctreeMesh>("OctreeMesh", kObject, RecordLayout::kOctreeMesh, kStored),
    Row<VertexArrayMesh>("VertexArrayMesh", kObject, RecordLayout::kVertexArrayMesh, kStored,
                         "vertex-array meshes are not exported"),
    Row<PolygonMesh>("PolygonMesh", kObject, RecordLayout::kPolygonMesh, kBase),
    Row<ArticulatedMesh>("ArticulatedMesh", kObject, RecordLayout::kArticulatedMesh, kBase),
};

}  // namespace

const KindInfo* KindTable::begin() const {
  return kRows;
}
const KindInfo* KindTable::end() const {
  return kRows + sizeof kRows / sizeof kRows[0];
}

// Looks at every row, so the result does not depend on the table's order; with these rows it is
// 17.
uint32_t HighestTypeCode() {
  uint32_t highest = 0;
  for (const KindInfo& k : kKinds) highest = k.code > highest ? k.code : highest;
  return highest;
}

const KindInfo* KindOfCode(uint32_t code) {
  for (const KindInfo& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

const KindInfo* KindInfoOf(ObjectKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

SceneObject* CreateObjectOfKind(uint32_t code) {
  const KindInfo* k = KindOfCode(code);
  // The section is tested before anything is made, so a light's code such as 7 gives null here,
  // just as an unknown code does.
  return k && k->section == KindSection::kObjects ? k->create() : nullptr;
}

SceneObject* CreateLightOfKind(uint32_t code) {
  const KindInfo* k = KindOfCode(code);
  return k && k->section == KindSection::kLights ? k->create() : nullptr;
}

const char* KindName(uint32_t code) {
  const KindInfo* k = KindOfCode(code);
  return k ? k->name : nullptr;
}

// Unlike the overload for codes, this never returns null, so the result can be printed directly.
const char* KindName(ObjectKind kind) {
  const KindInfo* k = KindInfoOf(kind);
  return k ? k->name : "other";
}

// An unknown code gives the same answer as a marker or a light, so this cannot be used to test
// whether a code is valid.
TextureSlotRule TextureSlotRuleOf(uint32_t code) {
  const KindInfo* k = KindOfCode(code);
  return k ? k->slotRule : TextureSlotRule::kNoTextures;
}

TextureSlotRule TextureSlotRuleOf(ObjectKind kind) {
  const KindInfo* k = KindInfoOf(kind);
  return k ? k->slotRule : TextureSlotRule::kNoTextures;
}
