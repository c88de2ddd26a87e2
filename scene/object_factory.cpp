#include "scene/object_factory.h"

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
#include "scene/allocation.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "surfaces/wave_surface.h"

namespace {

template <class T>
SceneObject* Make() {
  return NewObject<T>();
}

// A row of a kind class T, read under its type code.
template <class T>
constexpr KindInfo Row(const char* name, KindSection section, RecordLayout record,
                       TextureSlotRule slots, bool clamps = false,
                       uint32_t code = TypeCode(T::kKind)) {
  return KindInfo{T::kKind, code, name, section, record, slots, clamps, &Make<T>};
}

constexpr KindSection kObject = KindSection::kObjects;
constexpr KindSection kLight = KindSection::kLights;
constexpr TextureSlotRule kBase = TextureSlotRule::kAddsTextureBase;
constexpr TextureSlotRule kStored = TextureSlotRule::kAsStored;
constexpr TextureSlotRule kNone = TextureSlotRule::kNoTextures;

const KindInfo kRows[] = {
    Row<OutlinedMesh>("OutlinedMesh", kObject, RecordLayout::kMesh, kBase),
    Row<FadingMesh>("FadingMesh", kObject, RecordLayout::kMesh, kBase),
    Row<TranslucentBackdrop>("TranslucentBackdrop", kObject, RecordLayout::kMesh, kBase, true),
    Row<Backdrop>("Backdrop", kObject, RecordLayout::kMesh, kBase, true),
    Row<HeightField>("HeightField", kObject, RecordLayout::kMesh, kBase),
    Row<WaveSurface>("WaveSurface", kObject, RecordLayout::kMesh, kBase),
    Row<FadingPanel>("FadingPanel", kObject, RecordLayout::kMesh, kBase),
    Row<PointLight>("PointLight", kLight, RecordLayout::kLight, kNone),
    Row<PlainLight>("PlainLight", kLight, RecordLayout::kLight, kNone),
    Row<PlainLight>("PlainLight", kLight, RecordLayout::kLight, kNone, false,
                    kPlainLightSecondCode),
    Row<Marker>("Marker", kObject, RecordLayout::kMarker, kNone),
    Row<PointListSet>("PointListSet", kObject, RecordLayout::kPointListSet, kNone),
    Row<OctreeMesh>("OctreeMesh", kObject, RecordLayout::kOctreeMesh, kStored),
    Row<VertexArrayMesh>("VertexArrayMesh", kObject, RecordLayout::kVertexArrayMesh, kStored),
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

const char* KindName(ObjectKind kind) {
  const KindInfo* k = KindInfoOf(kind);
  return k ? k->name : "other";
}

TextureSlotRule TextureSlotRuleOf(uint32_t code) {
  const KindInfo* k = KindOfCode(code);
  return k ? k->slotRule : TextureSlotRule::kNoTextures;
}

TextureSlotRule TextureSlotRuleOf(ObjectKind kind) {
  const KindInfo* k = KindInfoOf(kind);
  return k ? k->slotRule : TextureSlotRule::kNoTextures;
}
