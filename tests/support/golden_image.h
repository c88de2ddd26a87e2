// Comparing a rendered frame with a stored golden image, with the tolerance
// every golden-image check uses, and leaving evidence behind when they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tools/common/image_codec.h"

// A pixel matches when no channel is off by more than maxChannelDelta steps.
// At most maxMismatchShare of the pixels may fail to match, and only as
// scattered pixels and thin lines: no solid square of failing pixels with a
// side longer than maxSquareSide.
//
// Offscreen frames and the programs' X windows (both 16-bit depth) match
// exactly; the allowance is for cameras that reach the same view by different
// float steps (keys pressed against an eye and target set directly), which
// settle a few near-coincident depths the other way: single pixels and
// one-pixel lines along edges. A missing or moved object is a solid patch,
// and fails.
struct ImageTolerance {
  double maxMismatchShare;
  int maxChannelDelta;
  int maxSquareSide;
};
constexpr ImageTolerance kGoldenTolerance{0.001, 3, 2};

struct ImageComparison {
  bool sameSize = false;
  std::size_t pixels = 0;
  std::size_t differing = 0;   // pixels with any channel different
  std::size_t mismatched = 0;  // pixels with a channel off by more than the tolerance
  int maxDelta = 0;            // largest difference of one channel
  int largestSquare = 0;       // side of the largest solid square of mismatched pixels
  bool Within(const ImageTolerance& t) const;
  std::string Describe(const ImageTolerance& t) const;
};

ImageComparison CompareImages(const RgbaImage& actual, const RgbaImage& expected,
                              const ImageTolerance& tolerance);

// The expected image darkened to a quarter, with the differing pixels in
// yellow (within the channel tolerance) or red (beyond it).
RgbaImage DifferenceImage(const RgbaImage& actual, const RgbaImage& expected,
                          const ImageTolerance& tolerance);

// Compares `actual` with goldenDir/name.png. When they differ beyond the
// tolerance, writes outputDir/name.actual.png and outputDir/name.diff.png;
// when the golden image does not exist, writes the candidate
// outputDir/name.png. Either way the result is a failure that says so and
// gives the statistics.
::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name,
                                         const std::string& goldenDir, const std::string& outputDir,
                                         const ImageTolerance& tolerance = kGoldenTolerance);
