// Type code 3: the camera-following backdrop drawn at full opacity. Reads the
// plain mesh record.
#pragma once

#include "objects/camera_backdrop.h"

class Backdrop : public CameraBackdrop {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kBackdrop;
  Backdrop() : CameraBackdrop(1.0f) { kind_ = kKind; }
  int GetSortKey() const override;
};
