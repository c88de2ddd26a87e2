// Writes images as uncompressed true-colour Targa files (type 2, no ID field,
// no colour map): 24-bit B, G, R or 32-bit B, G, R, A, rows in image order.
// The descriptor marks row 0 as the top row, which is what image viewers
// show on top; the venue loader takes the rows in file order either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/image.h"

std::vector<uint8_t> EncodeTarga(const Image& image);
bool SaveTarga(const std::string& path, const Image& image);  // false on a write error
