// venue_bench's camera path: one key command before each path frame. Turns
// of pi/64, steps of 15 view-vector lengths, rises of 3 units; it ends where
// it began. drawn_scene_calls_gl_test walks it too.
#pragma once

#include <cstdint>
#include <vector>

#include "app/platform.h"

inline std::vector<uint32_t> CameraPath() {
  struct Segment {
    uint32_t key;
    int repeat;
  };
  const Segment segments[] = {
      {platform::VK_LEFT, 32}, {platform::VK_RIGHT, 64}, {platform::VK_LEFT, 32},
      {platform::VK_UP, 1},    {platform::VK_DOWN, 1},   {platform::VK_PRIOR, 2},
      {platform::VK_NEXT, 2},  {platform::VK_LEFT, 128},
  };
  std::vector<uint32_t> keys;
  for (const Segment& s : segments) keys.insert(keys.end(), s.repeat, s.key);
  return keys;
}
