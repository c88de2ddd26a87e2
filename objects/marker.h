// Type code 11: a named point, never drawn.
#pragma once

#include <cstdint>

#include "objects/scene_object.h"

// Marker record, 140 bytes.
struct MarkerRecord {
  char name[128];
  Vec3 position;
};
static_assert(sizeof(MarkerRecord) == 140, "marker record is 140 bytes");

class Marker : public SceneObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kMarker;

  Marker() {
    kind_ = kKind;
    sphereRadius = -1.0f;
  }
  int Update() override { return 0; }
  int GetSortKey() const override { return 0; }
  int SetFrameRange(int first, int last) override {
    firstFrame = static_cast<uint32_t>(first);
    lastFrame = static_cast<uint32_t>(last);
    return 0;
  }
  int SetFrameDelay(float delay) override {
    frameDelay = delay;
    return 0;
  }
  int GetPosition(Vec3& out) const override {
    out = position + homePosition;
    return 0;
  }
  int SetPosition(const Vec3& v) override {
    position = v;
    return 0;
  }
  int ContainsXZ(const Vec3&) const override { return 0; }
  int Load(ByteCursor& cursor, int textureBase) override;

  // What the kind draws: nothing for GL (Draw stays SceneObject's); for the
  // tools, the point where the record puts it.
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera&) {
    gl.Point(homePosition);
    return 0;
  }
};
