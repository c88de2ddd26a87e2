/*
 * Maps the numeric kind codes to objects, names and texture slot rules. Objects and lights have
 * separate creators, and each returns null for the other's codes. The switches share one
 * numbering, so a new kind needs its case in a creator and in KindName, and in TextureSlotRuleOf
 * if it has textures.
 */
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

// Null means either an unknown code or a failed allocation; KindName tells them apart, as it knows
// every code handled here. Objects come from NewObject, so they must be freed with DeleteObject,
// not delete.
SceneObject* CreateObjectOfKind(uint32_t code) {
  switch (code) {
    case 0: return NewObject<OutlinedMesh>();
    case 1: return NewObject<FadingMesh>();
    case 2: return NewObject<TranslucentBackdrop>();
    case 3: return NewObject<Backdrop>();
    case 4: return NewObject<HeightField>();
    case 5: return NewObject<WaveSurface>();
    case 6: return NewObject<FadingPanel>();
    case 11: return NewObject<Marker>();
    case 12: return NewObject<PointListSet>();
    case 13: return NewObject<OctreeMesh>();
    case 14: return NewObject<VertexArrayMesh>();
    case 16: return NewObject<PolygonMesh>();
    case 17: return NewObject<ArticulatedMesh>();
    default: return nullptr;
  }
}

SceneObject* CreateLightOfKind(uint32_t code) {
  switch (code) {
    case 7: return NewObject<PointLight>();
    case 8:
    // Codes 8 and 9 build the same class, so the code cannot be recovered from the object's type.
    case 9: return NewObject<PlainLight>();
    default: return nullptr;
  }
}

const char* KindName(uint32_t code) {
  switch (code) {
    case 0: return "OutlinedMesh";
    case 1: return "FadingMesh";
    case 2: return "TranslucentBackdrop";
    case 3: return "Backdrop";
    case 4: return "HeightField";
    case 5: return "WaveSurface";
    case 6: return "FadingPanel";
    case 7: return "PointLight";
    case 8:
    case 9: return "PlainLight";
    case 11: return "Marker";
    case 12: return "PointListSet";
    case 13: return "OctreeMesh";
    case 14: return "VertexArrayMesh";
    case 16: return "PolygonMesh";
    case 17: return "ArticulatedMesh";
    // Codes without a kind, such as 10 and 15, give null, so check before printing.
    default: return nullptr;
  }
}

TextureSlotRule TextureSlotRuleOf(uint32_t code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 16:
    case 17: return TextureSlotRule::kAddsTextureBase;
    case 13:
    case 14: return TextureSlotRule::kAsStored;
    // Covers the lights, codes 11 and 12, and unknown codes alike, so this result does not prove
    // that a code is valid.
    default: return TextureSlotRule::kNoTextures;
  }
}
