// A tiny 5 x 7 pixel font for the lettering on the sample venues' boards,
// screens and banners: capitals, digits and a few signs.
#pragma once

namespace bitmap_font {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = 6;  // glyph plus one column of space

// True when the pixel (x, y) of the glyph for `c` is set; y = 0 is the top
// row. Characters without a glyph (and lower case, which is drawn as upper
// case) are blank or mapped as noted in the source.
bool PixelSet(char c, int x, int y);

}  // namespace bitmap_font
