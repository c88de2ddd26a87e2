/*
 * Each recipe here allocates an image, lays down a base colour or computes every pixel, and
 * returns the result by value, so no state is shared between recipes. Where shapes are layered,
 * order matters: a later shape covers an earlier one, which is why lettering and small details
 * come late. Shapes are mostly point tests in pixel coordinates with y growing downwards, handed
 * to drawing::Paint as lambdas. Variation comes from seeded generators and noise, so the same
 * arguments repeat the same picture, and adding or moving a random draw changes everything drawn
 * after it.
 */
#include "tools/venue_builder/recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace recipes {
namespace {

// Scales the three colour channels and leaves alpha alone. Fractions are cut off, not rounded:
// (200, 30, 45) at 0.5 becomes (100, 15, 22).
Rgba Shade(const Rgba& c, float k) {
  return Rgba(static_cast<int>(c.r * k), static_cast<int>(c.g * k), static_cast<int>(c.b * k), c.a);
}

// Linear blend of all four channels, alpha included: t = 0 gives a, t = 1 gives b. In Ice, red 236
// mixed towards 214 at 0.25 is 230.5, stored as 230.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return Rgba(static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
              static_cast<int>(a.b + (b.b - a.b) * t), static_cast<int>(a.a + (b.a - a.a) * t));
}

// Moves the point to the nearest spot of the rectangle inset by r, then asks whether it lies
// within r of that spot; only the corners are affected. For a 10 by 10 box with r = 2, (1, 1) goes
// to (2, 2) at squared distance 2 and is inside, while (0, 0) is at 8, above 4, and is outside.
// The box must be at least 2r wide and high, because std::clamp needs its lower bound not above
// its upper one.
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Five-pointed star, one point up: fold the angle into one point's sector
// and test against the edge from the tip to the notch beside it.
bool InStar(float x, float y, float cx, float cy, float r) {
  const float kPi = 3.14159265f, half = kPi / 5;
  const float dx = x - cx, dy = y - cy;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d > r) return false;
  // atan2(dx, -dy) is the angle clockwise from straight up. Adding a full turn plus half a sector
  // keeps the fmod argument positive and centres each 72 degree sector on a tip; fabs then mirrors
  // its two halves. At 80 degrees: 80 + 360 + 36 = 476, modulo 72 is 44, minus 36 leaves 8 degrees
  // from the tip at 72.
  const float a = std::fabs(std::fmod(std::atan2(dx, -dy) + 2 * kPi + half, 2 * half) - half);
  const float px = d * std::sin(a), py = d * std::cos(a);
  // 0.382 is the notch radius of a regular five-pointed star relative to its tip radius, at which
  // the edges of separate points line up.
  const float inner = r * 0.382f;
  const float ex = inner * std::sin(half), ey = inner * std::cos(half) - r;
  // The sign of the cross product tells the side of the tip-to-notch edge. The centre gives r *
  // ex, which is positive, so zero or more means inside.
  return px * ey - (py - r) * ex >= 0;
}

const Rgba kSkins[] = {{240, 200, 170}, {220, 175, 140}, {190, 140, 100},
                       {150, 100, 70},  {110, 75, 55},   {235, 190, 160}};
// Repeated entries act as weights: the first red stands three times among the twelve and so is
// picked more often than a colour listed once.
const Rgba kShirts[] = {{200, 30, 40},   {230, 230, 230}, {30, 60, 150},  {20, 20, 25},
                        {200, 30, 40},   {120, 120, 130}, {240, 200, 40}, {40, 120, 60},
                        {230, 230, 230}, {160, 30, 40},   {60, 80, 180},  {200, 30, 40}};
const Rgba kHair[] = {{30, 20, 15}, {80, 50, 30}, {20, 20, 20}, {150, 110, 60}, {200, 200, 190}};

}  // namespace

RgbaImage Surface(int w, int h, Rgba base, float amount, uint32_t seed, int cells, bool alpha) {
  RgbaImage img(w, h, alpha);
  drawing::Fill(img, base);
  drawing::AddNoise(img, seed, amount, cells);
  return img;
}

