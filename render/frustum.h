// The six clip planes of the current view, taken from the GL projection and
// model-view matrices. Planes are (a, b, c, d) with unit normals pointing
// inwards, in the order right, left, bottom, top, far, near.
#pragma once

#include "render/vector_math.h"

class Frustum {
 public:
  enum { kRight, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

  int Extract();
  // Extract from given column-major matrices (what Extract reads from GL).
  int ExtractFrom(const float projection[16], const float modelview[16]);
  int SphereVisible(const Vec3& centre, float radius) const;
  int CubeVisible(const Vec3& centre, float halfSize) const;

  float planes[kPlaneCount][4];
};
