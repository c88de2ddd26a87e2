// The mipmap chain of a texture, uploaded level by level into the bound
// GL_TEXTURE_2D. For images whose sides are both powers of two it is made
// here, with the same bytes gluBuild2DMipmaps makes (each level from the one
// before: a 2 x 2 box rounded to nearest, (a + b + c + d + 2) / 4, and where
// one side has reached 1 the pairs along the other, (a + b) / 2 rounded
// down), without GLU's copies and pixel-store round trips. Other sizes, which
// GLU first scales to powers of two, are left to gluBuild2DMipmaps.
#pragma once

#include <cstdint>

// `pixels`: width x height x (3 or 4) bytes, rows back to back (the caller
// has set GL_UNPACK_ALIGNMENT to 1). Returns what gluBuild2DMipmaps returns:
// 0, or a GLU error code.
int BuildMipmaps(int components, uint32_t width, uint32_t height, const uint8_t* pixels);