RgbaImage Ice(int size, uint32_t seed) {
  RgbaImage img(size, size, false);
  drawing::Fill(img, Rgba(236, 242, 248));
  drawing::AddNoise(img, seed, 14, 4);
  // A second, weaker and finer noise layer with its own seed, so that its pattern does not follow
  // the first.
  drawing::AddNoise(img, seed + 7, 6, 16);
  Random rng(seed);
  for (int i = 0; i < 24; ++i) {  // skate scratches: short faint arcs, wrapped
    const float x0 = rng.Range(0, size), y0 = rng.Range(0, size);
    const float len = rng.Range(size * 0.1f, size * 0.4f), ang = rng.Range(-0.6f, 0.6f);
    const float bend = rng.Range(-0.002f, 0.002f) * size;
    // Steps of half a pixel leave no gaps along the arc. Several steps can land on one pixel, and
    // each blends again, so the scratch varies in strength.
    for (float s = 0; s < len; s += 0.5f) {
      const int x = static_cast<int>(x0 + s * std::cos(ang)) % size;
      // The sideways offset grows with the square of s, from 0 at the start to bend * len at the
      // end. With bend 0.5 and len 100 it is 12.5 pixels halfway and 50 at the end.
      const int y = static_cast<int>(y0 + s * std::sin(ang) + bend * s * s / len) % size;
      // % keeps the sign of a negative left side, and arcs with a negative angle can leave through
      // the top. The first remainder lies above -size, so adding size once is enough: with size
      // 256, y = -5 becomes 251.
      const int px = (x + size) % size, py = (y + size) % size;
      drawing::Set(img, px, py, Mix(drawing::Get(img, px, py), Rgba(214, 222, 234), 0.25f));
    }
  }
  return img;
}

RgbaImage BoardImage(int w, int h, const Board& b, uint32_t seed) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, b.background);
  drawing::AddNoise(img, seed, 6, 8);
  const float fh = static_cast<float>(h), fw = static_cast<float>(w);
  // top and bottom bound the face of the board. The kick plate raises bottom to 84% of the height,
  // and bars, stripes and text are all placed from these two, so they stay clear of it.
  float top = 0, bottom = fh;
  if (b.kickPlate) {
    bottom = fh * 0.84f;
    drawing::FillRect(img, 0, static_cast<int>(bottom), w, h, Rgba(235, 200, 40));
    drawing::FillRect(img, 0, static_cast<int>(bottom), w, static_cast<int>(bottom) + 1,
                      Rgba(60, 60, 60));
  }
  if (b.slant) {
    // The bars are tinted 35% of the way from the background to the stripe colour, or to the ink
    // when there are no stripes, so the text drawn over them stays readable.
    const Rgba bar = Mix(b.background, b.stripe.a ? b.stripe : b.ink, 0.35f);
    drawing::Paint(
        img,
        [&](float x, float y) {
          if (y < top || y > bottom) return false;
          // Adding 1.2 * y shears the vertical bars into slanted ones. On a board 300 wide they
          // repeat every 100 pixels and are 30 wide.
          const float u = std::fmod(x + y * 1.2f, fw / 3);
          return u < fw / 10;
        },
        bar);
  }
  if (b.stripe.a) {
    // Each stripe is 0.8 of a band thick and set in from the edge by 0.6. On a face 100 high the
    // stripes cover y 6 to 14 and 86 to 94.
    const float band = (bottom - top) * 0.1f;
    drawing::Paint(
        img, [&](float, float y) { return y >= top + band * 0.6f && y < top + band * 1.4f; },
        b.stripe);
    drawing::Paint(
        img, [&](float, float y) { return y > bottom - band * 1.4f && y <= bottom - band * 0.6f; },
        b.stripe);
  }
  const float pad = (bottom - top) * 0.2f;
  if (b.small.empty()) {
    drawing::Text(img, b.text, fw * 0.06f, top + pad, fw * 0.94f, bottom - pad, b.ink);
  } else {
    // With a second line the main text gives up its lower part. On a face 100 high it gets y 20 to
    // 62, and the small line gets 66 to 88 in a narrower box.
    const float mid = top + (bottom - top) * 0.62f;
    drawing::Text(img, b.text, fw * 0.06f, top + pad, fw * 0.94f, mid, b.ink);
    drawing::Text(img, b.small, fw * 0.2f, mid + pad * 0.2f, fw * 0.8f, bottom - pad * 0.6f, b.ink);
  }
  return img;
}

