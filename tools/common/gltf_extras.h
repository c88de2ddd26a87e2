// What Assimp's glTF 2.0 exporter has no place for, added to the binary it
// wrote: the exporter is given placeholder names ("vantor-node-7"), so that
// each node and material can be found again in the JSON whatever its real
// name; the pass then gives every one its real name back and adds each
// node's `extras`, each material's alpha mode and the cameras.
//
// Binary glTF (GLB) layout: a 12-byte header ("glTF", version 2, total
// length), then chunks of (u32 length, u32 type, data padded to 4 bytes):
// the JSON chunk first (padded with spaces), then the binary chunk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GltfCamera {
  float yfovRadians = 0, aspectRatio = 0, znear = 0, zfar = 0;
};

struct GltfNodeAdditions {
  std::string name;    // the real name
  std::string extras;  // a JSON object, or "" for none
  int camera = -1;     // index into GltfAdditions::cameras, or -1
};

struct GltfMaterialAdditions {
  std::string name;
  std::string alphaMode;  // "OPAQUE" (glTF's default: not written), "MASK" or "BLEND"
};

struct GltfAdditions {
  std::map<std::string, GltfNodeAdditions> nodes;          // by placeholder name
  std::map<std::string, GltfMaterialAdditions> materials;  // by placeholder name
  std::vector<GltfCamera> cameras;
};

class GltfExtras {
 public:
  // Rewrites the GLB bytes `glb` the exporter made. False with the reason
  // when they are not a GLB this pass understands.
  static bool Apply(std::vector<uint8_t>& glb, const GltfAdditions& additions, std::string& error);
};
