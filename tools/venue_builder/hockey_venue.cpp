// The hockey venue, seen from its start camera at (-69, 36, -7) looking along
// +z: the camera sits in the stands behind one end of the rink, so the rink
// runs away from it with the far goal at the end; boards, glass and a bowl of
// seats surround it, a roof with light bars and a centre-hung scoreboard
// above. World units are feet.
//
// Draw order is what the scene gives: the first 24 objects (Ice.ml and
// IceLines.ml) are painted in load order with the depth test always passing,
// so the ice comes first and every marking after it, all flat at y = 0; the
// rest is depth-tested. Every face is unlit (lit flag 0 on face 0).
#include <cmath>

#include "tools/venue_builder/arena_parts.h"
#include "tools/venue_builder/emit.h"
#include "tools/venue_builder/recipes.h"
#include "tools/venue_builder/venues.h"

namespace {

constexpr float kPi = 3.14159265f;

// The rink: 200 x 85 with 28-foot corners, centred so that the start camera
// looks down its long axis from 30 feet behind the near end boards.
constexpr float kCx = -64, kCz = 123, kHx = 42.5f, kHz = 100, kCorner = 28;
const Outline kRink{kCx, kCz, kHx, kHz, kCorner, 3, 12, 8};

// Fading kinds are drawn while the eye is within 64 units of their position
// in z (opaque within 48 in +z). Placing them all at z = 50 keeps them opaque
// from the start camera (z = -7) to the far blue line.
const Vec3 kFadeAnchor(0, 0, 50);

constexpr float kBoardHeight = 4, kWallOffset = 3, kWallTop = 12;
constexpr float kGoalLine = 89, kBlueLine = 25;

// Lower and upper seating tiers (offset from the boards, height).
constexpr int kLowerRows = 20, kUpperRows = 14;
constexpr float kLowerStart = kWallOffset, kLowerBase = kWallTop, kLowerDepth = 2.8f,
                kLowerRise = 1.3f;
constexpr float kConcourse = kLowerStart + kLowerRows * kLowerDepth;  // 59
constexpr float kConcourseY = kLowerBase + kLowerRows * kLowerRise;   // 38
constexpr float kMidWall = kConcourse + 4, kMidWallTop = kConcourseY + 8;
constexpr float kUpperDepth = 2.6f, kUpperRise = 1.9f;
constexpr float kBackWall = kMidWall + kUpperRows * kUpperDepth;
constexpr float kBackWallY = kMidWallTop + kUpperRows * kUpperRise;
constexpr float kCeiling = 100;

bool Straight(int part) {
  return part % 2 == 0;
}

void AddFading(SceneFileWriter& file, const ModelMesh& mesh) {
  file.AddMesh(ObjectKind::kFadingMesh, MeshRecordOf(mesh, kFadeAnchor, Vec3()));
}

// Glass and nets stay in place wherever the eye goes along the arena: copies
// whose 128-unit draw windows follow one another, the start copy first. At
// most one copy is drawn at a time (two only on a shared window edge).
void AddFadingAlongZ(SceneFileWriter& file, const ModelMesh& mesh) {
  for (float z : {kFadeAnchor.z, kFadeAnchor.z - 128, kFadeAnchor.z + 128, kFadeAnchor.z + 256})
    file.AddMesh(ObjectKind::kFadingMesh, MeshRecordOf(mesh, Vec3(0, 0, z), Vec3()));
}

void AddPolygon(SceneFileWriter& file, const ModelMesh& mesh) {
  std::vector<PolygonFace> faces;
  const MeshData m = PolygonRecordOf(mesh, faces);
  AddPolygonMesh(file, m, faces);
}

// --- Ice.ml: the ice sheet and the shadow the boards cast on it ----------

void BuildIce(SceneFileBuild& f) {
  const int ice = f.Targa("PCIce.tga"), shade = f.Targa("IceShado.tga");
  ModelMesh sheet("Ice");
  // The straight middle and the two end strips in 21 x 18-foot tiles, the
  // corners as fans; each tile carries the whole (seamless) ice image.
  const float midZ = kHz - kCorner, endX = kHx - kCorner;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i) {
      const float x = kCx - kHx + (i + 0.5f) * (2 * kHx / 4);
      const float z = kCz - midZ + (j + 0.5f) * (2 * midZ / 8);
      Decal(sheet, x, z, 2 * kHx / 4, 2 * midZ / 8, 0, ice);
    }
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 2; ++i) {
      const float x = kCx - endX + (i + 0.5f) * endX;
      Decal(sheet, x, kCz + side * (midZ + kCorner / 2), endX, kCorner, 0, ice);
    }
  const float cornerAngle[4] = {0, kPi / 2, kPi, 3 * kPi / 2};
  const float cornerX[4] = {1, -1, -1, 1}, cornerZ[4] = {1, 1, -1, -1};
  for (int c = 0; c < 4; ++c)
    GroundDisc(sheet, kCx + cornerX[c] * endX, kCz + cornerZ[c] * midZ, kCorner, 0, ice, 8,
               cornerAngle[c], cornerAngle[c] + kPi / 2);
  AddPolygon(f.writer, sheet);

  ModelMesh shadow("IceShadow");
  Ring(shadow, kRink, -4, 0, 0, 0, 12, 0, 0, [&](const RingPiece&) {
    return TexRef{shade, 0, 1, 1, 0};  // darkest (t = 1) along the boards
  });
  AddFading(f.writer, shadow);

  // The broadcast camera of this venue stands where the programs start.
  f.writer.cameras.push_back(MakeCameraRecord(Vec3(-69, 36, -7)));
}

