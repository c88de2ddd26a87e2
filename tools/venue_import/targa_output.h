// An imported texture as the Targa file the venue loader reads the right way
// up: uncompressed, 24-bit (32 with alpha), the image's top row first (the
// row the loader makes t = 0), marked top-first in the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/venue_import/scene_file_composer.h"

std::vector<uint8_t> TargaOutputBytes(const TargaOutput& image);

// True when the file at `path` holds exactly the bytes TargaOutputBytes
// gives for `image`.
bool TargaFileHolds(const std::string& path, const RgbaImage& image);
