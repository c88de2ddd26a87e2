/*
 * Moves every corner and normal in place. The fit factor comes from a first pass over all objects,
 * and only then is a corner changed, so a refused model is left as it was.
 */
#include "tools/venue_import/model_placement.h"

#include <algorithm>
#include <cmath>

bool PlaceModel(ImportedModel& model, const ModelPlacement& p, std::string& error) {
  float scale = 1;
  if (p.fit > 0) {
    bool any = false;
    Vec3 lo(0, 0, 0), hi(0, 0, 0);
    for (const ImportedObject& o : model.objects)
      for (const ImportedVertex& v : o.vertices) {
        const Vec3& q = v.position;
        // The first corner starts the box; starting from zero would stretch it to the origin.
        lo = any ? Vec3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)) : q;
        hi = any ? Vec3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)) : q;
        any = true;
      }
    const float side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!(side > 0)) {
      error = "--fit: the model has no size to scale (all its corners are one point)";
      return false;
    }
    // A box of 4 x 2 x 1 with a fit of 10 gives 2.5.
    scale = p.fit / side;
  }
  const double turn = p.turnDegrees * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
  // Right-handed about +y: +z turns towards +x, which seen from above
  // (+x right, -z up on the page) is counter-clockwise.
  auto rotate = [&](const Vec3& v) { return Vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z); };
  for (ImportedObject& o : model.objects)
    for (ImportedVertex& v : o.vertices) {
      const Vec3 r = rotate(Vec3(v.position.x * scale, v.position.y * scale, v.position.z * scale));
      v.position = Vec3(r.x + p.at.x, r.y + p.at.y, r.z + p.at.z);
      // Normals are only turned: an even scale and a move leave directions alone.
      v.normal = rotate(v.normal);
    }
  return true;
}
