// Type code 12: a named object with a position and up to 32 lists of points,
// kept for whoever steers the scene from outside. Never drawn.
//
// Record:
//   name[128] | position (3 floats) | u32 L
//   L times: u32 n | n points (3 floats each) | one 32-bit word, not used
// Total 144 + the sum over the lists of (8 + 12 n) bytes.
#pragma once

#include <cstdint>

#include "objects/scene_object.h"

class PointListSet : public SceneObject {
 public:
  static constexpr int kMaxLists = 32;

  static constexpr ObjectKind kKind = ObjectKind::kPointListSet;

  PointListSet() {
    kind_ = kKind;
    sphereRadius = -1.0f;
  }
  ~PointListSet() override { PointListSet::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int GetSortKey() const override { return 0; }
  int SetFrameRange(int first, int last) override;
  int SetFrameDelay(float delay) override;
  int GetPosition(Vec3& out) const override;
  int SetPosition(const Vec3& v) override;
  int ContainsXZ(const Vec3&) const override { return 0; }
  int Load(ByteCursor& cursor, int textureBase) override;

  // What the kind draws: nothing for GL (Draw stays SceneObject's); for the
  // tools, the point at its position.
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera&) {
    gl.Point(position);
    return 0;
  }

  uint32_t listCount = 0;
  uint32_t pointCounts[kMaxLists] = {};
  Vec3* pointLists[kMaxLists] = {};
};
