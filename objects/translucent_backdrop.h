// Type code 2: the camera-following backdrop blended at 80 % opacity over
// what was drawn before it. Reads the plain mesh record.
#pragma once

#include "objects/camera_backdrop.h"

class TranslucentBackdrop : public CameraBackdrop {
 public:
  static constexpr float kOpacity = 0.8f;

  static constexpr ObjectKind kKind = ObjectKind::kTranslucentBackdrop;

  TranslucentBackdrop() : CameraBackdrop(kOpacity) { kind_ = kKind; }
  int GetSortKey() const override;
};