RgbaImage Emblem(int size, Rgba outer, Rgba inner, Rgba ink, const std::string& text, bool star) {
  RgbaImage img(size, size, true);
  // The clear pixels are white rather than black, so texture filtering along the rim does not pull
  // in a dark edge.
  drawing::Fill(img, Rgba(255, 255, 255, 0));
  const float c = size / 2.0f, r = size * 0.48f;
  drawing::Disc(img, c, c, r, outer);
  drawing::Disc(img, c, c, r * 0.78f, inner);
  drawing::Ring(img, c, c, r * 0.80f, r * 0.86f, ink);
  if (star)
    drawing::Paint(
        img, [&](float x, float y) { return InStar(x, y, c, c * 0.86f, r * 0.42f); }, ink);
  // With a star the text moves below it and gets a lower box; otherwise its box is centred. For
  // size 100, c is 50 and r is 48: the star's lower tips end near y 59.3 and the text starts at
  // 59.6.
  const float y0 = star ? c + r * 0.2f : c - r * 0.3f;
  drawing::Text(img, text, c - r * 0.62f, y0, c + r * 0.62f, y0 + r * (star ? 0.36f : 0.6f), ink);
  return img;
}

RgbaImage Crowd(int w, int h, int strips, Rgba seat, uint32_t seed, float fill) {
  RgbaImage img(w, h, false);
  Random rng(seed);
  const float sh = static_cast<float>(h) / strips;
  // Strips are painted from top to bottom, and each starts with its own background, which covers
  // whatever the strip above let spill over its lower edge.
  for (int s = 0; s < strips; ++s) {
    const float y0 = s * sh, y1 = y0 + sh;
    drawing::FillRect(img, 0, static_cast<int>(y0), w, static_cast<int>(y1), Shade(seat, 0.55f));
    // The seat width follows from the row height, with at least three seats. For w = 512 and a
    // strip 64 high, 512 / 39.68 is 12.9, so 12 people, and pw then stretches to 42.7 to fill the
    // width exactly.
    const int people = std::max(3, static_cast<int>(w / (sh * 0.62f)));
    const float pw = static_cast<float>(w) / people;
    // Seat backs first, then the people who sit in front of them.
    for (int i = 0; i < people; ++i) {
      const float cx = (i + 0.5f) * pw;
      drawing::Paint(
          img,
          [&](float x, float y) {
            return InRoundRect(x, y, cx - pw * 0.4f, y0 + sh * 0.45f, cx + pw * 0.4f,
                               y1 - sh * 0.05f, pw * 0.12f);
          },
          seat);
    }
    for (int i = 0; i < people; ++i) {
      // fill is the share of taken seats; a skipped place leaves its seat back visible.
      if (rng.Uniform() > fill) continue;
      const float cx = (i + 0.5f) * pw + rng.Range(-0.12f, 0.12f) * pw;
      const float lift = rng.Range(-0.06f, 0.08f) * sh;
      const Rgba shirt = kShirts[rng.Below(12)];
      const Rgba skin = kSkins[rng.Below(6)];
      const Rgba hair = kHair[rng.Below(5)];
      const float headR = sh * rng.Range(0.13f, 0.16f);
      // Lift is subtracted because y grows downwards. Even the highest, largest head ends 0.30 -
      // 0.08 - 0.16 = 0.06 of a strip below y0, so it does not reach into the strip above, which
      // is already finished.
      const float headY = y0 + sh * 0.3f - lift;
      drawing::Paint(
          img,
          [&](float x, float y) {
            // The body starts just above the chin, where the head disc drawn next covers it, and
            // runs one pixel past the strip so that no line of seat shows below it.
            return InRoundRect(x, y, cx - pw * 0.36f, headY + headR * 0.9f, cx + pw * 0.36f, y1 + 1,
                               pw * 0.18f);
          },
          shirt);
      drawing::Disc(img, cx, headY, headR, skin);
      drawing::Paint(
          img,
          [&](float x, float y) {
            // The hair is the cap of the head's own disc above 0.35 of its radius, so it has to
            // follow the skin disc.
            return (x - cx) * (x - cx) + (y - headY) * (y - headY) <= headR * headR &&
                   y < headY - headR * 0.35f;
          },
          hair);
      if (rng.Uniform() < 0.12f) {  // a raised arm
        const float side = rng.Uniform() < 0.5f ? -1.0f : 1.0f;
        drawing::Paint(
            img,
            [&](float x, float y) {
              const float ax = cx + side * pw * 0.38f;
              // The y > y0 test cuts the arm off at the strip's top; the row above is not painted
              // again.
              return std::fabs(x - ax) < pw * 0.08f && y > y0 && y < headY + headR;
            },
            shirt);
      }
    }
  }
  drawing::AddNoise(img, seed + 3, 10, 16);
  return img;
}

