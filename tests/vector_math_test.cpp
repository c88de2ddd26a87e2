#include <gtest/gtest.h>

#include "render/vector_math.h"

TEST(QuatToMatrix, IdentityQuaternionGivesIdentity) {
  float m[16];
  QuatToMatrix(Quat(0, 0, 0, 1), m);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}
