/*
 * Measures and stores pictures held as four bytes per pixel, looking only at red, green and blue.
 * Compare is called once per view and accumulates, and Finish then turns the path's sums into
 * means, so it belongs after the last Compare.
 */
#include "tools/venue_bench/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "io/whole_file.h"

// `limit` must hold at least as many bytes as `real`, whose size alone bounds the loop.
void PictureDifference::Compare(const RgbaImage& real, const RgbaImage& limit, bool start) {
  uint64_t differing = 0, beyond = 0;
  for (std::size_t i = 0; i + 3 < real.rgba.size(); i += 4) {
    int steps = 0;
    for (int c = 0; c < 3; ++c)
      steps = std::max(steps, std::abs(static_cast<int>(real.rgba[i + c]) -
                                       static_cast<int>(limit.rgba[i + c])));
    // A pixel's distance is its largest channel difference: (10, 20, 30) against (10, 28, 29) is 8
    // steps, which counts as differing but not as beyond the tolerance; 9 would count as both.
    differing += steps > 0 ? 1 : 0;
    beyond += steps > kPixelTolerance ? 1 : 0;
    maxSteps = std::max(maxSteps, steps);
  }
  for (auto [count, n] :
       {std::pair<Count*, uint64_t>{&exact, differing}, {&beyondTolerance, beyond}}) {
    if (start) {
      count->start = n;
    } else {
      count->pathMax = std::max(count->pathMax, n);
      count->pathSum += n;
    }
  }
}

void PictureDifference::Finish(int checkpoints) {
  // With no checked views the mean is 0 instead of a division by zero.
  for (Count* c : {&exact, &beyondTolerance})
    c->pathMean = checkpoints ? static_cast<double>(c->pathSum) / checkpoints : 0.0;
}

uint64_t DrawnPixels(const RgbaImage& picture) {
  uint64_t n = 0;
  const std::vector<uint8_t>& p = picture.rgba;
  // A pixel drawn in exactly the clear colour can't be told apart and isn't counted.
  for (std::size_t i = 0; i + 3 < p.size(); i += 4)
    if (p[i] != 0 || p[i + 1] != 255 || p[i + 2] != 0) ++n;
  return n;
}

namespace {

// The picture as a binary PPM file (rows top first), written whole.
bool WritePpm(const std::string& path, const RgbaImage& picture, std::string& error) {
  const std::string header =
      "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(bytes.size() + static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    bytes.insert(bytes.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                 picture.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
  return io::WriteWhole(path, bytes, error);
}

}  // namespace

bool WritePictures(const std::string& prefix, const RgbaImage& real, const RgbaImage& gathered,
                   const RgbaImage& ordered, const RgbaImage& immediate, std::string& error) {
  // Writing stops at the first failure, leaving the earlier pictures in place.
  return WritePpm(prefix + "-real.ppm", real, error) &&
         WritePpm(prefix + "-limit.ppm", gathered, error) &&
         WritePpm(prefix + "-ordered.ppm", ordered, error) &&
         WritePpm(prefix + "-immediate.ppm", immediate, error);
}
