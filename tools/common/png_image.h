// 8-bit RGB images, top row first, read from and written to PNG files. The
// snapshot tool writes what a frame showed; the golden-image tests read the
// stored images back and compare them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height x 3 bytes, row 0 at the top

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3, 0) {}
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 3];
  }
};

// Writes an 8-bit RGB PNG. False, with the reason in *error, when the file
// cannot be written.
bool WritePng(const std::string& path, const RgbImage& image, std::string* error);

// Reads any PNG the decoder understands (palette, grey, 16-bit and alpha are
// converted; alpha is dropped) into 8-bit RGB. False, with the reason in
// *error, when the file is missing or not a PNG.
bool ReadPng(const std::string& path, RgbImage& image, std::string* error);