RgbaImage Glass(int size, Rgba tint, int alpha, uint32_t seed) {
  RgbaImage img(size, size, true);
  Random rng(seed);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The coordinates run over 4 units across the image, the same as the period passed in, so
      // opposite edges match when the glass is tiled.
      const float n = PeriodicNoise(x * 4.0f / size, y * 4.0f / size, 4, seed);
      drawing::Set(img, x, y,
                   Rgba(tint.r, tint.g, tint.b, static_cast<int>(alpha * (0.8f + 0.4f * n))));
    }
  for (int i = 0; i < 3; ++i) {  // reflections: soft diagonal streaks
    const float x0 = rng.Range(0, size), width = rng.Range(2, size * 0.08f);
    // The streak's centre moves half a pixel right per row, and width is the distance to either
    // side of it.
    drawing::Paint(
        img, [&](float x, float y) { return std::fabs(x - x0 - y * 0.5f) < width; },
        Rgba(255, 255, 255, 40));
  }
  return img;
}

RgbaImage Lattice(int size, Rgba steel, bool alpha, uint32_t seed) {
  RgbaImage img(size, size, alpha);
  drawing::Fill(img, alpha ? Rgba(0, 0, 0, 0) : Rgba(25, 25, 30));
  const float s = static_cast<float>(size), bar = s * 0.032f;
  drawing::Paint(
      img,
      [&](float x, float y) {
        const bool chords = y < bar * 1.5f || y > s - bar * 1.5f;
        // Posts stand at the left of each half only; the one closing the right side comes from the
        // next tile. For size 256 they start at x 0 and 128.
        const bool posts = std::fmod(x, s / 2) < bar;
        // u and v both run from 0 to 1 over one half of the tile, so the lines u = v and u = 1 - v
        // cross as an X in each half, whatever its proportions.
        const float u = std::fmod(x, s / 2) / (s / 2), v = y / s;
        const bool diagonal =
            std::fabs(u - v) < bar / s * 1.6f || std::fabs(u - (1 - v)) < bar / s * 1.6f;
        return chords || posts || diagonal;
      },
      steel);
  if (!alpha) drawing::AddNoise(img, seed, 8, 8);
  return img;
}

RgbaImage Lamps(int w, int h, int count, Rgba glow) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, Rgba(35, 35, 40));
  // count divides the width and must be above zero. The housing disc drawn below has radius 1.25 *
  // 0.4 = 0.5 of the smaller cell side, so it just touches the cell's edge.
  const float pw = static_cast<float>(w) / count;
  for (int i = 0; i < count; ++i) {
    const float cx = (i + 0.5f) * pw, cy = h * 0.5f, r = std::min(pw, static_cast<float>(h)) * 0.4f;
    drawing::Disc(img, cx, cy, r * 1.25f, Rgba(70, 70, 75));
    drawing::Disc(img, cx, cy, r, Mix(glow, Rgba(255, 255, 255), 0.3f));
    drawing::Disc(img, cx, cy, r * 0.55f, Rgba(255, 255, 250));
  }
  return img;
}

RgbaImage Speaker(int w, int h, int cones) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, Rgba(28, 28, 30));
  drawing::AddNoise(img, 11, 8, 16);
  // Cones are stacked vertically, one per cell of height ch, so cones must not be zero. The
  // smaller of cell height and width sets the radius, which keeps them round and inside the
  // cabinet.
  const float ch = static_cast<float>(h) / cones;
  for (int i = 0; i < cones; ++i) {
    const float cx = w * 0.5f, cy = (i + 0.5f) * ch, r = std::min(ch, static_cast<float>(w)) * 0.4f;
    drawing::Ring(img, cx, cy, r * 0.9f, r, Rgba(80, 80, 85));
    drawing::Disc(img, cx, cy, r * 0.35f, Rgba(50, 50, 55));
  }
  return img;
}

RgbaImage Panels(int w, int h, Rgba base, Rgba seam, int columns, int rows, uint32_t seed) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, base);
  drawing::AddNoise(img, seed, 10, 8);
  const float pw = static_cast<float>(w) / columns, ph = static_cast<float>(h) / rows;
  drawing::Paint(
      img, [&](float x, float y) { return std::fmod(x, pw) < 1.2f || std::fmod(y, ph) < 1.2f; },
      seam);
  return img;
}

