// The fade of the fading kinds (FadingMesh, FadingPanel), which appear as the
// eye comes near them along z.
#pragma once

#include <cmath>

// False when the eye is more than 64 units from the object along z: the kind
// then draws nothing. Otherwise `alpha` is (64 - trunc(d)) / 16 with
// d = eyeZ - objectZ: 1 or more (GL clamps it) while the eye is within 48
// units in +z, falling by sixteenths over the next 16.
inline bool FadeAlpha(float eyeZ, float objectZ, float& alpha) {
  const float d = eyeZ - objectZ;
  if (!(std::fabs(d) <= 64.0f)) return false;
  const int k = static_cast<int>(d);
  alpha = static_cast<float>(64 - k) * 0.0625f;
  return true;
}
