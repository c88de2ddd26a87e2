// What one frame of the scene sends to GL, counted from the scene's data (the
// kinds' arrays, face counts, batches and the octree's visible flags left by
// the last cull), not by the draw code: triangles, glBegin/glEnd pairs,
// texture binds and draw calls (a begin/end pair or a glDrawArrays each).
// The three call counts are what one pair and one bind per face would give;
// venue_bench reports in their place the calls counted at the GL entry
// points (gl_calls.h), which is what the draw code really issues.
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

// The counts of the next Scene::Draw from the eye `eye`, after the Scene::Update
// that culled it. Kinds whose geometry is not counted (a configured height
// field or wave surface: their windows follow the eye) are named in `uncounted`.
FrameCounts CountFrame(const Scene& scene, const VenueProfile& profile, const Vec3& eye,
                       std::vector<std::string>* uncounted = nullptr);