RgbaImage Stairs(int w, int h, int steps, Rgba step, Rgba nosing) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, step);
  drawing::AddNoise(img, 21, 10, 8);
  const float sh = static_cast<float>(h) / steps;
  drawing::Paint(
      img, [&](float, float y) { return std::fmod(y, sh) < sh * 0.12f; }, nosing);
  // The darker side borders are painted last so that they cut off the ends of the nosing stripes.
  drawing::Paint(
      img, [&](float x, float) { return x < w * 0.06f || x > w * 0.94f; }, Shade(step, 0.6f));
  return img;
}

RgbaImage Portal(int w, int h, Rgba wall, const std::string& sign, Rgba signColour) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, wall);
  drawing::AddNoise(img, 31, 10, 8);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  drawing::Paint(
      img,
      [&](float x, float y) {
        // The opening's bottom is put 8 pixels below the image, which moves the rounding of the
        // lower corners down, wholly or partly out of the picture.
        return InRoundRect(x, y, fw * 0.2f, fh * 0.3f, fw * 0.8f, fh + 8, fw * 0.08f);
      },
      Rgba(12, 12, 16));
  drawing::FillRect(img, static_cast<int>(fw * 0.3f), static_cast<int>(fh * 0.06f),
                    static_cast<int>(fw * 0.7f), static_cast<int>(fh * 0.24f), Rgba(20, 20, 20));
  drawing::Text(img, sign, fw * 0.32f, fh * 0.08f, fw * 0.68f, fh * 0.22f, signColour);
  return img;
}

RgbaImage Windows(int w, int h, int count, Rgba frame, uint32_t seed) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, frame);
  Random rng(seed);
  const float pw = static_cast<float>(w) / count;
  for (int i = 0; i < count; ++i) {
    const float x0 = i * pw + pw * 0.08f, x1 = (i + 1) * pw - pw * 0.08f;
    const float y0 = h * 0.15f, y1 = h * 0.85f;
    const Rgba light = Mix(Rgba(250, 215, 150), Rgba(255, 240, 210), rng.Uniform());
    drawing::Paint(
        img, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
        Rgba(std::lround(light.r * 0.8f), std::lround(light.g * 0.8f), light.b * 3 / 4));
    for (int p = 0; p < 3; ++p) {
      // Each window has three places, and about three in ten stay empty. The draw is made before
      // the skip, so the sequence of later draws does not depend on drawing code.
      if (rng.Uniform() < 0.3f) continue;
      const float cx = x0 + (p + 0.5f) * (x1 - x0) / 3, r = (y1 - y0) * 0.13f;
      drawing::Disc(img, cx, y1 - (y1 - y0) * 0.45f, r, Rgba(60, 45, 40));
      drawing::Paint(
          img,
          [&](float x, float y) {
            // The shoulders start at 35% of the window height above the sill, while the head
            // reaches down to 45 - 13 = 32%, so the two overlap without a gap.
            return std::fabs(x - cx) < r * 1.3f && y > y1 - (y1 - y0) * 0.35f && y < y1;
          },
          Rgba(70, 55, 50));
    }
  }
  return img;
}

