/*
 * Derives six planes from the projection and model-view matrices and tests spheres and cubes
 * against them. The planes are a snapshot, so extract them before the first test and again after
 * the view changes.
 */
#include "render/frustum.h"

#include "render/gl_api.h"

int Frustum::Extract() {
  float p[16], m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  return ExtractFrom(p, m);
}

int Frustum::ExtractFrom(const float P[16], const float M[16]) {
  float k[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int j = 0; j < 4; ++j) sum += P[j * 4 + row] * M[col * 4 + j];
      k[col * 4 + row] = sum;
    }
  // row N of the clip matrix, combined with row 3 by the sign of each plane
  struct {
    int row;
    float sign;
  } const rule[kPlaneCount] = {{0, -1}, {0, 1}, {1, 1}, {1, -1}, {2, -1}, {2, 1}};
  for (int i = 0; i < kPlaneCount; ++i) {
    float* pl = planes[i];
    // A point is inside while -w < x < w in clip space, so right is row 3 minus row 0 and left is
    // row 3 plus row 0.
    for (int c = 0; c < 4; ++c) pl[c] = k[c * 4 + 3] + rule[i].sign * k[c * 4 + rule[i].row];
    const float scale = 1.0f / std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
    for (int c = 0; c < 4; ++c) pl[c] *= scale;
  }
  return 0;
}

int Frustum::SphereVisible(const Vec3& c, float r) const {
  for (const auto& pl : planes) {
    const float d = pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3];
    if (d <= -r) return 0;
  }
  return 1;
}

// Rejects only when all eight corners are on or behind one plane, so a cube outside near a frustum
// edge can still pass.
int Frustum::CubeVisible(const Vec3& c, float s) const {
  for (const auto& pl : planes) {
    bool anyInside = false;
    for (int corner = 0; corner < 8 && !anyInside; ++corner) {
      const float x = c.x + ((corner & 1) ? s : -s);
      const float y = c.y + ((corner & 2) ? s : -s);
      const float z = c.z + ((corner & 4) ? s : -s);
      anyInside = pl[0] * x + pl[1] * y + pl[2] * z + pl[3] > 0;
    }
    if (!anyInside) return 0;
  }
  return 1;
}
