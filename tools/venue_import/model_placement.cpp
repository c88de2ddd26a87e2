/*
 * Measures an imported model, rewrites its vertices in place to scale, turn and move it, and words
 * the result as one line of text. PlaceModel calls BoundsOf up to twice: on the model as read, to
 * derive the scale, and again after the move, to find how far to lift it. PlacementText works from
 * bounds alone, so they must be taken after placing to describe the final position.
 */
#include "tools/venue_import/model_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ModelBounds BoundsOf(const ImportedModel& model) {
  ModelBounds b;
  for (const ImportedObject& o : model.objects)
    for (const ImportedVertex& v : o.vertices) {
      const Vec3& q = v.position;
      // The first vertex seeds both corners; starting from the zero defaults would stretch the box
      // to the origin.
      b.lo =
          b.empty ? q : Vec3(std::min(b.lo.x, q.x), std::min(b.lo.y, q.y), std::min(b.lo.z, q.z));
      b.hi =
          b.empty ? q : Vec3(std::max(b.hi.x, q.x), std::max(b.hi.y, q.y), std::max(b.hi.z, q.z));
      b.empty = false;
    }
  return b;
}

bool PlaceModel(ImportedModel& model, const ModelPlacement& p, std::string& error) {
  float scale = 1;
  if (p.fit > 0) {
    const ModelBounds b = BoundsOf(model);
    const float side = std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z});
    // A model with no vertices also ends here, since its default box has side 0. Nothing has been
    // changed yet, so the model stays as read.
    if (!(side > 0)) {
      error = "--fit: the model has no size to scale (all its corners are one point)";
      return false;
    }
    // One factor for all axes keeps the proportions: fit 2 on a 4 x 1 x 3 box gives 0.5, so 2 x
    // 0.5 x 1.5.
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
      v.position = Vec3(r.x + p.at.x, r.y + (p.onFloor ? 0 : p.at.y), r.z + p.at.z);
      // Uniform scaling and moving leave directions alone, so normals only turn and keep their
      // length.
      v.normal = rotate(v.normal);
    }
  if (p.onFloor) {
    // Measured once before the loop, so every vertex shifts equally: a lowest y of -1.5 raises all
    // by 1.5.
    const ModelBounds b = BoundsOf(model);
    if (!b.empty)
      for (ImportedObject& o : model.objects)
        for (ImportedVertex& v : o.vertices) v.position.y += kVenueFloorHeight - b.lo.y;
  }
  return true;
}

std::string PlacementText(const ModelBounds& b) {
  if (b.empty) return std::string();
  char line[512];
  std::snprintf(line, sizeof line,
                "size %g x %g x %g (x, y, z), from (%g, %g, %g) to (%g, %g, %g); lowest point "
                "y = %g",
                b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z, b.lo.x, b.lo.y, b.lo.z, b.hi.x,
                b.hi.y, b.hi.z, b.lo.y);
  std::string text = line;
  // Within a thousandth of a unit counts as standing on it.
  const float above = b.lo.y - kVenueFloorHeight;
  char floor[160];
  if (std::fabs(above) <= 1e-3f)
    std::snprintf(floor, sizeof floor, ", on the floor (y = %g)", kVenueFloorHeight);
  else
    std::snprintf(floor, sizeof floor, ", %g %s the floor (y = %g; --on-floor stands it there)",
                  std::fabs(above), above > 0 ? "above" : "below", kVenueFloorHeight);
  return text + floor;
}