RgbaImage Screen(int w, int h, const std::vector<std::string>& lines, Rgba ink, Rgba frame) {
  RgbaImage img(w, h, false);
  drawing::Fill(img, frame);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float border = std::min(fw, fh) * 0.05f;
  drawing::FillRect(img, static_cast<int>(border), static_cast<int>(border),
                    static_cast<int>(fw - border), static_cast<int>(fh - border), Rgba(8, 10, 14));
  // The max keeps an empty list from dividing by zero; the result is then a blank display.
  const float lh = (fh - 2 * border) / static_cast<float>(std::max<size_t>(1, lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    drawing::Text(img, lines[i], border * 2, border + i * lh + lh * 0.15f, fw - border * 2,
                  border + (i + 1) * lh - lh * 0.15f, ink);
  // LED grid: darken every third row and column a little.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x % 3 == 2 || y % 3 == 2) drawing::Set(img, x, y, Shade(drawing::Get(img, x, y), 0.7f));
  return img;
}

RgbaImage Stripes(int w, int h, const std::vector<Rgba>& colours, bool vertical, Rgba canton) {
  RgbaImage img(w, h, false);
  const int n = static_cast<int>(colours.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Multiplying before dividing spreads the remainder and keeps k below n. With w = 100 and
      // three colours the stripes are 34, 33 and 33 wide. The list must not be empty, since even
      // the first pixel reads an entry.
      const int k = vertical ? x * n / w : y * n / h;
      drawing::Set(img, x, y, colours[static_cast<size_t>(k)]);
    }
  // An alpha of zero means no canton. Otherwise it takes two fifths of the width and half the
  // height, and the star is centred in it.
  if (canton.a) {
    drawing::FillRect(img, 0, 0, w * 2 / 5, h / 2, canton);
    drawing::Paint(
        img, [&](float x, float y) { return InStar(x, y, w * 0.2f, h * 0.25f, h * 0.16f); },
        Rgba(250, 250, 250));
  }
  drawing::AddNoise(img, 41, 8, 4);
  return img;
}

RgbaImage Shadow(int w, int h, float softness, int strength) {
  RgbaImage img(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      // d is 0 in the centre and 1 on the ellipse touching the image edges. With softness 0.5 the
      // shadow is full up to d = 0.5, half at 0.75 and gone at 1, corners included. softness must
      // be above zero.
      const float a = std::clamp((1 - d) / softness, 0.0f, 1.0f);
      drawing::Set(img, x, y, Rgba(10, 14, 20, static_cast<int>(a * strength)));
    }
  return img;
}

RgbaImage Planks(int size, Rgba wood, uint32_t seed) {
  RgbaImage img(size, size, false);
  const int planks = 8;
  const float pw = static_cast<float>(size) / planks;
  Random rng(seed);
  // Four board tones for each of the eight planks, stored plank after plank, and one joint offset
  // per plank.
  std::vector<float> tone(planks * 4), cut(planks);
  for (float& t : tone) t = rng.Range(0.86f, 1.1f);
  for (float& c : cut) c = rng.Range(0, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int p = static_cast<int>(x / pw);
      // Each plank is cut into boards at staggered joints along its length.
      const int board = static_cast<int>(std::fmod(y + cut[p], size) / (size / 4.0f));
      const float k = tone[static_cast<size_t>(p * 4 + board)];
      const float grain =
          PeriodicNoise(x * 16.0f / size, y * 2.0f / size, 16, seed + 5) * 0.12f + 0.94f;
      Rgba c = Shade(wood, k * grain);
      if (std::fmod(x, pw) < 0.8f) c = Shade(c, 0.7f);
      // It uses the same offset as the board index, so the dark joint falls where the tone
      // changes.
      if (std::fmod(y + cut[p], size / 4.0f) < 0.8f) c = Shade(c, 0.8f);
      drawing::Set(img, x, y, c);
    }
  return img;
}

RgbaImage Lettering(int w, int h, const std::string& text, Rgba ink) {
  RgbaImage img(w, h, true);
  // Clear pixels carry the ink's colour, so filtered letter edges fade in alpha only and show no
  // fringe.
  drawing::Fill(img, Rgba(ink.r, ink.g, ink.b, 0));
  drawing::Text(img, text, w * 0.04f, h * 0.1f, w * 0.96f, h * 0.9f, ink);
  return img;
}

RgbaImage Figure(int w, int h, Rgba suit, Rgba skin) {
  RgbaImage img(w, h, true);
  drawing::Fill(img, Rgba(suit.r, suit.g, suit.b, 0));
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), cx = fw / 2;
  drawing::Paint(
      img,
      [&](float x, float y) {  // legs
        // The outer fabs mirrors one leg about the centre line, leaving a gap of 0.04 of the
        // width. The legs begin above the torso's lower end, and the torso painted next hides the
        // join.
        return y > fh * 0.55f && std::fabs(std::fabs(x - cx) - fw * 0.1f) < fw * 0.08f;
      },
      Shade(suit, 0.8f));
  drawing::Paint(
      img,
      [&](float x, float y) {
        return InRoundRect(x, y, cx - fw * 0.24f, fh * 0.17f, cx + fw * 0.24f, fh * 0.6f,
                           fw * 0.08f);
      },
      suit);
  drawing::Paint(
      img,
      [&](float x, float y) {
        return std::fabs(x - cx) < fw * 0.04f && y > fh * 0.17f && y < fh * 0.4f;
      },
      Rgba(240, 240, 240));
  drawing::Disc(img, cx, fh * 0.1f, fw * 0.11f, skin);
  return img;
}

RgbaImage MakeFromTable(const ImageTable& table, const std::string& name, const char* venue) {
  // The lookup is exact, so the name must already be in lower case. The table holds functions, and
  // only the one found is run.
  const auto it = table.find(name);
  if (it == table.end()) {
    std::fprintf(stderr, "venue_builder: no %s image for %s\n", venue, name.c_str());
    std::abort();
  }
  return it->second();
}

}  // namespace recipes
