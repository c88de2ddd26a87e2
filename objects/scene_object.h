// The interface of everything the scene holds besides cameras and textures,
// with the state common to all kinds and the defaults of the operations that
// only steer an object from outside. The slot order of the operations is the
// order they are declared in.
#pragma once

#include <cstdint>

#include "render/vector_math.h"
#include "scene/object_factory.h"

class Camera;
class Frustum;
struct ByteCursor;

class SceneObject {
 public:
  static constexpr int kNameSize = 128;

  SceneObject() = default;
  virtual ~SceneObject() = default;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  virtual int Init() { return 0; }                                // 0
  virtual int Destroy() { return 0; }                             // 1
  virtual int Cull(const Frustum& frustum);                       // 2
  virtual int Update() = 0;                                       // 3
  virtual int Draw(const Camera& camera);                         // 4
  virtual int GetSortKey() const;                                 // 5
  virtual int HasName(const char* s) const;                       // 6
  virtual int GetPositionByName(const char* s, Vec3& out) const;  // 7
  virtual int SetName(const char* s);                             // 8
  virtual int StartAnimation() {                                  // 9
    playing = 1;
    return 0;
  }
  virtual int StopAnimation() {  // 10
    playing = 0;
    return 0;
  }
  virtual int GetFrameCount() const { return static_cast<int>(keyframeCount); }  // 11
  virtual int SetFrameRange(int first, int last);                                // 12
  virtual int SetPlayMode(int mode) {                                            // 13
    playMode = mode;
    return 0;
  }
  virtual int SetFrameDelay(float delay);    // 14
  virtual int GetPosition(Vec3& out) const;  // 15
  virtual int SetPosition(const Vec3& v);    // 16
  virtual int GetAngles(Vec3& out) const {   // 17
    out = angles;
    return 0;
  }
  virtual int SetAngles(const Vec3& v) {  // 18
    angles = v;
    return 0;
  }
  virtual int GetBoundingSphere(Sphere& out) const;  // 19
  virtual int GetBoundsMin(Vec3& out) const {        // 20
    out = boundsMin;
    return 0;
  }
  virtual int GetBoundsMax(Vec3& out) const {  // 21
    out = boundsMax;
    return 0;
  }
  virtual int ShowBounds() {  // 22
    showBounds = 1;
    return 0;
  }
  virtual int HideBounds() {  // 23
    showBounds = 0;
    return 0;
  }
  virtual int ContainsXZ(const Vec3& p) const;                // 24
  virtual int Load(ByteCursor& cursor, int textureBase) = 0;  // 25

  // The keyframe playback step, the Update of the kinds that animate.
  int PlaybackStep();
  // t = -position.z truncated, the depth part of the sort keys.
  int SortDepth() const;

  // The kind of the object (each kind class sets its own as it is made).
  ObjectKind kind() const { return kind_; }

  Vec3 position{0, 0, 0};
  Vec3 homePosition{0, 0, 0};
  Quat rotation{0, 0, 0, 1};
  Vec3 boundsMin{0, 0, 0};
  Vec3 boundsMax{0, 0, 0};
  Vec3 angles{0, 0, 0};
  Vec3 sphereCentre{0, 0, 0};
  float sphereRadius = 0;
  float frameDelay = 1.0f;
  int32_t playing = 0;
  uint32_t firstFrame = 0;
  uint32_t lastFrame = 0;
  uint32_t currentFrame = 0;
  float delayCountdown = 0;
  int32_t playMode = 0;
  uint32_t keyframeCount = 0;
  char name[kNameSize] = {};
  int32_t showBounds = 0;

 protected:
  ObjectKind kind_ = ObjectKind::kNone;
};
