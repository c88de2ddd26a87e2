// What one frame of the scene sends to GL: the triangles of the next
// Scene::Draw as the engine's draw steps give them to a recorder
// (scene/drawn_scene.h), and the objects that send geometry. The call counts
// (begin/end pairs, binds, draw calls) are filled in by venue_bench from the
// GL entry points (gl_calls.h), which is what the draw code really issues.
#pragma once

#include <cstdint>

class Camera;
class Scene;

struct FrameCounts {
  uint64_t triangles = 0;
  uint64_t beginEnd = 0;
  uint64_t binds = 0;
  uint64_t drawCalls = 0;
  uint64_t objectsDrawn = 0;  // objects whose draw sends geometry this frame

  FrameCounts& operator+=(const FrameCounts& o);
};

// The triangles and objects of the next Scene::Draw from `camera`, after the
// Scene::Update that culled it.
FrameCounts CountFrame(const Scene& scene, const Camera& camera);
