#include "surfaces/wave_random.h"

#include <gtest/gtest.h>

TEST(WaveRandom, SourceStartsFromStateOne) {
  ResetRandomSource();
  const uint32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (uint32_t v : expected) EXPECT_EQ(RandomSourceNext(), v);
}

TEST(WaveRandom, UniformMapsTheSourceOntoTheRange) {
  ResetRandomSource();
  EXPECT_FLOAT_EQ(UniformRandom(10, 20), 10 + 10 * 41 / 32767.0f);
  EXPECT_FLOAT_EQ(UniformRandom(-1, 1), -1 + 2 * 18467 / 32767.0f);
}

// From state 1 the first pair (41, 18467) lies outside the unit circle and
// is drawn anew; (6334, 26500) gives both values of the first Gaussian pair,
// the second of which comes from the cache without drawing.
TEST(WaveRandom, GaussianRejectsPairsOutsideTheCircleAndCachesTheSecondValue) {
  ResetRandomSource();
  EXPECT_NEAR(GaussianRandom(), -0.5252089, 1e-5);
  EXPECT_NEAR(GaussianRandom(), 0.5287105, 1e-5);
  EXPECT_EQ(RandomSourceNext(), 19169u);
}

TEST(WaveRandom, ResetEmptiesTheCache) {
  ResetRandomSource();
  const float first = GaussianRandom();
  ResetRandomSource();  // a value is cached here; the reset must drop it
  EXPECT_EQ(GaussianRandom(), first);
}
