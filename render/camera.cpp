/*
 * Fills a camera from a scene-file record, turns or moves it, and loads its view into the current
 * GL matrix.
 */
#include "render/camera.h"

#include <cstring>

#include "core/status.h"
#include "files/byte_cursor.h"
#include "render/gl_api.h"

int Camera::Load(ByteCursor& cursor) {
  Record r;
  if (!cursor.Record(r)) return kFileRejected;
  std::memcpy(block, r.block, sizeof block);
  // The record holds no target or up, so both keep their values.
  eye = r.eye;
  orientation = r.orientation;
  word1 = r.word1;
  word2 = r.word2;
  return kOk;
}

int Camera::ApplyView() const {
  glLoadIdentity();
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
  return 0;
}

// Turns target about eye by a radians; (x, y, z) must have unit length, or the result is no pure
// rotation.
int Camera::Rotate(float a, float x, float y, float z) {
  const float c = std::cos(a), s = std::sin(a), t = 1 - c;
  const Vec3 d = target - eye;
  const Vec3 r((t * x * x + c) * d.x + (t * x * y - s * z) * d.y + (t * x * z + s * y) * d.z,
               (t * x * y + s * z) * d.x + (t * y * y + c) * d.y + (t * y * z - s * x) * d.z,
               (t * x * z - s * y) * d.x + (t * y * z + s * x) * d.y + (t * z * z + c) * d.z);
  target = eye + r;
  return 0;
}

int Camera::Move(float k, int vertical) {
  // Forward steps scale with the view vector: target 4 away and k = 0.5 move 2.
  const Vec3 dir = vertical == 1 ? Vec3(0, 1, 0) : target - eye;
  const Vec3 step(k * dir.x, k * dir.y, k * dir.z);
  eye = eye + step;
  target = target + step;
  return 0;
}