// --- IceLines.ml: the markings, painted in this order over the ice ---------

ModelMesh Line(const char* name, float z, float width, float halfLength, int texture, int tiles) {
  ModelMesh m(name);
  DecalTiles(m, kCx, z, 2 * halfLength, width, 0, texture, tiles);
  return m;
}

// Half width of the rink at distance `fromCentre` along z.
float HalfWidthAt(float fromCentre) {
  const float dz = std::fabs(fromCentre) - (kHz - kCorner);
  if (dz <= 0) return kHx;
  return (kHx - kCorner) + std::sqrt(kCorner * kCorner - dz * dz);
}

void BuildIceLines(SceneFileBuild& f) {
  const int crease = f.Targa("Crease.tga"), netShadow = f.Targa("NetShad2.tga");
  const int red = f.Targa("Crease3.tga"), spot = f.Targa("FaceOff2.tga");
  const int redLine = f.Targa("SMRedLine.tga"), circleRed = f.Targa("FaceOff.tga");
  const int blue = f.Targa("BlueFacOff.tga"), logoA = f.Targa("FoxLogoIce8.tga");
  const int logoB = f.Targa("NHLPA_I.tga"), logoC = f.Targa("NHL_Ice.tga");
  const int centreLogo = f.Targa("LogoChi.tga");
  SceneFileWriter& w = f.writer;
  const float ends[2] = {-1, 1};  // near end (towards the camera), far end

  AddPolygon(w, Line("CentreRedLine", kCz, 2, kHx, redLine, 8));
  AddPolygon(w, Line("BlueLineNear", kCz - kBlueLine, 2, kHx, blue, 4));
  AddPolygon(w, Line("BlueLineFar", kCz + kBlueLine, 2, kHx, blue, 4));
  const float goalHalf = HalfWidthAt(kGoalLine) - 0.2f;
  AddPolygon(w, Line("GoalLineNear", kCz - kGoalLine, 0.8f, goalHalf, red, 4));
  AddPolygon(w, Line("GoalLineFar", kCz + kGoalLine, 0.8f, goalHalf, red, 4));

  for (float e : ends) {  // creases: half discs opening towards centre ice
    ModelMesh m(e < 0 ? "CreaseNear" : "CreaseFar");
    const float a0 = e < 0 ? 0 : kPi;
    GroundDisc(m, kCx, kCz + e * kGoalLine, 6, 0, crease, 16, a0, a0 + kPi);
    AddPolygon(w, m);
  }
  for (float e : ends) {
    ModelMesh m(e < 0 ? "CreaseEdgeNear" : "CreaseEdgeFar");
    const float a0 = e < 0 ? 0 : kPi;
    GroundRing(m, kCx, kCz + e * kGoalLine, 5.6f, 6.2f, 0, red, 16, a0, a0 + kPi);
    AddPolygon(w, m);
  }
  for (float e : ends) {  // soft shadow of the net behind each goal line
    ModelMesh m(e < 0 ? "NetShadowNear" : "NetShadowFar");
    Decal(m, kCx, kCz + e * (kGoalLine + 2.5f), 8, 5, 0, netShadow);
    AddFading(w, m);
  }

  ModelMesh centre("CentreCircle");
  GroundRing(centre, kCx, kCz, 14.6f, 15.2f, 0, blue, 48);
  GroundDisc(centre, kCx, kCz, 0.8f, 0, blue, 12);
  AddPolygon(w, centre);

  for (float e : ends) {  // end-zone circles with their spots and hash marks
    ModelMesh m(e < 0 ? "EndZoneCirclesNear" : "EndZoneCirclesFar");
    const float z = kCz + e * (kGoalLine - 20);
    for (float side : {-1.0f, 1.0f}) {
      const float x = kCx + side * 22;
      GroundRing(m, x, z, 14.6f, 15.2f, 0, circleRed, 40);
      GroundDisc(m, x, z, 1.0f, 0, spot, 16);
      for (float hx : {-15.0f, 13.0f})
        for (float hz : {-3.0f, 3.0f}) Decal(m, x + hx + 1, z + hz, 2, 0.5f, 0, circleRed);
    }
    AddPolygon(w, m);
  }

  ModelMesh dots("NeutralZoneSpots");
  for (float e : ends)
    for (float side : {-1.0f, 1.0f})
      GroundDisc(dots, kCx + side * 22, kCz + e * 20, 1.0f, 0, spot, 16);
  AddPolygon(w, dots);

  ModelMesh logo("CentreIceLogo");
  Decal(logo, kCx, kCz, 22, 22, 0, centreLogo);
  AddFading(w, logo);
  ModelMesh neutral("NeutralZoneLogos");
  Decal(neutral, kCx + 30, kCz + 12, 9, 9, 0, logoA);
  Decal(neutral, kCx - 30, kCz - 12, 9, 9, 0, logoB);
  AddFading(w, neutral);
  ModelMesh endLogos("EndZoneLogos");
  for (float e : ends) Decal(endLogos, kCx, kCz + e * (kGoalLine - 34), 9, 9, 0, logoC);
  AddFading(w, endLogos);

  w.AddMarker("GoalNear", Vec3(kCx, 0, kCz - kGoalLine));
  w.AddMarker("GoalFar", Vec3(kCx, 0, kCz + kGoalLine));
  w.AddMarker("CentreIce", Vec3(kCx, 0, kCz));
  std::vector<Vec3> endSpots, neutralSpots;
  for (float e : ends)
    for (float side : {-1.0f, 1.0f}) {
      endSpots.push_back(Vec3(kCx + side * 22, 0, kCz + e * (kGoalLine - 20)));
      neutralSpots.push_back(Vec3(kCx + side * 22, 0, kCz + e * 20));
    }
  neutralSpots.push_back(Vec3(kCx, 0, kCz));
  AddPointListSet(w, "FaceOffSpots", Vec3(kCx, 0, kCz), {endSpots, neutralSpots});
}

