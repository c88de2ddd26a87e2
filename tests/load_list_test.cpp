// The two load lists, name by name in order: the files a user's venue folder
// holds are named by these lists, so a change to them must be made here too,
// on purpose. Written out by hand, not taken from the profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/venue_profile.h"

namespace {

// One scene file with the images listed under it, the hand-written counterpart of a VenueGroup.
// ExpectList pairs the two by position, so a Group's place in its list is checked as well as its
// contents. The pointers refer to string literals, which last for the whole program, so nothing
// here owns or frees text.
struct Group {
  const char* sceneFile;
  // Order and repeats are part of the expectation. The names are compared index by index, so
  // swapping two different entries gives two mismatches although the set of names is unchanged.
  std::vector<const char*> targaFiles;
};

const std::vector<Group> kHockeyList = {
    {"Hockey\\Ice.ml",
     {
         "Hockey\\Graphics\\PCIce.tga",
         "Hockey\\Graphics\\IceShado.tga",
     }},
    {"Hockey\\IceLines.ml",
     {
         "Hockey\\Graphics\\Crease.tga",
         "Hockey\\Graphics\\NetShad2.tga",
         "Hockey\\Graphics\\Crease3.tga",
         "Hockey\\Graphics\\FaceOff2.tga",
         "Hockey\\Graphics\\SMRedLine.tga",
         "Hockey\\Graphics\\FaceOff.tga",
         "Hockey\\Graphics\\BlueFacOff.tga",
         "Hockey\\Graphics\\FoxLogoIce8.tga",
         "Hockey\\Graphics\\NHLPA_I.tga",
         "Hockey\\Graphics\\NHL_Ice.tga",
         "Hockey\\Graphics\\LogoChi.tga",
     }},
    {"Hockey\\Boards.ml",
     {
         "Hockey\\Graphics\\Boards.tga",
         "Hockey\\Graphics\\RedBrds.tga",
         "Hockey\\Graphics\\CCMBrd2.tga",
         "Hockey\\Graphics\\MasterCrd.tga",
         "Hockey\\Graphics\\NHLBrds2.tga",
         "Hockey\\Graphics\\NewQuillonpc.tga",
         "Hockey\\Graphics\\NHLPABrd2.tga",
         "Hockey\\Graphics\\FoxOval.tga",
         "Hockey\\Graphics\\UpWall1.tga",
         "Hockey\\Graphics\\BluBrds.tga",
         "Hockey\\Graphics\\FoxBrds.tga",
         "Hockey\\Graphics\\NHLCom.tga",
         "Hockey\\Graphics\\CoolestBrd.tga",
         "Hockey\\Graphics\\Roof.tga",
         "Hockey\\Graphics\\Roof.tga",
         "Hockey\\Graphics\\Roof.tga",
     }},
    {"Hockey\\Glass.ml",
     {
         "Hockey\\Graphics\\GlassPc2.tga",
         "Hockey\\Graphics\\GlassPc1.tga",
     }},
    {"Hockey\\Bowl.ml",
     {
         "Hockey\\Graphics\\Crowd128.tga",    "Hockey\\Graphics\\Exit1.tga",
         "Hockey\\Graphics\\Roof1.tga",       "Hockey\\Graphics\\LuxBx2.tga",
         "Hockey\\Graphics\\Rail.tga",        "Hockey\\Graphics\\Exit2.tga",
         "Hockey\\Graphics\\LuxAlph.tga",     "Hockey\\Graphics\\Floor.tga",
         "Hockey\\Graphics\\UpperCrd.tga",    "Hockey\\Graphics\\MidWall.tga",
         "Hockey\\Graphics\\n-masterad.tga",  "Hockey\\Graphics\\n-foxcomad.tga",
         "Hockey\\Graphics\\foxoval.tga",     "Hockey\\Graphics\\n-cgoead.tga",
         "Hockey\\Graphics\\n-Quillonad.tga", "Hockey\\Graphics\\n-ccmad.tga",
         "Hockey\\Graphics\\n_stair.tga",     "Hockey\\Graphics\\n_crd.tga",
         "Hockey\\Graphics\\tunnel.tga",      "Hockey\\Graphics\\nhlpabrd2.tga",
     }},
    {"Hockey\\Roof.ml",
     {
         "Hockey\\Graphics\\Midwall.tga",
         "Hockey\\Graphics\\Roof1.tga",
         "Hockey\\Graphics\\UpWall1.tga",
         "Hockey\\Graphics\\UpWall2.tga",
         "Hockey\\Graphics\\Speaker2.tga",
         "Hockey\\Graphics\\Speaker1.tga",
         "Hockey\\Graphics\\Speaker1.tga",
         "Hockey\\Graphics\\FxSpBrds.tga",
         "Hockey\\Graphics\\JumboGird.tga",
         "Hockey\\Graphics\\LightBar.tga",
         "Hockey\\Graphics\\RaftAlph8.tga",
         "Hockey\\Graphics\\Roof.tga",
         "Hockey\\Graphics\\Floor.tga",
     }},
};

// Three groups of 20, 1 and 54 images, 75 in all. quadlines.tga stands under both Hou.ml and
// Lines.ml, and each group must name it for itself, since groups are compared one at a time. The
// rows of two under Stadium.ml are layout only and read left to right: stairtop.tga is index 1 and
// stairbottm.tga index 2.
const std::vector<Group> kBasketballList = {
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

// Returns void because the ASSERT macros leave with a plain return. They end this function only,
// not the calling test, which is enough here because the tests below do nothing after the call.
void ExpectList(const VenueProfile& profile, const std::vector<Group>& expected) {
  // Guards the indexing below: with fewer groups in the profile than expected, loadList[g] would
  // run past the end. It also catches a surplus group, which the loop over expected would not
  // reach.
  ASSERT_EQ(profile.loadList.size(), expected.size()) << profile.name;
  for (std::size_t g = 0; g < expected.size(); ++g) {
    // Adds the expected scene file to failures reported in this round, so that "image 4" can be
    // traced to its group.
    SCOPED_TRACE(expected[g].sceneFile);
    const VenueGroup& group = profile.loadList[g];
    // Wrapped in std::string so that the text is compared, not two addresses. A wrong scene name
    // does not stop the round, so its images are still checked.
    EXPECT_EQ(std::string(group.sceneFile), expected[g].sceneFile);
    // Keeps targaFiles[k] in range on both sides. A different count ends the whole comparison, so
    // later groups are not reported in that run.
    ASSERT_EQ(group.targaFiles.size(), expected[g].targaFiles.size());
    // Each wrong name is reported with its zero-based index. A name put in at one place and
    // another taken out further on shows up as a run of mismatches between the two.
    for (std::size_t k = 0; k < expected[g].targaFiles.size(); ++k)
      EXPECT_EQ(std::string(group.targaFiles[k]), expected[g].targaFiles[k]) << "image " << k;
  }
}

}  // namespace

TEST(LoadList, HockeyNamesEveryFileInOrder) {
  ExpectList(HockeyProfile(), kHockeyList);
}

// Separate from the hockey test, so a mismatch there does not hide one here.
TEST(LoadList, BasketballNamesEveryFileInOrder) {
  ExpectList(BasketballProfile(), kBasketballList);
}
