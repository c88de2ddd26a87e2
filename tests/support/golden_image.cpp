/*
 * Decides whether a rendered frame matches a stored PNG and leaves files to look at when it does
 * not. MatchesGolden reads the golden image, CompareImages gathers the statistics, and Within
 * judges them. Only on a mismatch do Describe and DifferenceImage run, to word the failure and
 * paint the differing pixels.
 */
#include "support/golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

// The channel limit is not tested here: it already went into `mismatched`, so pass the tolerance
// that CompareImages was given. With a share of 0.001, an 800 x 600 frame may have about 480
// mismatched pixels out of 480000.
bool ImageComparison::Within(const ImageTolerance& t) const {
  return sameSize && largestSquare <= t.maxSquareSide &&
         static_cast<double>(mismatched) <= t.maxMismatchShare * static_cast<double>(pixels);
}

std::string ImageComparison::Describe(const ImageTolerance& t) const {
  if (!sameSize) return "the images differ in size";
  std::ostringstream s;
  s << differing << " of " << pixels << " pixels differ, largest channel difference " << maxDelta
    << "; " << mismatched << " off by more than " << t.maxChannelDelta << " ("
    << 100.0 * static_cast<double>(mismatched) / static_cast<double>(pixels ? pixels : 1)
    << " %, allowed " << 100.0 * t.maxMismatchShare << " %), largest solid square of them "
    << largestSquare << " x " << largestSquare << " (allowed " << t.maxSquareSide << ")";
  return s.str();
}

ImageComparison CompareImages(const RgbaImage& actual, const RgbaImage& expected,
                              const ImageTolerance& tolerance) {
  ImageComparison c;
  c.sameSize = actual.width == expected.width && actual.height == expected.height &&
               actual.rgba.size() == expected.rgba.size();
  // The counts stay zero here, and Within still fails because it tests sameSize first.
  if (!c.sameSize) return c;
  c.pixels = static_cast<std::size_t>(actual.width) * actual.height;
  // square[x]: side of the largest solid square of mismatched pixels whose
  // lower right corner is (x, y), carried row to row.
  std::vector<int> square(actual.width + 1, 0), above(actual.width + 1, 0);
  for (uint32_t y = 0; y < actual.height; ++y) {
    for (uint32_t x = 0; x < actual.width; ++x) {
      const uint8_t* a = actual.At(x, y);
      const uint8_t* e = expected.At(x, y);
      int delta = 0;
      // Only red, green and blue count; a difference in alpha alone goes unnoticed.
      for (int k = 0; k < 3; ++k) delta = std::max(delta, std::abs(a[k] - e[k]));
      c.differing += delta > 0 ? 1 : 0;
      c.maxDelta = std::max(c.maxDelta, delta);
      const bool mismatch = delta > tolerance.maxChannelDelta;
      c.mismatched += mismatch ? 1 : 0;
      // A square ending here is one longer than the shortest of those ending to the left, above
      // left and above. In a solid 3 x 3 patch the rows come out as 1 1 1, 1 2 2 and 1 2 3, so its
      // side is 3, while a line one pixel wide never gets past 1. The index is shifted by one so
      // that slot 0 stays zero as the left border.
      square[x + 1] = mismatch ? 1 + std::min({square[x], above[x], above[x + 1]}) : 0;
      c.largestSquare = std::max(c.largestSquare, square[x + 1]);
    }
    // The finished row becomes `above`; the older one is overwritten from left to right in the
    // next pass.
    std::swap(square, above);
  }
  return c;
}

RgbaImage DifferenceImage(const RgbaImage& actual, const RgbaImage& expected,
                          const ImageTolerance& tolerance) {
  RgbaImage d(expected.width, expected.height);
  const bool comparable = actual.width == expected.width && actual.height == expected.height;
  for (uint32_t y = 0; y < d.height; ++y)
    for (uint32_t x = 0; x < d.width; ++x) {
      const uint8_t* e = expected.At(x, y);
      uint8_t* out = d.At(x, y);
      int delta = 0;
      // With different sizes there is nothing to compare pixel by pixel, so delta stays 0 and the
      // result is just the darkened golden image.
      if (comparable) {
        const uint8_t* a = actual.At(x, y);
        for (int k = 0; k < 3; ++k) delta = std::max(delta, std::abs(a[k] - e[k]));
      }
      if (delta > tolerance.maxChannelDelta) {
        out[0] = 255, out[1] = 0, out[2] = 0;
      } else if (delta > 0) {
        out[0] = 255, out[1] = 255, out[2] = 0;
      } else {
        for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(e[k] / 4);
      }
    }
  return d;
}

::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name,
                                         const std::string& goldenDir, const std::string& outputDir,
                                         const ImageTolerance& tolerance) {
  std::error_code ec;
  fs::create_directories(outputDir, ec);
  const std::string golden = (fs::path(goldenDir) / (name + ".png")).string();
  std::string error;
  // A missing golden image fails the test even when the candidate is written, so a new image
  // cannot pass unseen.
  if (!fs::exists(golden, ec)) {
    const std::string candidate = (fs::path(outputDir) / (name + ".png")).string();
    if (!ImageCodec::WritePng(candidate, actual, &error))
      return ::testing::AssertionFailure() << "no golden image " << golden << ", and " << error;
    return ::testing::AssertionFailure() << "no golden image " << golden << "; the candidate is "
                                         << candidate << " (look at it before copying it there)";
  }
  RgbaImage expected;
  if (!ImageCodec::ReadPng(golden, expected, &error)) return ::testing::AssertionFailure() << error;
  const ImageComparison c = CompareImages(actual, expected, tolerance);
  if (c.Within(tolerance)) return ::testing::AssertionSuccess();
  const std::string actualPath = (fs::path(outputDir) / (name + ".actual.png")).string();
  const std::string diffPath = (fs::path(outputDir) / (name + ".diff.png")).string();
  // Write errors are not reported here; the comparison itself is the failure to show.
  ImageCodec::WritePng(actualPath, actual, nullptr);
  ImageCodec::WritePng(diffPath, DifferenceImage(actual, expected, tolerance), nullptr);
  return ::testing::AssertionFailure()
         << name << ": " << c.Describe(tolerance) << "\n  golden " << golden << "\n  actual "
         << actualPath << "\n  difference " << diffPath;
}
