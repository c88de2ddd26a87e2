// Writes an imported texture as the Targa file the venue loader reads the
// right way up: uncompressed, 24-bit (32 with alpha), the image's top row
// first (the row the loader makes t = 0), marked top-first in the header.
#pragma once

#include <string>

#include "tools/venue_import/scene_file_composer.h"

// True when the file at `path` holds exactly the bytes WriteTargaOutput
// would write for `image`.
bool TargaFileHolds(const std::string& path, const RgbaImage& image);

// Creates the folders on the way. False with the reason on a write error.
bool WriteTargaOutput(const TargaOutput& image, std::string& error);
