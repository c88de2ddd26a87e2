// Writes images as uncompressed true-colour Targa files (type 2, no ID field,
// no colour map): 24-bit B, G, R or 32-bit B, G, R, A, rows in image order.
// The descriptor marks row 0 as the top row, which is what image viewers
// show on top; the venue loader takes the rows in file order either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/rgba_image.h"

// The alpha flag chooses 32 bits (with alpha) or 24 bits (alpha dropped).
std::vector<uint8_t> EncodeTarga(const RgbaImage& image);
