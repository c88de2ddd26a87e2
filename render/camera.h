// A look-at view: eye, target, up. The view vector target - eye is never
// normalised; its length scales forward moves.
#pragma once

#include <cstdint>

#include "render/vector_math.h"

struct ByteCursor;

class Camera {
 public:
  // Scene-file camera record, 168 bytes.
  struct Record {
    uint8_t block[128];
    Vec3 eye;
    Quat orientation;
    uint32_t unused;
    uint32_t word1;
    uint32_t word2;
  };
  static_assert(sizeof(Record) == 168, "camera record is 168 bytes");

  int Load(ByteCursor& cursor);
  int ApplyView() const;
  int GetEye(Vec3& out) const {
    out = eye;
    return 0;
  }
  int SetEye(const Vec3& v) {
    eye = v;
    return 0;
  }
  int SetTarget(const Vec3& v) {
    target = v;
    return 0;
  }
  int SetUp(const Vec3& v) {
    up = v;
    return 0;
  }
  int Rotate(float angle, float x, float y, float z);
  int Move(float distance, int vertical);

  uint8_t block[128] = {};
  Vec3 eye{0, 0, 0};
  Quat orientation{0, 0, 0, 1};
  Vec3 target{0, 0, 1};
  Vec3 up{0, 1, 0};
  uint32_t word1 = 0;
  uint32_t word2 = 0;
};
