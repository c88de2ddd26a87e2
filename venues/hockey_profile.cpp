/*
 * Builds the hockey venue's settings once, on the first call, and returns the same constant object
 * after that. A lambda fills the clip planes, the two depth functions with the size of the leading
 * group, the start camera and the list of scene files with their images. Its depth settings differ
 * from the basketball profile's, so drawing order has other effects here.
 */
#include "render/gl_api.h"
#include "venues/venue_profile.h"

const VenueProfile& HockeyProfile() {
  static const VenueProfile profile = [] {
    VenueProfile p;
    p.name = "hockey";
    p.zNear = 10.0f;
    // The ratio of far to near is 400. Raising zNear would improve depth precision but clip more
    // of what stands close to the eye.
    p.zFar = 4000.0f;
    p.leadingGroupSize = 24;
    // Passes whatever depth is stored, so a fragment at 0.9 still paints over one at 0.2. Within
    // the leading group the drawing order therefore decides what is seen.
    p.leadingDepthFunc = GL_ALWAYS;
    // Rejects an equal depth: with 0.5 stored, another 0.5 fails, so where faces tie the one drawn
    // first stays. GL_LEQUAL would turn that round.
    p.restDepthFunc = GL_LESS;
    p.startEye = Vec3(-69.0f, 36.0f, -7.0f);
    // Only z differs from the eye, by one unit (-7 to -6), so the camera starts level and looks
    // along +z.
    p.startTarget = Vec3(-69.0f, 36.0f, -6.0f);
    p.startUp = Vec3(0.0f, 1.0f, 0.0f);
    p.targaClamp = 1;
    p.polygonBindsEmptySlot = true;
    // Repeats are part of the list: Roof.tga fills three entries in a row under Boards.ml, and
    // Speaker1.tga two under Roof.ml. Some names differ only in letter case, such as FoxOval.tga
    // and foxoval.tga, and are different strings when compared exactly.
    p.loadList = {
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
    return p;
  }();
  return profile;
}
