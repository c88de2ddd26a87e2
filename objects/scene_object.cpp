/*
 * Supplies the defaults shared by scene objects: depth sorting, name lookup, positions relative to
 * homePosition, a footprint test and keyframe playback. PlaybackStep advances currentFrame once
 * per call at most, steered by the range, delay, mode and playing flag that the setters store.
 */
#include "objects/scene_object.h"

#include <cmath>
#include <cstdint>
#include <cstring>

int SceneObject::Cull(const Frustum&) {
  return 0;
}
int SceneObject::Draw(const Camera&) {
  return 0;
}

int SceneObject::SortDepth() const {
  const float t = -position.z;
  // Truncation toward zero; values beyond int range saturate rather than
  // being undefined.
  if (!(t == t)) return 0;
  // As a float this constant rounds up to 2147483648, so whatever passes both limits fits an int.
  if (t >= 2147483647.0f) return INT32_MAX;
  if (t <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(t);
}

int SceneObject::GetSortKey() const {
  return SortDepth() | 0x20000;
}

int SceneObject::HasName(const char* s) const {
  return std::strcmp(s, name) == 0 ? 1 : 0;
}

int SceneObject::GetPositionByName(const char* s, Vec3& out) const {
  if (!HasName(s)) return 0;
  out = position;
  return 1;
}

// A name of 128 characters or more is cut to the 127 the field holds.
int SceneObject::SetName(const char* s) {
  std::strncpy(name, s, kNameSize - 1);
  name[kNameSize - 1] = '\0';
  return 0;
}

int SceneObject::SetFrameRange(int first, int last) {
  firstFrame = static_cast<uint32_t>(first);
  currentFrame = static_cast<uint32_t>(first);
  lastFrame = static_cast<uint32_t>(last);
  return 0;
}

int SceneObject::SetFrameDelay(float delay) {
  frameDelay = delay;
  delayCountdown = delay;
  return 0;
}

int SceneObject::GetPosition(Vec3& out) const {
  // With homePosition.x 10 and position.x 13 this reports 3, and SetPosition with 3 restores 13.
  out = position - homePosition;
  return 0;
}

int SceneObject::SetPosition(const Vec3& v) {
  position = v + homePosition;
  return 0;
}

int SceneObject::GetBoundingSphere(Sphere& out) const {
  out.centre = sphereCentre;
  out.radius = sphereRadius;
  return 0;
}

int SceneObject::ContainsXZ(const Vec3& p) const {
  // The bounds are relative to position, so the point is moved into that frame first; height is
  // ignored.
  const Vec3 d = p - position;
  return (boundsMin.x <= d.x && d.x <= boundsMax.x && boundsMin.z <= d.z && d.z <= boundsMax.z) ? 1
                                                                                                : 0;
}

int SceneObject::PlaybackStep() {
  if (playing == 0) return 0;
  // With frameDelay 2, two calls count down to 0 and the third advances, giving one frame every
  // three calls.
  if (delayCountdown > 0) {
    delayCountdown -= 1.0f;
    return 0;
  }
  delayCountdown = frameDelay;
  currentFrame += 1;
  if (currentFrame < lastFrame) return 0;
  // For a range of 0 to 3, mode 2 repeats 0, 1, 2, while other modes stop and stay on 3.
  if (playMode == 2) {
    currentFrame = firstFrame;
  } else {
    currentFrame = lastFrame;
    playing = 0;
  }
  return 0;
}