// --- Boards.ml: dasher boards with advertising, the deck and wall behind ---

void BuildBoards(SceneFileBuild& f) {
  RgbaImage cap = recipes::Surface(16, 16, Rgba(226, 226, 222), 10, 51, 2);
  RgbaImage deck = recipes::Surface(32, 32, Rgba(52, 54, 60), 14, 52, 4);
  const int capTex = f.Embed(cap), deckTex = f.Embed(deck);
  const int postTex = f.Embed(recipes::Surface(16, 16, Rgba(210, 30, 36), 12, 53, 2));
  RgbaImage net(32, 32, true);
  drawing::Fill(net, Rgba(255, 255, 255, 30));
  drawing::Paint(
      net,
      [](float x, float y) {
        return std::fmod(x + y, 8.0f) < 1.2f || std::fmod(x - y + 64, 8.0f) < 1.2f;
      },
      Rgba(250, 250, 250, 210));
  const int netTex = f.Embed(net);
  const int plain = f.Targa("Boards.tga"), wall = f.Targa("UpWall1.tga");
  const int ads[] = {f.Targa("RedBrds.tga"),  f.Targa("CCMBrd2.tga"),      f.Targa("MasterCrd.tga"),
                     f.Targa("NHLBrds2.tga"), f.Targa("NewQuillonpc.tga"), f.Targa("NHLPABrd2.tga"),
                     f.Targa("FoxOval.tga"),  f.Targa("BluBrds.tga"),      f.Targa("FoxBrds.tga"),
                     f.Targa("NHLCom.tga"),   f.Targa("CoolestBrd.tga")};
  ModelMesh boards("Boards");
  Ring(boards, kRink, 0, 0, 0, kBoardHeight, 12, 0, 0, [&](const RingPiece& p) {
    if (!Straight(p.part)) return TexRef{plain};
    // Along the sides every other board carries an advertisement; at the
    // ends the two beside the goal do.
    const bool ad = p.part % 4 == 0 ? p.indexInPart % 2 == 1 : p.indexInPart != 1;
    if (!ad) return TexRef{plain};
    return TexRef{ads[(p.segment * 7 + p.indexInPart) % 11]};
  });
  Ring(boards, kRink, 0, kBoardHeight, 0.8f, kBoardHeight, 12, 0, 0,
       [&](const RingPiece&) { return TexRef{capTex}; });
  Ring(boards, kRink, 0.8f, kBoardHeight, kWallOffset, kBoardHeight, 12, 0, 0,
       [&](const RingPiece&) { return TexRef{deckTex}; });
  // The wall behind the deck rises above the glass, so whatever is seen
  // through the glass (drawn before the seats, it keeps them out of the depth
  // test) is this wall, not the empty clear colour.
  Ring(boards, kRink, kWallOffset, kBoardHeight, kWallOffset, kWallTop, 12, 0, 0,
       [&](const RingPiece&) { return TexRef{wall}; });
  Ring(boards, kRink, kWallOffset, kWallTop, kWallOffset + 0.5f, kWallTop, 12, 0, 0,
       [&](const RingPiece&) { return TexRef{capTex}; });
  AddPolygon(f.writer, boards);

  // The goals: red frames on the goal lines, translucent nets behind them.
  ModelMesh frames("GoalFrames"), nets("GoalNets");
  for (float e : {-1.0f, 1.0f}) {
    const float z = kCz + e * kGoalLine, back = z + e * 3.4f;
    BoxSides post;
    post.negX = post.posX = post.negZ = post.posZ = post.posY = postTex;
    Box(frames, Vec3(kCx - 3.2f, 0, z - 0.2f), Vec3(kCx - 2.8f, 4, z + 0.2f), post);
    Box(frames, Vec3(kCx + 2.8f, 0, z - 0.2f), Vec3(kCx + 3.2f, 4, z + 0.2f), post);
    Box(frames, Vec3(kCx - 3.2f, 3.6f, z - 0.2f), Vec3(kCx + 3.2f, 4, z + 0.2f), post);
    const Vec3 fl(kCx - 3, 0, z), fr(kCx + 3, 0, z), bl(kCx - 3, 0, back), br(kCx + 3, 0, back);
    const Vec3 up(0, 3.6f, 0), low(0, 1.2f, 0);
    const TexCoord st[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec3 sides[3][4] = {{fl, bl, bl + low, fl + up},    // left side
                              {fr, br, br + low, fr + up},    // right side
                              {bl, br, br + low, bl + low}};  // back
    for (const auto& q : sides) nets.Quad(q, st, netTex, Vec3(0, 0, -e), true);
    const Vec3 top[4] = {fl + up, fr + up, br + low, bl + low};
    nets.Quad(top, st, netTex, Vec3(0, 1, 0), true);
  }
  AddPolygon(f.writer, frames);
  AddFadingAlongZ(f.writer, nets);
}

// --- Glass.ml: the glass on top of the boards ------------------------------

void BuildGlass(SceneFileBuild& f) {
  const int pane = f.Targa("GlassPc2.tga"), rail = f.Targa("GlassPc1.tga");
  ModelMesh glass("Glass");
  const std::vector<LoopPoint> loop = kRink.At(0.3f);
  auto height = [](int part) { return part % 4 == 0 ? 6.0f : 8.0f; };  // lower along the sides
  for (size_t i = 0; i < loop.size(); ++i) {
    const LoopPoint& a = loop[i];
    const LoopPoint& b = loop[(i + 1) % loop.size()];
    const float top = kBoardHeight + height(a.part);
    const Vec3 p[4] = {Vec3(a.p.x, kBoardHeight, a.p.z), Vec3(b.p.x, kBoardHeight, b.p.z),
                       Vec3(b.p.x, top, b.p.z), Vec3(a.p.x, top, a.p.z)};
    const TexCoord st[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    glass.Quad(p, st, pane, -1.0f * a.outward, true);
    // A stanchion at the start of each pane.
    const Vec3 along = Normalized(b.p - a.p);
    const Vec3 s0 = a.p - 0.18f * along, s1 = a.p + 0.18f * along;
    const Vec3 q[4] = {Vec3(s0.x, kBoardHeight, s0.z), Vec3(s1.x, kBoardHeight, s1.z),
                       Vec3(s1.x, top + 0.3f, s1.z), Vec3(s0.x, top + 0.3f, s0.z)};
    glass.Quad(q, st, rail, -1.0f * a.outward, true);
  }
  AddFadingAlongZ(f.writer, glass);
}

// --- Bowl.ml: the seats, concourse, suites and the advertising ribbon -----

void BuildBowl(SceneFileBuild& f, int scale) {
  const int crowd = f.Targa("Crowd128.tga"), exit1 = f.Targa("Exit1.tga");
  const int suites = f.Targa("LuxBx2.tga"), rail = f.Targa("Rail.tga");
  const int exit2 = f.Targa("Exit2.tga"), floor = f.Targa("Floor.tga");
  const int upperCrowd = f.Targa("UpperCrd.tga"), midWall = f.Targa("MidWall.tga");
  const int stairs = f.Targa("n_stair.tga"), endCrowd = f.Targa("n_crd.tga");
  const int tunnel = f.Targa("tunnel.tga");
  const char* ribbons[] = {"n-masterad.tga",  "n-foxcomad.tga", "foxoval.tga",  "n-cgoead.tga",
                           "n-Quillonad.tga", "n-ccmad.tga",    "nhlpabrd2.tga"};

  ModelMesh bowl("Bowl");
  auto sideAisle = [](const RingPiece& p) {
    return p.part % 4 == 0 && p.indexInPart % 3 == 1 && p.pieces == 1;
  };
  Seats(
      bowl, kRink, {kLowerStart, kLowerBase, kLowerDepth, kLowerRise, kLowerRows}, scale, kMidWall,
      [&](const RingPiece& p) { return p.part == 2 || p.part == 6 ? endCrowd : crowd; }, stairs,
      sideAisle);
  Ring(bowl, kRink, kConcourse, kConcourseY, kMidWall, kConcourseY, 10, kMidWall, 0,
       [&](const RingPiece&) { return TexRef{floor}; });
  Ring(bowl, kRink, kMidWall, kConcourseY, kMidWall, kMidWallTop, 10, kMidWall, 0,
       [&](const RingPiece& p) {
         if (!Straight(p.part)) return TexRef{midWall};
         if (p.part == 2 && p.indexInPart == 1) return TexRef{tunnel};
         if (p.indexInPart % 4 == 2) return TexRef{p.part < 4 ? exit1 : exit2};
         return TexRef{suites};
       });
  Ring(bowl, kRink, kMidWall - 0.2f, kMidWallTop, kMidWall - 0.2f, kMidWallTop + 2.5f, 10, kMidWall,
       0, [&](const RingPiece&) { return TexRef{rail}; });
  Seats(
      bowl, kRink, {kMidWall, kMidWallTop, kUpperDepth, kUpperRise, kUpperRows}, scale, kMidWall,
      [&](const RingPiece&) { return upperCrowd; }, stairs, sideAisle);
  AddOctree(f.writer, OctreeOf(bowl, f.SlotBase(), 64));

  // Advertising ribbon boards hung in front of the suites along both sides
  // and the far end; fading panels, so they are unlit and blended.
  const std::vector<LoopPoint> loop = kRink.At(kMidWall - 0.5f);
  int placed = 0;
  for (const char* name : ribbons) {
    ModelMesh ribbon(std::string("Ribbon-") + name);
    const int tex = f.Targa(name);
    for (int side = 0; side < 2; ++side) {
      // Segments along the +x and -x sides, offset so the ribbons spread out.
      const int part = side == 0 ? 0 : 4;
      const int index = 1 + (placed * 5 + side * 3) % 10;
      int seen = 0;
      for (size_t i = 0; i < loop.size(); ++i) {
        if (loop[i].part != part || seen++ != index) continue;
        const LoopPoint& a = loop[i];
        const LoopPoint& b = loop[(i + 1) % loop.size()];
        ribbon.Panel(Vec3(a.p.x, kConcourseY + 3, a.p.z), b.p - a.p, Vec3(0, 3, 0), tex);
      }
    }
    ++placed;
    f.writer.AddMesh(ObjectKind::kFadingPanel, MeshRecordOf(ribbon, kFadeAnchor, kFadeAnchor));
  }
  std::vector<std::vector<Vec3>> aisles(2);
  for (const LoopPoint& p : kRink.At(kLowerStart))
    if (p.part == 0 || p.part == 4) aisles[p.part / 4].push_back(Vec3(p.p.x, kLowerBase, p.p.z));
  AddPointListSet(f.writer, "AisleFoot", Vec3(kCx, 0, kCz), aisles);
}

// --- Roof.ml: upper walls, light bars, scoreboard, ceiling, rafters -------

ModelMesh ScoreboardSide(int screen, int band, int bottom) {
  // One side of the board in its own frame, facing -z: the ad band on top,
  // the screen, a band below. 26 wide, centred on x = 0, 13 in front.
  ModelMesh m;
  const float h = 13;
  m.Panel(Vec3(h, -9, -h), Vec3(-2 * h, 0, 0), Vec3(0, 4, 0), bottom);
  m.Panel(Vec3(h, -5, -h), Vec3(-2 * h, 0, 0), Vec3(0, 14, 0), screen);
  m.Panel(Vec3(h, 9, -h), Vec3(-2 * h, 0, 0), Vec3(0, 4, 0), band);
  return m;
}

Mat4 Turn(float angle, const Vec3& at) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Mat4(at, Vec3(c, 0, -s), Vec3(0, 1, 0), Vec3(s, 0, c));
}

void BuildRoof(SceneFileBuild& f) {
  using recipes::Screen;
  const Rgba amber(255, 190, 60), white(240, 240, 240), frame(30, 30, 34);
  const int scoreScreen =
      f.Embed(Screen(256, 128, {"HOME 3  GUEST 2", "PERIOD 2", "12:48"}, amber, frame));
  const int nameScreen =
      f.Embed(Screen(256, 128, {"VANTOR", "ARENA", "GO TEAM GO!"}, white, frame));
  const int midWall = f.Targa("Midwall.tga"), roof1 = f.Targa("Roof1.tga");
  const int upWall1 = f.Targa("UpWall1.tga"), upWall2 = f.Targa("UpWall2.tga");
  const int speaker2 = f.Targa("Speaker2.tga"), speaker1 = f.Targa("Speaker1.tga");
  const int bands = f.Targa("FxSpBrds.tga"), girder = f.Targa("JumboGird.tga");
  const int lamps = f.Targa("LightBar.tga"), rafters = f.Targa("RaftAlph8.tga");
  const int roof = f.Targa("Roof.tga");

  ModelMesh walls("UpperWalls");
  Ring(walls, kRink, kBackWall, kBackWallY, kBackWall, kBackWallY + 4, 16, kBackWall, 0,
       [&](const RingPiece&) { return TexRef{midWall}; });
  Ring(walls, kRink, kBackWall, kBackWallY + 4, kBackWall, kCeiling, 16, kBackWall, 0,
       [&](const RingPiece& p) { return TexRef{p.indexInPart % 2 ? upWall2 : upWall1}; });
  AddPolygon(f.writer, walls);

  // Light bars: long housings across the rink with lamps on their undersides.
  ModelMesh bars("LightBars");
  for (float x : {-40.0f, -16.0f, 16.0f, 40.0f}) {
    const float x0 = kCx + x - 1.5f, x1 = kCx + x + 1.5f, y0 = 82, y1 = 84;
    for (int i = 0; i < 12; ++i) {
      const float z0 = kCz - 96 + i * 16, z1 = z0 + 16;
      BoxSides sides;
      sides.negY = lamps;
      sides.negX = sides.posX = girder;
      if (i == 0) sides.negZ = girder;
      if (i == 11) sides.posZ = girder;
      Box(bars, Vec3(x0, y0, z0), Vec3(x1, y1, z1), sides);
    }
    // Hangers up to the roof.
    for (float z : {-80.0f, 0.0f, 80.0f}) {
      BoxSides hanger;
      hanger.negX = hanger.posX = hanger.negZ = hanger.posZ = roof1;
      Box(bars, Vec3(kCx + x - 0.3f, y1, kCz + z - 0.3f),
          Vec3(kCx + x + 0.3f, kCeiling, kCz + z + 0.3f), hanger);
    }
  }
  AddPolygon(f.writer, bars);

  // The centre-hung scoreboard: one side modelled, the node list turns a
  // copy of it to each of the four directions about the board's centre.
  std::vector<ModelMesh> parts;
  for (int k = 0; k < 4; ++k)
    parts.push_back(ScoreboardSide(k % 2 ? nameScreen : scoreScreen, bands, bands));
  ModelMesh cap;
  cap.Panel(Vec3(13, -9, 13), Vec3(-26, 0, 0), Vec3(0, 0, -26), speaker2);  // underside
  BoxSides column;
  column.negX = column.posX = column.negZ = column.posZ = girder;
  Box(cap, Vec3(-2, 13, -2), Vec3(2, kCeiling - 60, 2), column);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      BoxSides sp;
      sp.negZ = sp.posZ = sp.negX = sp.posX = speaker1;
      Box(cap, Vec3(sx * 9 - 2, 14, sz * 9 - 2), Vec3(sx * 9 + 2, 20, sz * 9 + 2), sp);
    }
  ModelMesh board("Scoreboard");
  std::vector<MeshNode> nodes;
  const Vec3 centre(kCx, 60, kCz);
  auto addPart = [&](const ModelMesh& part, uint32_t flags, const Mat4& local) {
    const uint32_t first = static_cast<uint32_t>(board.positions.size());
    board.Append(part);
    nodes.push_back(
        MakeMeshNode(flags, first, static_cast<uint32_t>(part.positions.size()), local));
  };
  addPart(cap, MeshNode::kPush | MeshNode::kPose, Mat4(centre.x, centre.y, centre.z));
  for (int k = 0; k < 4; ++k)
    addPart(parts[static_cast<size_t>(k)], MeshNode::kPush | MeshNode::kPose | MeshNode::kPop,
            Turn(k * kPi / 2, Vec3()));
  // The stored vertices are in the nodes' frames; the bounds are those of
  // the posed board.
  std::vector<PolygonFace> faces;
  MeshData record = PolygonRecordOf(board, faces);
  ModelMesh posed = board;
  for (size_t n = 0; n < nodes.size(); ++n) {
    Mat4 m = nodes[0].LocalMatrix();
    if (n > 0) m *= nodes[n].LocalMatrix();
    for (uint32_t v = nodes[n].firstVertex; v < nodes[n].firstVertex + nodes[n].vertexCount; ++v)
      posed.positions[v] = m.Transform(board.positions[v]);
  }
  SetBounds(record, posed.Bounds());
  AddArticulatedMesh(f.writer, record, faces, nodes);

  // The ceiling and the rafters under it follow the eye across the floor
  // (backdrops); modelled around the start eye, stored relative to it.
  const Vec3 eye(-69, 0, -7);
  ModelMesh ceiling("Ceiling");
  ceiling.TiledPanel(Vec3(eye.x + 600, kCeiling, eye.z - 600), Vec3(-1200, 0, 0), Vec3(0, 0, 1200),
                     roof, 20, 20);
  // TiledPanel faces +y; turn the ceiling to face down.
  for (ModelFace& face : ceiling.faces) std::swap(face.v[1], face.v[3]);
  f.writer.AddMesh(ObjectKind::kBackdrop, MeshRecordOf(ceiling, Vec3(), eye));

  f.writer.lights.push_back({TypeCode(ObjectKind::kPointLight),
                             MakeLightRecord("LightBarWest", Vec3(kCx - 40, 82, kCz))});
  f.writer.lights.push_back({TypeCode(ObjectKind::kPointLight),
                             MakeLightRecord("LightBarEast", Vec3(kCx + 40, 82, kCz))});
  f.writer.lights.push_back(
      {TypeCode(ObjectKind::kPlainLight), MakeLightRecord("HouseLights", Vec3(kCx, 95, kCz))});

  ModelMesh lattice("Rafters");
  lattice.TiledPanel(Vec3(eye.x + 400, 92, eye.z - 400), Vec3(-800, 0, 0), Vec3(0, 0, 800), rafters,
                     20, 20);
  for (ModelFace& face : lattice.faces) std::swap(face.v[1], face.v[3]);
  f.writer.AddMesh(ObjectKind::kTranslucentBackdrop, MeshRecordOf(lattice, Vec3(), eye));
}

}  // namespace

void BuildHockey(VenueBuild& venue, int scale) {
  BuildIce(venue.Next("Hockey\\Ice.ml"));
  BuildIceLines(venue.Next("Hockey\\IceLines.ml"));
  BuildBoards(venue.Next("Hockey\\Boards.ml"));
  BuildGlass(venue.Next("Hockey\\Glass.ml"));
  BuildBowl(venue.Next("Hockey\\Bowl.ml"), scale);
  BuildRoof(venue.Next("Hockey\\Roof.ml"));
}
