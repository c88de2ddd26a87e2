/*
 * Tallies one frame by walking the objects recorded from the scene's draw; sums accumulate field
 * by field.
 */
#include "tools/venue_bench/frame_counts.h"

#include "scene/drawn_scene.h"

FrameCounts& FrameCounts::operator+=(const FrameCounts& o) {
  triangles += o.triangles;
  beginEnd += o.beginEnd;
  binds += o.binds;
  drawCalls += o.drawCalls;
  objectsDrawn += o.objectsDrawn;
  return *this;
}

FrameCounts CountFrame(const Scene& scene, const Camera& camera) {
  FrameCounts total;
  for (const DrawnObject& o : DrawnScene::Frame(scene, camera, GlFollowedState())) {
    total.triangles += o.triangles.size();
    // An object with two lines and no triangles adds 0 to triangles but 1 here.
    if (!o.triangles.empty() || !o.lines.empty()) total.objectsDrawn += 1;
  }
  return total;
}
