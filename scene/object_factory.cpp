#include "scene/object_factory.h"

#include "objects/fading_mesh.h"
#include "objects/height_field.h"
#include "objects/light.h"
#include "objects/marker.h"
#include "objects/outlined_mesh.h"
#include "scene/allocation.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"

SceneObject* CreateObjectOfKind(uint32_t code) {
  switch (code) {
    case 0: return NewObject<OutlinedMesh>();
    case 1: return NewObject<FadingMesh>();
    case 4: return NewObject<HeightField>();
    case 11: return NewObject<Marker>();
    case 13: return NewObject<OctreeMesh>();
    case 14: return NewObject<VertexArrayMesh>();
    default: return nullptr;
  }
}

SceneObject* CreateLightOfKind(uint32_t code) {
  switch (code) {
    case 7: return NewObject<PointLight>();
    case 8:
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
    default: return nullptr;
  }
}
