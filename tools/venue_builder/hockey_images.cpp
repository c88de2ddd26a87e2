// Pictures of the hockey venue, by file name. The names are the load list's;
// the content is our own: generic words, stripes and emblems.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "tools/venue_builder/recipes.h"
#include "tools/venue_builder/venues.h"

using namespace recipes;

namespace {

// Palette shared by the helpers and the table below. A change here recolours unrelated pictures
// together: kRed, for instance, is in the ice paint, the dasher boards and the ribbons.
const Rgba kRed(200, 28, 40), kBlue(28, 66, 168), kWhite(242, 242, 242), kBlack(22, 22, 26);
const Rgba kYellow(240, 200, 40), kNavy(20, 30, 70), kGrey(128, 130, 136);

// Fills a Board and has BoardImage paint it at 128 by 32, with the kick plate switched on for each
// dasher. The small text comes after slant in the parameter list, so a call that wants it must
// spell out slant as well, as the HOCKEY board does with false, "NIGHT".
RgbaImage Dasher(const std::string& text, Rgba bg, Rgba ink, Rgba stripe, uint32_t seed,
                 bool slant = false, const std::string& small = "") {
  Board b;
  b.background = bg;
  b.ink = ink;
  b.text = text;
  b.stripe = stripe;
  b.kickPlate = true;
  b.slant = slant;
  b.small = small;
  return BoardImage(128, 32, b, seed);
}

// Works like Dasher but at 256 by 32, twice the width for the same height, which suits longer
// texts. Kick plate, slant and small text are not set, so they keep Board's own defaults.
RgbaImage Ribbon(const std::string& text, Rgba bg, Rgba ink, Rgba stripe, uint32_t seed) {
  Board b;
  b.background = bg;
  b.ink = ink;
  b.text = text;
  b.stripe = stripe;
  return BoardImage(256, 32, b, seed);
}

// A painted line or disc colour for the ice markings, with the ice's own
// faint mottling so the paint looks frozen in.
RgbaImage Paint(Rgba c, uint32_t seed) {
  // RedLine passes Surface the same two mottling numbers, 10 and 4, so line and spots share one
  // grain; change them together.
  return Surface(32, 32, c, 10, seed, 4);
}

RgbaImage CentreDot() {  // face-off spot: red disc with a white band across
  RgbaImage img = Paint(kRed, 3);
  // Painted after the red so that it covers it. The band spans y = 11 to 21 of 32, which leaves 11
  // above and 11 below and keeps it centred.
  drawing::FillRect(img, 0, 11, 32, 21, Rgba(238, 242, 246));
  return img;
}

RgbaImage RedLine() {  // the centre line's pattern: notches along its length
  RgbaImage img = Surface(64, 16, kRed, 10, 5, 4);
  // Four notches, starting at x = 6, 22, 38 and 54, each 4 wide with 12 of red between them. From
  // the last one's end at 58 to the right edge is 6, and the first begins 6 in, so the gap is
  // again 12 where the picture repeats. The width must stay a multiple of the step of 16 for that
  // to hold.
  for (int x = 0; x < 64; x += 16)
    drawing::FillRect(img, x + 6, 6, x + 10, 10, Rgba(236, 240, 246));
  return img;
}

RgbaImage IceShadow() {  // darkest at the boards (t = 1), clear towards the middle
  RgbaImage img(8, 32, true);
  // The colour is the same in each row and only alpha changes, growing with the square of y: row 0
  // gives 0, row 15 gives 225 * 90 / 961 = 21, row 31 gives 90. The multiplication has to come
  // before the integer division; y * y / (31 * 31) on its own would be 0 in each row but the last.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 8; ++x) drawing::Set(img, x, y, Rgba(40, 50, 70, y * y * 90 / (31 * 31)));
  return img;
}

RgbaImage GlassRail() {  // stanchion and top rail: light metal, opaque
  RgbaImage img = Surface(16, 64, Rgba(196, 200, 206), 14, 9, 2, true);
  // Darkens the first and last columns over the full height, after the metal is laid down. Side by
  // side, two copies meet in a dark seam two texels wide. The 15 is the width of 16 less one, so
  // it has to follow any change of width.
  for (int y = 0; y < 64; ++y) {
    drawing::Set(img, 0, y, Rgba(120, 124, 130));
    drawing::Set(img, 15, y, Rgba(120, 124, 130));
  }
  return img;
}

const ImageTable& Table() {
  // Built on the first call and kept for the rest of the run, so the reference handed out stays
  // valid. An entry holds a function, not a picture: building the table paints nothing. The
  // lambdas capture nothing, since the palette and the helpers are at namespace scope. Entries may
  // share a recipe and differ just by the seed, as crease3.tga (8) and faceoff.tga (9) do.
  static const ImageTable table = {
      // Ice and its markings
      {"pcice.tga", [] { return Ice(128, 101); }},
      {"iceshado.tga", [] { return IceShadow(); }},
      {"crease.tga", [] { return Paint(Rgba(118, 178, 232), 7); }},
      {"crease3.tga", [] { return Paint(kRed, 8); }},
      {"netshad2.tga", [] { return Shadow(64, 64, 0.7f, 150); }},
      {"faceoff.tga", [] { return Paint(kRed, 9); }},
      {"faceoff2.tga", [] { return CentreDot(); }},
      {"smredline.tga", [] { return RedLine(); }},
      {"bluefacoff.tga", [] { return Paint(kBlue, 10); }},
      {"logochi.tga", [] { return Emblem(256, kRed, kWhite, kNavy, "VANTOR", true); }},
      {"foxlogoice8.tga", [] { return Emblem(128, kNavy, kWhite, kNavy, "ICE TV", false); }},
      {"nhlpa_i.tga", [] { return Emblem(128, kBlack, kWhite, kBlack, "PLAYERS", false); }},
      {"nhl_ice.tga", [] { return Emblem(128, kBlue, kWhite, kRed, "HOCKEY", true); }},
      // Dasher boards: white boards, yellow kick plate, generic advertising
      {"boards.tga", [] { return Dasher("", kWhite, kWhite, Rgba(0, 0, 0, 0), 11); }},
      {"redbrds.tga", [] { return Dasher("VANTOR", kRed, kWhite, kWhite, 12); }},
      {"blubrds.tga", [] { return Dasher("ARENA", kBlue, kWhite, kWhite, 13); }},
      {"ccmbrd2.tga", [] { return Dasher("SKATES", kWhite, kBlack, kRed, 14, true); }},
      {"mastercrd.tga", [] { return Dasher("PAY CARD", kNavy, kYellow, kYellow, 15); }},
      {"nhlbrds2.tga", [] { return Dasher("HOCKEY", kWhite, kBlue, kBlue, 16, false, "NIGHT"); }},
      {"newquillonpc.tga", [] { return Dasher("NEWS 24", kBlack, kWhite, kRed, 17, true); }},
      {"nhlpabrd2.tga", [] { return Dasher("PLAYERS", kWhite, kBlack, kBlack, 18); }},
      {"foxoval.tga", [] { return Dasher("SPORTS TV", kBlack, kWhite, kBlue, 19, false, "CH 9"); }},
      {"foxbrds.tga", [] { return Dasher("SPORTS TV", kBlue, kWhite, kYellow, 20); }},
      {"nhlcom.tga", [] { return Dasher("ONLINE", kWhite, kRed, kRed, 21, true); }},
      {"coolestbrd.tga",
       [] { return Dasher("COOL DRINKS", Rgba(30, 140, 200), kWhite, kWhite, 22); }},
      {"upwall1.tga", [] { return Panels(64, 64, Rgba(40, 46, 62), Rgba(28, 32, 44), 2, 2, 23); }},
      {"upwall2.tga", [] { return Panels(64, 64, Rgba(58, 60, 70), Rgba(36, 38, 46), 4, 1, 24); }},
      {"roof.tga", [] { return Panels(64, 64, Rgba(44, 44, 50), Rgba(26, 26, 30), 2, 2, 25); }},
      // Glass
      {"glasspc2.tga", [] { return Glass(64, Rgba(200, 222, 235), 46, 26); }},
      {"glasspc1.tga", [] { return GlassRail(); }},
      // Seating bowl
      {"crowd128.tga", [] { return Crowd(128, 128, 4, Rgba(150, 28, 36), 27); }},
      {"uppercrd.tga", [] { return Crowd(128, 128, 4, Rgba(40, 60, 140), 28, 0.8f); }},
      {"n_crd.tga", [] { return Crowd(128, 128, 4, Rgba(150, 28, 36), 29, 0.92f); }},
      {"exit1.tga", [] { return Portal(64, 64, Rgba(60, 64, 76), "EXIT", Rgba(60, 220, 90)); }},
      {"exit2.tga", [] { return Portal(64, 64, Rgba(60, 64, 76), "GATE", Rgba(240, 200, 60)); }},
      {"tunnel.tga", [] { return Portal(128, 64, Rgba(40, 40, 46), "TEAMS", kWhite); }},
      {"roof1.tga", [] { return Panels(64, 64, Rgba(70, 72, 80), Rgba(48, 50, 56), 1, 4, 30); }},
      {"luxbx2.tga", [] { return Windows(128, 32, 4, Rgba(38, 38, 44), 31); }},
      {"luxalph.tga", [] { return Glass(64, Rgba(40, 50, 70), 120, 32); }},
      {"rail.tga", [] { return Surface(64, 16, Rgba(170, 172, 178), 16, 33, 4); }},
      {"floor.tga", [] { return Surface(64, 64, Rgba(84, 80, 76), 18, 34); }},
      {"midwall.tga", [] { return Ribbon("", kNavy, kWhite, kRed, 35); }},
      {"n-masterad.tga", [] { return Ribbon("PAY CARD", kNavy, kYellow, kYellow, 36); }},
      {"n-foxcomad.tga", [] { return Ribbon("SPORTS TV ONLINE", kBlue, kWhite, kWhite, 37); }},
      {"n-cgoead.tga", [] { return Ribbon("GO TEAM GO", kRed, kWhite, kWhite, 38); }},
      {"n-quillonad.tga", [] { return Ribbon("NEWS 24", kBlack, kWhite, kRed, 39); }},
      {"n-ccmad.tga", [] { return Ribbon("SKATES & STICKS", kWhite, kBlack, kRed, 40); }},
      {"n_stair.tga", [] { return Stairs(32, 64, 4, Rgba(90, 90, 96), Rgba(230, 200, 60)); }},
      // Roof
      {"speaker1.tga", [] { return Speaker(32, 64, 3); }},
      {"speaker2.tga", [] { return Speaker(32, 32, 1); }},
      {"fxspbrds.tga", [] { return Ribbon("VANTOR ARENA", kBlack, kWhite, kRed, 41); }},
      {"jumbogird.tga", [] { return Lattice(64, Rgba(120, 124, 132), false, 42); }},
      {"lightbar.tga", [] { return Lamps(128, 16, 8, Rgba(255, 244, 220)); }},
      {"raftalph8.tga", [] { return Lattice(64, Rgba(70, 72, 80, 200), true, 43); }},
  };
  return table;
}

}  // namespace

// Entry point of the hockey pictures: passes the table, the requested name and the venue's label
// to MakeFromTable, which also decides what a name without an entry yields. The keys are lower
// case and include the .tga ending, so a new picture needs its entry spelled as the load list has
// it.
RgbaImage HockeyImage(const std::string& name) {
  return MakeFromTable(Table(), name, "hockey");
}
