// Type code 3: the camera-following backdrop drawn at full opacity. Reads the
// plain mesh record.
#pragma once

#include "objects/camera_backdrop.h"

class Backdrop : public CameraBackdrop {
 public:
  Backdrop() : CameraBackdrop(1.0f) {}
  int GetSortKey() const override;
};
