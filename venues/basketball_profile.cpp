/*
 * Builds the basketball venue's settings once, on the first call, and returns a reference to that
 * one constant object from then on. A lambda fills a local profile with the clip planes, depth
 * functions, start camera and load list, and the result initialises the static. DemoProfile starts
 * as a copy of it, so an edit here also changes the demo, except for the name, start eye, start
 * target and load list, which the demo replaces.
 */
#include "render/gl_api.h"
#include "venues/venue_profile.h"

const VenueProfile& BasketballProfile() {
  // C++ initialises a local static once even when several threads make the first call together,
  // and its address then stays the same, so callers may hold the reference.
  static const VenueProfile profile = [] {
    VenueProfile p;
    p.name = "basketball";
    p.zNear = 1.0f;
    // Under a perspective projection, depth precision drops as the ratio of far to near grows. It
    // is 500 here, and halving zNear would double it.
    p.zFar = 500.0f;
    p.leadingGroupSize = 4;
    // 0 is not one of OpenGL's comparison constants, so unlike GL_LEQUAL below it does not name a
    // depth test.
    p.leadingDepthFunc = 0;
    // An incoming depth equal to the stored one passes, 0.5 against 0.5 for example, so where
    // faces tie the one drawn later shows.
    p.restDepthFunc = GL_LEQUAL;
    p.startEye = Vec3(5.0f, 9.0f, -4.0f);
    // One unit from the eye along +z (-4 to -3), which gives a level view at right angles to
    // startUp.
    p.startTarget = Vec3(5.0f, 9.0f, -3.0f);
    p.startUp = Vec3(0.0f, 1.0f, 0.0f);
    p.targaClamp = 0;
    p.polygonBindsEmptySlot = false;
    // Pairs each scene file with its images; a doubled backslash is a single one in the path.
    // Nothing here removes repeats: quadlines.tga stands under both Hou.ml and Lines.ml.
    p.loadList = {
        {"BasketBall\\Hou.ml",
         {
             "BasketBall\\Graphics\\Wood-Chicago.tga",
             "BasketBall\\Graphics\\Hou-Xpld.tga",
             "BasketBall\\Graphics\\Star.tga",
             "BasketBall\\Graphics\\swipe.tga",
             "BasketBall\\Graphics\\Hou-Cl.tga",
             "BasketBall\\Graphics\\Hou-Tex1.tga",
             "BasketBall\\Graphics\\Hou-Tex2.tga",
             "BasketBall\\Graphics\\Red.tga",
             "BasketBall\\Graphics\\NavyBlue.tga",
             "BasketBall\\Graphics\\Hou-grad.tga",
             "BasketBall\\Graphics\\Hou-nba.tga",
             "BasketBall\\Graphics\\hou.tga",
             "BasketBall\\Graphics\\hou-jumb.tga",
             "BasketBall\\Graphics\\hou-stan.tga",
             "BasketBall\\Graphics\\hou-col.tga",
             "BasketBall\\Graphics\\st-hou.tga",
             "BasketBall\\Graphics\\playoffTex.tga",
             "BasketBall\\Graphics\\quadlines.tga",
             "BasketBall\\Graphics\\linecolour01019.tga",
             "BasketBall\\Graphics\\linecolour02014.tga",
         }},
        {"BasketBall\\Lines.ml",
         {
             "BasketBall\\Graphics\\quadlines.tga",
         }},
        {"BasketBall\\Stadium.ml",
         {
             "BasketBall\\Graphics\\crowdone.tga",        "BasketBall\\Graphics\\stairtop.tga",
             "BasketBall\\Graphics\\stairbottm.tga",      "BasketBall\\Graphics\\usa-flag.tga",
             "BasketBall\\Graphics\\Rad-flag.tga",        "BasketBall\\Graphics\\Flag3.tga",
             "BasketBall\\Graphics\\Westflag.tga",        "BasketBall\\Graphics\\EastConf.tga",
             "BasketBall\\Graphics\\Rf-barRow.tga",       "BasketBall\\Graphics\\Rafter.tga",
             "BasketBall\\Graphics\\Canada-flag.tga",     "BasketBall\\Graphics\\boseNose.tga",
             "BasketBall\\Graphics\\black.tga",           "BasketBall\\Graphics\\spkr_copyC.tga",
             "BasketBall\\Graphics\\mntHI.tga",           "BasketBall\\Graphics\\rack.tga",
             "BasketBall\\Graphics\\cable.tga",           "BasketBall\\Graphics\\RCrowd2.tga",
             "BasketBall\\Graphics\\PitExit.tga",         "BasketBall\\Graphics\\Fence.tga",
             "BasketBall\\Graphics\\newspeople.tga",      "BasketBall\\Graphics\\papers3.tga",
             "BasketBall\\Graphics\\dorna1.tga",          "BasketBall\\Graphics\\dorna2.tga",
             "BasketBall\\Graphics\\dorna3.tga",          "BasketBall\\Graphics\\dorna4.tga",
             "BasketBall\\Graphics\\concrete.tga",        "BasketBall\\Graphics\\PAPERS4.tga",
             "BasketBall\\Graphics\\BoxSeats.tga",        "BasketBall\\Graphics\\BoxSeat3.tga",
             "BasketBall\\Graphics\\a1-crowd.tga",        "BasketBall\\Graphics\\b1-crowd.tga",
             "BasketBall\\Graphics\\c1-crowd.tga",        "BasketBall\\Graphics\\d1-crowd.tga",
             "BasketBall\\Graphics\\coach.tga",           "BasketBall\\Graphics\\jumbo-bottom.tga",
             "BasketBall\\Graphics\\Dorna-newlogo2.tga",  "BasketBall\\Graphics\\pc1.tga",
             "BasketBall\\Graphics\\digital1.tga",        "BasketBall\\Graphics\\IND-NBA.tga",
             "BasketBall\\Graphics\\Light6.tga",          "BasketBall\\Graphics\\LightFixture.tga",
             "BasketBall\\Graphics\\lite-pc2.tga",        "BasketBall\\Graphics\\roofCut3.tga",
             "BasketBall\\Graphics\\roofCut3a.tga",       "BasketBall\\Graphics\\Crd-scor2.tga",
             "BasketBall\\Graphics\\Seattle.tga",         "BasketBall\\Graphics\\griz-jum.tga",
             "BasketBall\\Graphics\\clock3333.tga",       "BasketBall\\Graphics\\textJUMB.tga",
             "BasketBall\\Graphics\\sonics-jb-sm.tga",    "BasketBall\\Graphics\\pacers-jb-sm.tga",
             "BasketBall\\Graphics\\digit-score3333.tga", "BasketBall\\Graphics\\quarter-jb.tga",
         }},
    };
    return p;
  }();
  return profile;
}
