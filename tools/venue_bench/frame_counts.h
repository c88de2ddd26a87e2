// What one frame of the scene sends to GL: the triangles of the next
// Scene::Draw as the shared gatherer reports them (with the vertex-array
// mesh's, which it counts without gathering), and the objects that send
// geometry. The call counts (begin/end pairs, binds, draw calls) are filled
// in by venue_bench from the GL entry points (gl_calls.h), which is what the
// draw code really issues.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Scene;
struct Vec3;
struct VenueProfile;

struct FrameCounts {
  uint64_t triangles = 0;
  uint64_t beginEnd = 0;
  uint64_t binds = 0;
  uint64_t drawCalls = 0;
  uint64_t objectsDrawn = 0;  // objects whose draw sends geometry this frame

  FrameCounts& operator+=(const FrameCounts& o);
};

// The triangles and objects of the next Scene::Draw from the eye `eye`, after
// the Scene::Update that culled it. Kinds whose geometry is not counted (a
// height field or a configured wave surface: their windows follow the eye)
// are named in `uncounted`.
FrameCounts CountFrame(const Scene& scene, const VenueProfile& profile, const Vec3& eye,
                       std::vector<std::string>* uncounted = nullptr);
