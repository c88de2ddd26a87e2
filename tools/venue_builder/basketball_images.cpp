// Pictures of the basketball venue, by file name. The names are the load
// list's; the content is our own: generic words, stripes and emblems.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "tools/venue_builder/recipes.h"
#include "tools/venue_builder/venues.h"

using namespace recipes;

namespace {

// Shared by the pictures below. As constants at namespace scope they can be used in the table's
// lambdas without being captured.
const Rgba kRed(190, 30, 45), kNavy(22, 34, 78), kWhite(240, 240, 240), kBlack(20, 20, 24);
const Rgba kGold(236, 184, 52), kTeal(20, 130, 140), kOrange(232, 116, 36);
const Rgba kAmber(255, 190, 60), kFrame(30, 30, 34);

// Shorthand for a Board with the fields the venue's signs vary; the others stay as Board sets them
// up. Background, ink and stripe have the same type and stand side by side, so two of them swapped
// would still compile. To give the small text a caller must also pass slant, as the conference
// banners do with false.
RgbaImage Sign(int w, int h, const std::string& text, Rgba bg, Rgba ink, Rgba stripe, uint32_t seed,
               bool slant = false, const std::string& small = "") {
  Board b;
  b.background = bg;
  b.ink = ink;
  b.text = text;
  b.stripe = stripe;
  b.slant = slant;
  b.small = small;
  return BoardImage(w, h, b, seed);
}

// Every screen is 128 x 64, a shape of 2 to 1, whatever it is put on. JumboSide shows such images
// on a panel of 12 by 7 and on strips of 12 by 1.5, a shape of 8 to 1, so lettering on a strip is
// flattened about four times.
RgbaImage Led(std::vector<std::string> lines, Rgba ink = kAmber) {
  return Screen(128, 64, lines, ink, kFrame);
}

// Painted from the bottom layer up: the white board, the 2 pixel border along the edges, then the
// four bars of the square, since later rectangles cover earlier ones. The square spans 22 to 42 of
// 64 pixels, leaving 22 on either side. Over the 6 by 3.5 foot board in BoardAndRim that is about
// 1.9 feet wide and 1.5 high.
RgbaImage Backboard() {  // white board, red target square, dark rim
  RgbaImage img = Surface(64, 32, Rgba(236, 238, 240), 6, 61, 4);
  drawing::FillRect(img, 0, 0, 64, 2, kBlack);
  drawing::FillRect(img, 0, 30, 64, 32, kBlack);
  drawing::FillRect(img, 0, 0, 2, 32, kBlack);
  drawing::FillRect(img, 62, 0, 64, 32, kBlack);
  drawing::FillRect(img, 22, 14, 42, 16, kRed);
  drawing::FillRect(img, 22, 14, 24, 28, kRed);
  drawing::FillRect(img, 40, 14, 42, 28, kRed);
  drawing::FillRect(img, 22, 26, 42, 28, kRed);
  return img;
}

// One seed drives both the grain of the dark table top and the places of the sheets, so the two
// press table pictures differ by nothing but the number passed in.
RgbaImage Papers(uint32_t seed) {
  RgbaImage img = Surface(64, 32, Rgba(70, 70, 76), 10, seed, 4);
  Random rng(seed);
  for (int i = 0; i < 10; ++i) {
    // With Below(n) at most n - 1, a sheet starts at 55, 23 at the furthest and measures at most 9
    // by 8, so it ends at 64, 31 and stays inside the 64 x 32 picture. Larger sheets need smaller
    // start ranges.
    const int x = rng.Below(56), y = rng.Below(24);
    drawing::FillRect(img, x, y, x + 6 + rng.Below(4), y + 6 + rng.Below(3), Rgba(230, 228, 220));
  }
  return img;
}

// Maps a file name to the function that paints it. The table is built once, at the first call, and
// building it paints nothing. The keys are all in lower case although the venue asks for names
// such as Wood-Chicago.tga, so keep new ones that way. Each seed from 201 on is used by one entry
// only.
const ImageTable& Table() {
  static const ImageTable table = {
      // Hou.ml: the court and what stands on it
      {"wood-chicago.tga", [] { return Planks(256, Rgba(200, 150, 96), 201); }},
      {"hou-xpld.tga", [] { return Emblem(128, kOrange, kNavy, kWhite, "BLAST", true); }},
      {"star.tga", [] { return Emblem(256, kNavy, kRed, kWhite, "VANTOR", true); }},
      {"swipe.tga", [] { return Sign(128, 32, "FAST BREAK", kRed, kWhite, kWhite, 202, true); }},
      {"hou-cl.tga", [] { return Sign(128, 32, "CLUB", kNavy, kGold, kGold, 203); }},
      {"hou-tex1.tga", [] { return Sign(256, 32, "VANTOR SCORES", kNavy, kWhite, kRed, 204); }},
      {"hou-tex2.tga", [] { return Sign(128, 32, "HOME TEAM", kRed, kWhite, kWhite, 205); }},
      {"red.tga", [] { return Surface(32, 32, kRed, 8, 206, 4); }},
      {"navyblue.tga", [] { return Surface(32, 32, kNavy, 8, 207, 4); }},
      {"hou-grad.tga",
       [] {
         // Gradient paints into an existing image, so this entry needs statements and not a single
         // expression. BuildCourt lays the result on top of the two benches.
         RgbaImage img(32, 64, false);
         drawing::Gradient(img, kNavy, kRed);
         return img;
       }},
      {"hou-nba.tga", [] { return Emblem(128, kWhite, kNavy, kRed, "PRO BALL", false); }},
      {"hou.tga", [] { return Emblem(128, kRed, kWhite, kRed, "HOME", true); }},
      {"hou-jumb.tga",
       [] {
         return Led({"HOME", "TEAM"}, kRed);
       }},
      {"hou-stan.tga", [] { return Sign(64, 64, "GO", kRed, kWhite, kWhite, 208); }},
      {"hou-col.tga",
       [] {
         // The last colour has zero alpha here, where usa-flag.tga and canada-flag.tga pass a
         // solid one.
         return Stripes(32, 32, {kRed, kWhite, kNavy}, true, Rgba(0, 0, 0, 0));
       }},
      {"st-hou.tga", [] { return Sign(256, 32, "GO HOME TEAM GO", kWhite, kRed, kNavy, 209); }},
      {"playofftex.tga", [] { return Lettering(128, 32, "PLAYOFFS", kWhite); }},
      {"quadlines.tga", [] { return Surface(16, 16, Rgba(246, 246, 244), 6, 210, 2); }},
      {"linecolour01019.tga", [] { return Surface(16, 16, Rgba(244, 244, 240), 6, 211, 2); }},
      {"linecolour02014.tga", [] { return Surface(16, 16, kNavy, 6, 212, 2); }},
      // Stadium.ml: stands, roof, baskets, scoreboard
      {"crowdone.tga", [] { return Crowd(128, 128, 4, Rgba(150, 30, 40), 221); }},
      {"a1-crowd.tga", [] { return Crowd(128, 128, 4, Rgba(150, 30, 40), 222, 0.95f); }},
      {"b1-crowd.tga", [] { return Crowd(128, 128, 4, Rgba(150, 30, 40), 223, 0.9f); }},
      {"c1-crowd.tga", [] { return Crowd(128, 128, 4, Rgba(30, 40, 100), 224, 0.85f); }},
      {"d1-crowd.tga", [] { return Crowd(128, 128, 4, Rgba(30, 40, 100), 225, 0.8f); }},
      {"rcrowd2.tga", [] { return Crowd(128, 128, 4, Rgba(60, 60, 70), 226, 0.75f); }},
      {"stairtop.tga", [] { return Stairs(32, 64, 4, Rgba(96, 96, 100), kGold); }},
      {"stairbottm.tga", [] { return Stairs(32, 64, 4, Rgba(80, 80, 86), kGold); }},
      {"usa-flag.tga",
       [] {
         // BuildStadium hangs this and the other three striped flags on panels of 12 by 6 feet. At
         // 64 x 32 pixels they have the same shape, so the stripes are not stretched.
         return Stripes(64, 32, {kTeal, kWhite, kTeal}, false, kOrange);
       }},
      {"rad-flag.tga",
       [] {
         return Stripes(64, 32, {kOrange, kBlack}, true, Rgba(0, 0, 0, 0));
       }},
      {"flag3.tga",
       [] {
         return Stripes(64, 32, {kGold, kNavy, kGold}, true, Rgba(0, 0, 0, 0));
       }},
      {"westflag.tga",
       [] { return Sign(64, 128, "WEST", kNavy, kGold, kGold, 227, false, "1ST"); }},
      {"eastconf.tga",
       [] { return Sign(64, 128, "EAST", kRed, kWhite, kWhite, 228, false, "1ST"); }},
      {"canada-flag.tga",
       [] {
         return Stripes(64, 32, {kWhite, kRed, kWhite, kRed}, false, kNavy);
       }},
      {"rf-barrow.tga", [] { return Lattice(64, Rgba(70, 72, 80, 200), true, 229); }},
      {"rafter.tga", [] { return Lattice(64, Rgba(110, 112, 120), false, 230); }},
      {"bosenose.tga", [] { return Speaker(32, 64, 3); }},
      {"black.tga", [] { return Surface(16, 16, kBlack, 6, 231, 2); }},
      {"spkr_copyc.tga", [] { return Speaker(32, 32, 1); }},
      {"mnthi.tga",
       [] { return Panels(32, 32, Rgba(110, 112, 118), Rgba(70, 72, 78), 1, 2, 232); }},
      {"rack.tga", [] { return Lattice(64, Rgba(130, 132, 140), false, 233); }},
      {"cable.tga", [] { return Surface(16, 16, Rgba(40, 40, 44), 8, 234, 2); }},
      {"pitexit.tga", [] { return Portal(64, 64, Rgba(56, 58, 66), "EXIT", Rgba(60, 220, 90)); }},
      {"fence.tga", [] { return Surface(64, 16, Rgba(170, 172, 178), 14, 236, 4); }},
      {"newspeople.tga", [] { return Crowd(128, 32, 1, Rgba(50, 50, 56), 237, 1.0f); }},
      {"papers3.tga", [] { return Papers(238); }},
      {"papers4.tga", [] { return Papers(239); }},
      {"dorna1.tga", [] { return Sign(128, 16, "VANTOR", kBlack, kGold, kGold, 240); }},
      {"dorna2.tga", [] { return Sign(128, 16, "SPORTS TV", kNavy, kWhite, kRed, 241); }},
      {"dorna3.tga",
       [] { return Sign(128, 16, "COOL DRINKS", Rgba(30, 140, 200), kWhite, kWhite, 242); }},
      {"dorna4.tga", [] { return Sign(128, 16, "TICKETS", kRed, kWhite, kWhite, 243, true); }},
      {"concrete.tga", [] { return Surface(64, 64, Rgba(120, 118, 112), 20, 244); }},
      {"boxseats.tga", [] { return Windows(128, 32, 4, Rgba(40, 40, 46), 245); }},
      {"boxseat3.tga", [] { return Windows(128, 32, 3, Rgba(46, 40, 40), 246); }},
      {"coach.tga", [] { return Figure(32, 64, Rgba(40, 44, 60), Rgba(210, 170, 140)); }},
      {"jumbo-bottom.tga", [] { return Speaker(64, 64, 2); }},
      {"dorna-newlogo2.tga", [] { return Sign(128, 16, "ARENA", kWhite, kNavy, kRed, 247); }},
      {"pc1.tga", [] { return Backboard(); }},
      {"digital1.tga", [] { return Led({"REPLAY"}, kWhite); }},
      {"ind-nba.tga", [] { return Sign(128, 32, "PRO BALL", kNavy, kWhite, kRed, 248); }},
      {"light6.tga", [] { return Lamps(64, 16, 4, Rgba(255, 246, 220)); }},
      {"lightfixture.tga", [] { return Lamps(32, 32, 1, Rgba(255, 246, 220)); }},
      {"lite-pc2.tga", [] { return Lamps(128, 16, 8, Rgba(255, 240, 200)); }},
      {"roofcut3.tga",
       [] { return Panels(64, 64, Rgba(46, 46, 52), Rgba(28, 28, 32), 2, 2, 249); }},
      {"roofcut3a.tga",
       [] { return Panels(64, 64, Rgba(54, 54, 60), Rgba(32, 32, 36), 4, 4, 250); }},
      {"crd-scor2.tga",
       [] {
         // No ink is given, so the lines are amber. The score also appears in sonics-jb-sm.tga,
         // pacers-jb-sm.tga and digit-score3333.tga, which hang on the same scoreboard; change the
         // four together or its sides will disagree.
         return Led({"HOME 54", "GUEST 51"});
       }},
      {"seattle.tga", [] { return Led({"GUEST"}, kTeal); }},
      {"griz-jum.tga", [] { return Led({"DEFENSE!"}, kWhite); }},
      {"clock3333.tga", [] { return Led({"4:12"}, kRed); }},
      {"textjumb.tga",
       [] {
         // Shown on one of the four sides of the scoreboard, in white to set it apart from the
         // amber score.
         return Led({"MAKE SOME", "NOISE!"}, kWhite);
       }},
      {"sonics-jb-sm.tga", [] { return Led({"GUEST 51"}); }},
      {"pacers-jb-sm.tga", [] { return Led({"HOME 54"}); }},
      {"digit-score3333.tga", [] { return Led({"54  51"}, kRed); }},
      {"quarter-jb.tga", [] { return Led({"QTR 3"}); }},
  };
  // The reference stays valid until the program ends, because the table is static.
  return table;
}

}  // namespace

// The one function of these that other files can call. It adds only the table and the venue's
// name; finding the entry, and what happens with a name that is not in the table, is left to
// MakeFromTable.
RgbaImage BasketballImage(const std::string& name) {
  return MakeFromTable(Table(), name, "basketball");
}
