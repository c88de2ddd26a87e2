// Helpers for the object-kind tests: load one record into an object the way
// the scene loader does, and read feedback vertices back in eye coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/byte_cursor.h"
#include "objects/scene_object.h"
#include "render/gl_api.h"

struct RecordLoad {
  int status;
  std::size_t consumed;  // bytes the cursor moved
  bool cursorOk;
};

inline RecordLoad LoadRecord(SceneObject& object, const std::vector<uint8_t>& record,
                             int textureBase = 0) {
  ByteCursor cursor(record.data(), record.size());
  const int status = object.Load(cursor, textureBase);
  return {status, static_cast<std::size_t>(cursor.pos - record.data()), cursor.Ok()};
}

// An orthographic projection 800 x 600 x 2000 units around the origin with an
// identity model-view: feedback window coordinates then convert back to eye
// coordinates with EyeOf. Culling sees the usual winding (counter-clockwise
// seen from +z is the front).
inline void UseEyeSpaceProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-400, 400, -300, 300, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

template <class FeedbackVertex>
Vec3 EyeOf(const FeedbackVertex& v) {
  return Vec3(v.x - 400.0f, v.y - 300.0f, (0.5f - v.z) * 2000.0f);
}
