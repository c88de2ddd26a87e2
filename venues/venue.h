// The venue: loads the active profile's scene files and images into the scene
// in list order and places the start camera. It owns nothing itself.
#pragma once

#include "app/shared_pointer.h"
#include "render/vector_math.h"

class Venue {
 public:
  int Load();     // always 0: loader statuses are ignored
  int Release();  // nothing to release

  Vec3 target{0, 0, 0};  // start camera target
  Vec3 up{0, 0, 0};      // start camera up vector
};

// Written on the main thread, read by the pacing thread.
extern SharedPointer<Venue> g_venue;
