// What a loaded scene sends to GL, object by object: every triangle with the
// position, normal and texture coordinate of each corner exactly as the
// object's draw issues them (z negated where the kind negates it, texture
// coordinates scaled and flipped where it flips them, quads split, poses and
// node matrices applied), and the texture slot it binds. The exporter writes
// these; nothing here knows about file formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/vector_math.h"

class Scene;
class SceneObject;

struct DrawnCorner {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float s = 0, t = 0;  // texture coordinate as sent
};

struct DrawnTriangle {
  DrawnCorner corner[3];  // in the order sent: clockwise on screen faces the viewer
  int32_t textureSlot = -1;
  bool twoSided = false;
};

struct DrawnObject {
  uint32_t slot = 0;      // object slot in the scene
  uint32_t kindCode = 0;  // the object's type code
  std::string name;
  std::string file;  // the scene file it came from, when known
  std::vector<DrawnTriangle> triangles;
  bool lit = false;      // the draw leaves lighting on for it
  bool isPoint = false;  // a marker: only `point` matters
  Vec3 point{0, 0, 0};   // a marker's position
  std::string skipped;   // why a kind with faces gave none ("" when it did)
};

class DrawnScene {
 public:
  // `eye` is where the camera-following backdrops are placed: the eye the
  // venue starts from.
  static std::vector<DrawnObject> Collect(const Scene& scene, const Vec3& eye);
  // One object; false for what is not a scene object kind of its own.
  static bool CollectObject(SceneObject& object, const Vec3& eye, DrawnObject& out);
};
