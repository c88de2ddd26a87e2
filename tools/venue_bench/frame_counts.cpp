/*
 * Sums the gatherer's per-object reports into one frame's triangle and object totals, leaving the
 * three call counts at zero.
 */
#include "tools/venue_bench/frame_counts.h"

#include "scene/scene.h"
#include "tools/common/drawn_scene.h"
#include "venues/venue_profile.h"

FrameCounts& FrameCounts::operator+=(const FrameCounts& o) {
  triangles += o.triangles;
  beginEnd += o.beginEnd;
  binds += o.binds;
  drawCalls += o.drawCalls;
  objectsDrawn += o.objectsDrawn;
  return *this;
}

FrameCounts CountFrame(const Scene& scene, const VenueProfile& profile, const Vec3& eye,
                       std::vector<std::string>* uncounted) {
  FrameCounts total;
  for (const DrawnObject& o : DrawnScene::Frame(scene, profile, eye)) {
    total.triangles += o.triangles.size() + o.ungatheredTriangles;
    // An object with only a bounds outline counts as drawn yet adds no triangles, because its
    // outline is sent as lines.
    if (!o.triangles.empty() || o.ungatheredTriangles > 0 || !o.outline.empty())
      total.objectsDrawn += 1;
    // The grids of these two kinds are windows that follow the eye.
    if (uncounted && o.notGathered && (o.kindCode == 4 || o.kindCode == 5))
      uncounted->push_back(std::string(o.kindName) + " grid");
  }
  return total;
}
