// venue_bench's pictures: how far a limit's are from the real frame's, how
// much of a picture is drawn, and the pictures written as PPM files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/common/rgba_image.h"

constexpr int kPixelTolerance = 8;  // steps of 255 in any channel

// How far a limit's pictures are from the real ones, over the start view and
// the checked views of the path: pixels whose red, green or blue differs at
// all (0: byte-identical pictures), pixels that differ by more than
// kPixelTolerance steps in one of them, and the largest difference.
struct PictureDifference {
  struct Count {
    uint64_t start = 0, pathMax = 0, pathSum = 0;
    double pathMean = 0;
  };
  Count exact, beyondTolerance;
  int maxSteps = 0;

  // One view's pictures: the start view's, or one more of the path's.
  void Compare(const RgbaImage& real, const RgbaImage& limit, bool start);
  // The path's means over its checked views.
  void Finish(int checkpoints);
};

// Pixels of the picture not left at the clear colour (opaque green).
uint64_t DrawnPixels(const RgbaImage& picture);

// The four pictures of one view as PREFIX-real.ppm, -limit, -ordered and
// -immediate (binary PPM, rows top first, each written whole); false with
// the reason when one cannot be written.
bool WritePictures(const std::string& prefix, const RgbaImage& real, const RgbaImage& gathered,
                   const RgbaImage& ordered, const RgbaImage& immediate, std::string& error);
