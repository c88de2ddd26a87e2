// Writes what a scene draws as one glTF 2.0 binary file through Assimp's
// "glb2" exporter: one node per object (its name kept) holding one mesh per
// texture and culling mode, the textures embedded as PNG with the wrap mode
// the loader gave them and the alpha mode their pixels call for (MASK where
// alpha is only 0 or 255, BLEND where it lies between), markers and lights as
// empty nodes, cameras as glTF perspective cameras, and each object's
// engine fields in its node's `extras` (see GltfExtras).
//
// Conventions: the positions are the ones sent to GL (the engine's world is
// GL's, right-handed with y up, like glTF's), so only the winding changes
// (clockwise on screen faces the viewer here, counter-clockwise in glTF).
// A texture's row 0 is its t = 0 edge and becomes the PNG's top row, so the
// glTF v is the engine's t; Assimp's own coordinates hold 1 - v.
#pragma once

#include <string>
#include <vector>

#include "render/vector_math.h"
#include "scene/drawn_scene.h"
#include "tools/common/scene_textures.h"

struct ExportPoint {
  std::string name;
  Vec3 position{0, 0, 0};
  std::string extras;  // a JSON object for the node's extras, or ""
};

struct ExportCamera {
  std::string name;
  Vec3 eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
  float fovDegrees = 45, aspect = 800.0f / 600.0f;  // vertical field of view
  float zNear = 1, zFar = 500;
};

struct ExportScene {
  std::string name;
  std::vector<DrawnObject> objects;
  std::vector<std::string> objectExtras;  // per object: a JSON object for its node, or ""
  std::vector<SlotTexture> textures;      // every slot the triangles name that has one
  std::vector<ExportPoint> lights;
  std::vector<ExportCamera> cameras;
};

class GltfExport {
 public:
  // False with the reason when the file cannot be made or written.
  static bool Write(const ExportScene& scene, const std::string& path, std::string& error);
  // A name as glTF JSON takes it, valid UTF-8: UTF-8 sequences kept, every
  // other byte read as Latin-1 (0xE9 becomes U+00E9), cut at a whole
  // character to the 1023 bytes a name can hold.
  static std::string Utf8Name(const std::string& name);
};
