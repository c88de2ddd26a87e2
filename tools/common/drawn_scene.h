// What a loaded scene sends to GL, object by object: every triangle with the
// position, normal and texture coordinate of each corner exactly as the
// object's draw issues them (z negated where the kind negates it, texture
// coordinates scaled and flipped where it flips them, quads split, poses and
// node matrices applied), the texture slot it binds and whether culling is
// off for it, in the order the draw sends them; and what the draw does to
// the GL state the next object inherits. The exporters write the triangles;
// venue_bench follows the state from object to object and draws the same
// triangles as its limits. Nothing here knows about file formats or buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/vector_math.h"

class Scene;
class SceneObject;
struct VenueProfile;

struct DrawnCorner {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 0, 0};  // as sent; (0, 0, 0) for kinds that send none
  float s = 0, t = 0;    // texture coordinate as sent
};

struct DrawnTriangle {
  DrawnCorner corner[3];  // in the order sent: clockwise on screen faces the viewer
  int32_t textureSlot = -1;
  bool twoSided = false;       // drawn with culling off
  bool bindsEmptySlot = true;  // false: a slot without a texture keeps the one bound before
  const void* leaf = nullptr;  // the octree leaf it belongs to (null for other kinds)
};

// How a draw switches a GL capability.
enum class DrawnSwitch : uint8_t { kKept, kOff, kOn };

struct DrawnObject {
  uint32_t slot = 0;      // object slot in the scene
  uint32_t kindCode = 0;  // the object's type code
  const char* kindName = "other";
  std::string name;
  std::string file;  // the scene file it came from, when known
  std::vector<DrawnTriangle> triangles;
  bool lit = false;      // the draw leaves lighting on for it
  bool isPoint = false;  // a marker: only `point` matters
  Vec3 point{0, 0, 0};   // a marker's position
  std::string skipped;   // why a kind with faces gave none ("" when it did)

  // What the draw does to the GL state, in this order: the colour and
  // blending its faces are drawn with, the red outline of its bounds (which
  // turns lighting and blending off and leaves the colour red), the lighting
  // set before the faces, the faces, then the lighting set after them.
  bool drawn = true;        // false: beyond its fade; nothing is sent, no state touched
  bool followsEye = false;  // where and whether it is drawn depends on the eye
  bool blended = false;     // faces blended; the blend state is restored afterwards
  bool setsColour = false;  // the current colour is `colour` for the faces
  float colour[4] = {1, 1, 1, 1};
  bool restoresColour = false;  // the colour from before the draw comes back after it
  std::vector<Vec3> outline;    // line pairs of the bounds outline, sent before the faces
  DrawnSwitch lightingAtFaces = DrawnSwitch::kKept;
  DrawnSwitch lightingAfter = DrawnSwitch::kKept;
  bool cullsFrontAfter = false;       // front faces are culled for everything after it
  int32_t bindsSlotAfter = -1;        // >= 0: that slot's texture stays bound after it
  const char* notGathered = nullptr;  // a kind whose own drawing is not gathered here
  uint64_t ungatheredTriangles = 0;   // triangles it draws that are not gathered
};

// Which of the triangles a gather reports.
struct DrawRule {
  bool fade = false;                  // fading kinds beyond their range give nothing, as in a frame
  bool visibleLeaves = false;         // only the octree leaves the last cull left visible
  bool polygonBindsEmptySlot = true;  // the profile's rule for polygon faces on an empty slot
};

class DrawnScene {
 public:
  // Every object with every triangle it holds (all octree leaves, the
  // fading kinds wherever the eye is). `eye` is where the camera-following
  // backdrops are placed: the eye the venue starts from.
  static std::vector<DrawnObject> Collect(const Scene& scene, const Vec3& eye);
  // The objects one Scene::Draw from `eye` sends, in its order, after the
  // Scene::Update that culled them: exactly the triangles it draws.
  static std::vector<DrawnObject> Frame(const Scene& scene, const VenueProfile& profile,
                                        const Vec3& eye);
  // One object; false for what is not a scene object kind of its own.
  static bool CollectObject(SceneObject& object, const Vec3& eye, DrawnObject& out);
  static bool CollectObject(SceneObject& object, const Vec3& eye, const DrawRule& rule,
                            DrawnObject& out);
  // The leaves of an octree that the last cull left visible, in draw order;
  // false for the other kinds.
  static bool VisibleLeaves(const SceneObject& object, std::vector<const void*>& leaves);
  // The slots of one Scene::Draw in order: the leading group, then the rest.
  static std::vector<uint32_t> DrawOrder(const Scene& scene, const VenueProfile& profile);
};
