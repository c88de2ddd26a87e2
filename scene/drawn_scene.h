// What the scene draws, object by object, as the engine's own draw steps send
// it to a recorder (render/gl_recorder.h) instead of GL: every triangle and
// line with its corners where the object places them, the texture slot it
// names and the state it is drawn under, in the order sent; and for each
// object the state its draw found and the state it left for the next one.
// The exporters write the triangles, venue_check reads the slots, and
// venue_bench draws the same triangles as its limits. A tool asks for a
// loaded scene and a camera and needs to know nothing of the kinds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/gl_recorder.h"
#include "scene/object_factory.h"

class Camera;
class Scene;
class SceneObject;

struct DrawnObject : DrawnGeometry {
  uint32_t slot = 0;  // object slot in the scene
  ObjectKind kind = ObjectKind::kNone;
  std::string name;
  std::string file;             // the scene file it came from, when the caller knows it
  bool leading = false;         // drawn in the leading group (Frame only)
  bool lit = false;             // lighting was on for its first triangle
  GlFollowedState entry, exit;  // the state its draw found, and the one it left
};

class DrawnScene {
 public:
  // One Scene::Draw from `camera` as the running program draws it (the
  // active profile's draw order and rules), after the Scene::Update that
  // culled it: exactly the triangles it draws. The first object starts from
  // `start`, the state the frame before left (GlFollowedState::FromContext()
  // after a real frame); `options` can ask for what the cull or the fade
  // leave out.
  static std::vector<DrawnObject> Frame(const Scene& scene, const Camera& camera,
                                        const GlFollowedState& start,
                                        const GlRecorder::Options& options = {});
  // Every object drawn on its own from the state the GL device leaves, with
  // every triangle it holds: all octree leaves, the fading kinds wherever
  // the eye is. `camera` places the camera-following backdrops.
  static std::vector<DrawnObject> Collect(const Scene& scene, const Camera& camera);
  // One object so (its slot left 0).
  static DrawnObject CollectObject(SceneObject& object, const Camera& camera);
};
