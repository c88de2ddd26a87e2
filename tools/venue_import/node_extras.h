// The engine fields venue_export writes into a node's glTF extras (Assimp's
// glTF reader hands them over as the node's metadata; Blender keeps them as
// custom properties), read back so that an exported venue imports as the
// kinds it was: which kind, lit or not, where a fading mesh or panel is, the
// pose and eye a backdrop was drawn around, a marker's or point list's
// points. A model from anywhere else has none of them.
#pragma once

#include <cstdint>
#include <vector>

#include "render/vector_math.h"
#include "scene/object_factory.h"

struct aiNode;

struct NodeExtras {
  bool present = false;                                    // the node carries "vantor_code"
  uint32_t kindCode = TypeCode(ObjectKind::kPolygonMesh);  // "vantor_code" as stored
  bool lit = false;
  Vec3 position{0, 0, 0};     // the object's position (a backdrop's current pose)
  Quat rotation{0, 0, 0, 1};  // a backdrop's current pose
  Vec3 eye{0, 0, 0};          // the eye a backdrop was drawn around
  std::vector<std::vector<Vec3>> pointLists;
};

// False when the node has no extras of venue_export (then `out` is left as
// constructed) or when they do not parse.
bool ReadNodeExtras(const aiNode& node, NodeExtras& out);
