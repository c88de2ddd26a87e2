// The kinds of picture the sample venues are textured with, each drawn from
// a few parameters and a fixed seed: noise-textured surfaces, lettered
// boards, crowds, glass, steel, lamps, screens. Lettering is generic (our own
// words in the built-in font); nothing shows a real team, league,
// broadcaster or sponsor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/common/image_drawing.h"

namespace recipes {

// A surface of one colour with seamless noise (`amount` in colour steps).
RgbaImage Surface(int w, int h, Rgba base, float amount, uint32_t seed, int cells = 8,
                  bool alpha = false);

// Ice: near-white with faint blue-grey mottling and thin scratches, seamless.
RgbaImage Ice(int size, uint32_t seed);

// A board or banner: background, optional stripes along the top and bottom,
// lettering centred. `kickPlate` adds the dasher boards' yellow bottom band.
struct Board {
  Rgba background;
  Rgba ink;
  std::string text;
  Rgba stripe{0, 0, 0, 0};  // alpha 0: no stripes
  bool kickPlate = false;
  bool slant = false;  // diagonal bars behind the text
  std::string small;   // second, smaller line under the text
};
RgbaImage BoardImage(int w, int h, const Board& b, uint32_t seed);

// An emblem for the ice or the centre court: concentric rings with a star
// and lettering; transparent outside the outer ring.
RgbaImage Emblem(int size, Rgba outer, Rgba inner, Rgba ink, const std::string& text, bool star);

// Rows of spectators: `strips` horizontal strips, each one row of people
// seen from the front (heads, shirts, a few empty seats).
RgbaImage Crowd(int w, int h, int strips, Rgba seat, uint32_t seed, float fill = 0.88f);

// Translucent glass with faint streaks; alpha around `alpha`.
RgbaImage Glass(int size, Rgba tint, int alpha, uint32_t seed);

// A truss lattice on a transparent (alpha) or dark background.
RgbaImage Lattice(int size, Rgba steel, bool alpha, uint32_t seed);

// Lamps in a row on a dark housing.
RgbaImage Lamps(int w, int h, int count, Rgba glow);

// A speaker cabinet front: dark grille with round cones.
RgbaImage Speaker(int w, int h, int cones);

// A panelled wall or ceiling: panels with seams.
RgbaImage Panels(int w, int h, Rgba base, Rgba seam, int columns, int rows, uint32_t seed);

// Stairs seen from the front: steps with bright nosing stripes.
RgbaImage Stairs(int w, int h, int steps, Rgba step, Rgba nosing);

// A dark portal with a lit sign above it.
RgbaImage Portal(int w, int h, Rgba wall, const std::string& sign, Rgba signColour);

// Windows of boxes in a row (warm light, frames, people silhouettes).
RgbaImage Windows(int w, int h, int count, Rgba frame, uint32_t seed);

// A display: dark background, lines of LED lettering.
RgbaImage Screen(int w, int h, const std::vector<std::string>& lines, Rgba ink, Rgba frame);

// A banner of coloured stripes with an emblem-like square (not a real flag).
RgbaImage Stripes(int w, int h, const std::vector<Rgba>& colours, bool vertical, Rgba canton);

// A soft dark blob on transparency (shadows on the ice).
RgbaImage Shadow(int w, int h, float softness, int strength);

// Wooden floor planks running along t (rows), seamless.
RgbaImage Planks(int size, Rgba wood, uint32_t seed);

// Lettering alone on transparency (painted words on a floor).
RgbaImage Lettering(int w, int h, const std::string& text, Rgba ink);

// A standing figure on transparency, seen from the front.
RgbaImage Figure(int w, int h, Rgba suit, Rgba skin);

// One venue's images by lower-case file name.
using ImageTable = std::map<std::string, std::function<RgbaImage()>>;

// Draws the image `table` names `name`; a name without a recipe is a fault in
// the builder itself, reported with the venue's name, and ends the program.
RgbaImage MakeFromTable(const ImageTable& table, const std::string& name, const char* venue);

}  // namespace recipes
