// The basketball venue, seen from its start camera at (5, 9, -4) looking
// along +z: the camera stands at the front of the seats behind one baseline,
// a little to the side of the near basket, so the court runs away from it to
// the far basket; stands with crowd surround it, a scoreboard hangs over
// centre court, the roof closes it. World units are feet.
//
// The first four objects (the floor, its paint, its lines and the centre
// logo) are drawn under the same depth function as the rest, so each layer
// lies a little above the one before it and wins the depth test. Every face
// is unlit (lit flag 0 on face 0).
#include <cmath>

#include "tools/venue_builder/arena_parts.h"
#include "tools/venue_builder/emit.h"
#include "tools/venue_builder/recipes.h"
#include "tools/venue_builder/venues.h"

namespace {

constexpr float kPi = 3.14159265f;

// The court: 94 x 50 inside its lines, centred so that the start camera is
// 14 feet behind the near baseline and 15 feet to the side of the baskets.
constexpr float kCx = -10, kCz = 57, kHx = 25, kHz = 47;
constexpr float kNearBaseline = kCz - kHz, kFarBaseline = kCz + kHz;
// The seats start 14 feet beyond the lines all round.
const Outline kStands{kCx, kCz, kHx + 14, kHz + 14, 22, 4, 8, 8};

constexpr float kPaintY = 0.03f, kLineY = 0.06f, kLogoY = 0.09f;
const Vec3 kFadeAnchor(0, 0, 50);  // opaque from the start eye to the far key

constexpr int kLowerRows = 18, kUpperRows = 12;
constexpr float kLowerDepth = 2.8f, kLowerRise = 1.4f, kUpperDepth = 2.6f, kUpperRise = 2.0f;
constexpr float kFront = 3;  // the first row stands on a wall this high
constexpr float kConcourse = kLowerRows * kLowerDepth,
                kConcourseY = kFront + kLowerRows * kLowerRise;
constexpr float kMidWall = kConcourse + 3.6f, kMidWallTop = kConcourseY + 5.8f;
constexpr float kBackWall = kMidWall + kUpperRows * kUpperDepth;
constexpr float kBackWallY = kMidWallTop + kUpperRows * kUpperRise;
constexpr float kCeiling = 80;

void AddPolygon(SceneFileWriter& file, const ModelMesh& mesh) {
  std::vector<PolygonFace> faces;
  const MeshData m = PolygonRecordOf(mesh, faces);
  AddPolygonMesh(file, m, faces);
}

// A flat rectangle [x0, x1] x [z0, z1] at height y.
void Rect(ModelMesh& m, float x0, float x1, float z0, float z1, float y, int texture) {
  Decal(m, (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, y, texture);
}

// --- Hou.ml: the floor, its paint, lines and logo, the tables on it --------

void BuildCourt(SceneFileBuild& f) {
  const int wood = f.Targa("Wood-Chicago.tga"), star = f.Targa("Star.tga");
  const int tableAd = f.Targa("Hou-Tex1.tga"), benchAd = f.Targa("Hou-Tex2.tga");
  const int red = f.Targa("Red.tga"), navy = f.Targa("NavyBlue.tga");
  const int stripes = f.Targa("hou-col.tga"), playoffs = f.Targa("playoffTex.tga");
  const int white = f.Targa("linecolour01019.tga"), cushion = f.Targa("Hou-grad.tga");
  SceneFileWriter& w = f.writer;

  // The floor under everything inside the stands; the images repeat, so one
  // plank image covers 8 x 16 feet, coordinates taken from the position.
  ModelMesh floor("Floor");
  const float x0 = kCx - kStands.hx, x1 = kCx + kStands.hx;
  const float z0 = kCz - kStands.hz, z1 = kCz + kStands.hz;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 4; ++i) {
      const float ax = x0 + (x1 - x0) * i / 4, bx = x0 + (x1 - x0) * (i + 1) / 4;
      const float az = z0 + (z1 - z0) * j / 6, bz = z0 + (z1 - z0) * (j + 1) / 6;
      const Vec3 p[4] = {Vec3(ax, 0, az), Vec3(bx, 0, az), Vec3(bx, 0, bz), Vec3(ax, 0, bz)};
      const TexCoord st[4] = {
          {ax / 8, az / 16}, {bx / 8, az / 16}, {bx / 8, bz / 16}, {ax / 8, bz / 16}};
      floor.Quad(p, st, wood, Vec3(0, 1, 0));
    }
  AddPolygon(w, floor);

  ModelMesh paint("Paint");
  const float ax0 = kCx - kHx - 6, ax1 = kCx + kHx + 6;  // the apron around the lines
  Rect(paint, ax0, ax1, kNearBaseline - 6, kNearBaseline, kPaintY, navy);
  Rect(paint, ax0, ax1, kFarBaseline, kFarBaseline + 6, kPaintY, navy);
  Rect(paint, ax0, kCx - kHx, kNearBaseline, kFarBaseline, kPaintY, navy);
  Rect(paint, kCx + kHx, ax1, kNearBaseline, kFarBaseline, kPaintY, navy);
  Rect(paint, kCx - 8, kCx + 8, kNearBaseline, kNearBaseline + 19, kPaintY, red);
  Rect(paint, kCx - 8, kCx + 8, kFarBaseline - 19, kFarBaseline, kPaintY, red);
  GroundDisc(paint, kCx, kCz, 6, kPaintY, red, 32);
  AddPolygon(w, paint);

  ModelMesh lines("CourtLines");
  const float lw = 0.3f;
  Rect(lines, kCx - kHx, kCx + kHx, kNearBaseline, kNearBaseline + lw, kLineY, white);
  Rect(lines, kCx - kHx, kCx + kHx, kFarBaseline - lw, kFarBaseline, kLineY, white);
  Rect(lines, kCx - kHx, kCx - kHx + lw, kNearBaseline, kFarBaseline, kLineY, white);
  Rect(lines, kCx + kHx - lw, kCx + kHx, kNearBaseline, kFarBaseline, kLineY, white);
  Rect(lines, kCx - kHx, kCx + kHx, kCz - lw / 2, kCz + lw / 2, kLineY, white);
  GroundRing(lines, kCx, kCz, 6 - lw, 6, kLineY, white, 40);
  GroundRing(lines, kCx, kCz, 2 - lw, 2, kLineY, white, 20);
  for (float e : {-1.0f, 1.0f}) {
    const float base = e < 0 ? kNearBaseline : kFarBaseline;
    const float line = base - e * 19;  // free-throw line
    Rect(lines, kCx - 8, kCx - 8 + lw, std::fmin(base, line), std::fmax(base, line), kLineY, white);
    Rect(lines, kCx + 8 - lw, kCx + 8, std::fmin(base, line), std::fmax(base, line), kLineY, white);
    Rect(lines, kCx - 8, kCx + 8, line - lw / 2, line + lw / 2, kLineY, white);
    GroundRing(lines, kCx, line, 6 - lw, 6, kLineY, white, 32);
    // The three-point line: an arc round the basket, straight near the corners.
    const float basket = base - e * 5.25f, r = 23.75f, reach = std::asin(22 / r);
    const float facing = e < 0 ? kPi / 2 : 3 * kPi / 2;
    GroundRing(lines, kCx, basket, r - lw, r, kLineY, white, 40, facing - reach, facing + reach);
    const float corner = basket - e * r * std::cos(reach);
    for (float side : {-22.0f, 22.0f})
      Rect(lines, kCx + side - lw / 2, kCx + side + lw / 2, std::fmin(base, corner),
           std::fmax(base, corner), kLineY, white);
    GroundRing(lines, kCx, basket, 4 - lw, 4, kLineY, white, 20, facing - kPi / 2,
               facing + kPi / 2);
  }
  AddPolygon(w, lines);

  ModelMesh logo("CentreCourtLogo");
  Decal(logo, kCx, kCz, 11, 11, kLogoY, star);
  Decal(logo, kCx, kCz - 15, 14, 3.5f, kLogoY, playoffs);
  Decal(logo, kCx, kCz + 15, 14, 3.5f, kLogoY, playoffs);
  w.AddMesh(ObjectKind::kFadingMesh, MeshRecordOf(logo, kFadeAnchor, Vec3()));

  // The scorer's table at centre court and the two benches, on the far
  // side of the court from the camera's sideline.
  ModelMesh tables("ScorersTableAndBenches");
  BoxSides table;
  table.posX = tableAd;
  table.posY = stripes;
  table.negZ = table.posZ = navy;
  Box(tables, Vec3(kCx - kHx - 9.5f, 0, kCz - 12), Vec3(kCx - kHx - 7, 3, kCz + 12), table);
  for (float z : {kCz - 24, kCz + 24}) {
    BoxSides bench;
    bench.posX = benchAd;
    bench.posY = cushion;
    bench.negZ = bench.posZ = red;
    Box(tables, Vec3(kCx - kHx - 10, 0, z - 8), Vec3(kCx - kHx - 8, 1.6f, z + 8), bench);
  }
  AddPolygon(w, tables);
}

// --- Lines.ml: coaching boxes and the apron's outer edge ------------------

void BuildApronLines(SceneFileBuild& f) {
  const int white = f.Targa("quadlines.tga");
  ModelMesh m("ApronLines");
  const float lw = 0.25f, ax0 = kCx - kHx - 6, ax1 = kCx + kHx + 6;
  Rect(m, ax0, ax1, kNearBaseline - 6, kNearBaseline - 6 + lw, kLineY, white);
  Rect(m, ax0, ax1, kFarBaseline + 6 - lw, kFarBaseline + 6, kLineY, white);
  Rect(m, ax0, ax0 + lw, kNearBaseline - 6, kFarBaseline + 6, kLineY, white);
  Rect(m, ax1 - lw, ax1, kNearBaseline - 6, kFarBaseline + 6, kLineY, white);
  for (float z : {kNearBaseline + 28, kFarBaseline - 28})  // coaching box ends
    for (float x : {kCx - kHx - 3, kCx + kHx})
      Rect(m, x, x + 3, z - lw / 2, z + lw / 2, kLineY, white);
  AddPolygon(f.writer, m);
  f.writer.AddMarker("CentreCourt", Vec3(kCx, 0, kCz));
}

// --- Stadium.ml: stands, courtside boards, baskets, scoreboard, roof ------

Mat4 TurnY(float angle, const Vec3& at) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Mat4(at, Vec3(c, 0, -s), Vec3(0, 1, 0), Vec3(s, 0, c));
}

struct Node {
  ModelMesh part;
  uint32_t flags;
  Mat4 local;
};

// An articulated mesh from parts modelled in their nodes' frames; `posed`
// gives the bounds of the assembled mesh.
void AddArticulated(SceneFileWriter& file, const std::string& name,
                    const std::vector<Node>& nodes) {
  ModelMesh all(name), posed(name);
  std::vector<MeshNode> list;
  std::vector<Mat4> stack;
  Mat4 m;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (i == 0) m = n.local;
    if (n.flags & MeshNode::kPush) stack.push_back(m);
    if (i > 0) m *= n.local;
    const uint32_t first = static_cast<uint32_t>(all.positions.size());
    all.Append(n.part);
    ModelMesh moved = n.part;
    for (Vec3& p : moved.positions) p = m.Transform(p);
    posed.Append(moved);
    list.push_back(
        MakeMeshNode(n.flags, first, static_cast<uint32_t>(n.part.positions.size()), n.local));
    if ((n.flags & MeshNode::kPop) && !stack.empty()) {
      m = stack.back();
      stack.pop_back();
    }
  }
  std::vector<PolygonFace> faces;
  MeshData record = PolygonRecordOf(all, faces);
  SetBounds(record, posed.Bounds());
  AddArticulatedMesh(file, record, faces, list);
}

// One basket unit in its own frame: the stanchion on the floor at the
// origin, the arm reaching towards +z; the board frame starts 10 feet out.
ModelMesh Stanchion(int pad, int steel) {
  ModelMesh m;
  BoxSides base;
  base.negX = base.posX = base.negZ = base.posZ = base.posY = pad;
  Box(m, Vec3(-2.5f, 0, -4), Vec3(2.5f, 3, 1), base);
  BoxSides pole;
  pole.negX = pole.posX = pole.negZ = pole.posZ = steel;
  Box(m, Vec3(-0.5f, 3, -1.5f), Vec3(0.5f, 11, -0.5f), pole);
  BoxSides arm;
  arm.negX = arm.posX = arm.posY = arm.negY = steel;
  Box(m, Vec3(-0.3f, 10.4f, -0.5f), Vec3(0.3f, 11, 9.8f), arm);
  return m;
}

ModelMesh BoardAndRim(int board, int back, int rim, int net) {
  ModelMesh m;
  m.Panel(Vec3(-3, 9, 0), Vec3(6, 0, 0), Vec3(0, 3.5f, 0), board);  // faces +z, the court
  m.Panel(Vec3(3, 9, -0.1f), Vec3(-6, 0, 0), Vec3(0, 3.5f, 0), back);
  const float cz = 1.25f, r = 0.75f;
  for (int i = 0; i < 16; ++i) {
    const float a0 = 2 * kPi * i / 16, a1 = 2 * kPi * (i + 1) / 16;
    const Vec3 p[4] = {Vec3(r * std::cos(a0), 10, cz + r * std::sin(a0)),
                       Vec3(r * std::cos(a1), 10, cz + r * std::sin(a1)),
                       Vec3(r * std::cos(a1), 10.15f, cz + r * std::sin(a1)),
                       Vec3(r * std::cos(a0), 10.15f, cz + r * std::sin(a0))};
    const TexCoord st[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.Quad(p, st, rim, Vec3(std::cos(a0), 0, std::sin(a0)), true);
    const float q = 0.55f;
    const Vec3 n[4] = {Vec3(r * std::cos(a0), 10, cz + r * std::sin(a0)),
                       Vec3(r * std::cos(a1), 10, cz + r * std::sin(a1)),
                       Vec3(q * std::cos(a1), 8.6f, cz + q * std::sin(a1)),
                       Vec3(q * std::cos(a0), 8.6f, cz + q * std::sin(a0))};
    m.Quad(n, st, net, Vec3(std::cos(a0), 0, std::sin(a0)), true);
  }
  return m;
}

ModelMesh JumboSide(int screen, int top, int bottom) {
  ModelMesh m;  // faces -z, 12 wide, 6 in front of the centre
  m.Panel(Vec3(6, -5, -6), Vec3(-12, 0, 0), Vec3(0, 1.5f, 0), bottom);
  m.Panel(Vec3(6, -3.5f, -6), Vec3(-12, 0, 0), Vec3(0, 7, 0), screen);
  m.Panel(Vec3(6, 3.5f, -6), Vec3(-12, 0, 0), Vec3(0, 1.5f, 0), top);
  return m;
}

void BuildStadium(SceneFileBuild& f, int scale) {
  RgbaImage orange = recipes::Surface(16, 16, Rgba(236, 110, 30), 10, 261, 2);
  RgbaImage netImage(32, 32, false);
  drawing::Fill(netImage, Rgba(150, 150, 156));
  drawing::Paint(
      netImage,
      [](float x, float y) {
        return std::fmod(x + y, 8.0f) < 2 || std::fmod(x - y + 64, 8.0f) < 2;
      },
      Rgba(250, 250, 250));
  const int rimTex = f.Embed(orange), netTex = f.Embed(netImage);
  auto T = [&](const char* name) { return f.Targa(name); };
  const int crowds[] = {T("crowdone.tga"), T("a1-crowd.tga"), T("b1-crowd.tga")};
  const int endCrowds[] = {T("c1-crowd.tga"), T("d1-crowd.tga")};
  const int upperCrowd = T("RCrowd2.tga"), stairTop = T("stairtop.tga");
  const int stairBottom = T("stairbottm.tga"), concrete = T("concrete.tga");
  const int suites = T("BoxSeats.tga"), suites3 = T("BoxSeat3.tga"), exitTex = T("PitExit.tga");
  const int fence = T("Fence.tga"), black = T("black.tga"), roof = T("roofCut3.tga");

  ModelMesh bowl("Stands");
  auto aisle = [](const RingPiece& p) { return p.part % 4 == 0 && p.indexInPart % 3 == 1; };
  Ring(bowl, kStands, 0, 0, 0, kFront, 10, kMidWall, 0,
       [&](const RingPiece&) { return TexRef{concrete}; });
  Seats(
      bowl, kStands, {0, kFront, kLowerDepth, kLowerRise, kLowerRows}, scale, kMidWall,
      [&](const RingPiece& p) {
        return p.part == 2 || p.part == 6 ? endCrowds[p.segment % 2] : crowds[p.segment % 3];
      },
      stairBottom, aisle);
  Ring(bowl, kStands, kConcourse, kConcourseY, kMidWall, kConcourseY, 10, kMidWall, 0,
       [&](const RingPiece&) { return TexRef{concrete}; });
  Ring(bowl, kStands, kMidWall, kConcourseY, kMidWall, kMidWallTop, 10, kMidWall, 0,
       [&](const RingPiece& p) {
         if (p.part % 2 == 0 && p.indexInPart % 3 == 2) return TexRef{exitTex};
         return TexRef{p.segment % 2 ? suites : suites3};
       });
  Ring(bowl, kStands, kMidWall - 0.2f, kMidWallTop, kMidWall - 0.2f, kMidWallTop + 2, 10, kMidWall,
       0, [&](const RingPiece&) { return TexRef{fence}; });
  Seats(
      bowl, kStands, {kMidWall, kMidWallTop, kUpperDepth, kUpperRise, kUpperRows}, scale, kMidWall,
      [&](const RingPiece&) { return upperCrowd; }, stairTop, aisle);
  Ring(bowl, kStands, kBackWall, kBackWallY, kBackWall, kCeiling, 16, kBackWall, 0,
       [&](const RingPiece& p) { return TexRef{p.indexInPart % 2 ? roof : black}; });
  AddOctree(f.writer, OctreeOf(bowl, f.SlotBase(), 64));

  // Courtside advertising boards and the people along the press row: fading
  // panels, unlit and blended, facing the court.
  const char* boards[] = {"dorna1.tga", "dorna2.tga", "dorna3.tga", "dorna4.tga",
                          "Dorna-newlogo2.tga"};
  const float boardX = kCx + kHx + 9;  // along the camera's sideline, beyond the apron
  for (int i = 0; i < 5; ++i) {
    ModelMesh b(std::string("CourtsideBoard-") + boards[i]);
    const int tex = T(boards[i]);
    if (i < 2) {  // behind the far baseline
      const float x = kCx + (i == 0 ? 12.0f : -12.0f);
      b.Panel(Vec3(x + 10, 0, kFarBaseline + 9), Vec3(-20, 0, 0), Vec3(0, 2.5f, 0), tex);
    } else {
      const float z = kCz + (i - 3) * 26.0f;
      b.Panel(Vec3(boardX, 0, z - 10), Vec3(0, 0, 20), Vec3(0, 2.5f, 0), tex);
    }
    f.writer.AddMesh(ObjectKind::kFadingPanel, MeshRecordOf(b, kFadeAnchor, kFadeAnchor));
  }
  const int pressTop = T("papers3.tga"), pressTop2 = T("PAPERS4.tga"),
            pressFront = T("IND-NBA.tga");
  const int press = T("newspeople.tga"), coach = T("coach.tga");
  ModelMesh pressRow("PressRow");
  for (int i = 0; i < 4; ++i) {
    BoxSides s;
    s.posX = pressFront;
    s.posY = i % 2 ? pressTop : pressTop2;
    const float z = kCz - 40 + i * 20;
    Box(pressRow, Vec3(kCx - kHx - 13.5f, 0, z), Vec3(kCx - kHx - 11.5f, 2.6f, z + 18), s);
  }
  AddPolygon(f.writer, pressRow);
  ModelMesh people("PressPeople");
  for (int i = 0; i < 4; ++i) {
    const float z = kCz - 40 + i * 20;
    people.Panel(Vec3(kCx - kHx - 13.8f, 1.5f, z + 18), Vec3(0, 0, -18), Vec3(0, 3.2f, 0), press);
  }
  people.Panel(Vec3(kCx - kHx - 7, 0, kCz - 29.2f), Vec3(0, 0, -1.8f), Vec3(0, 6, 0), coach);
  f.writer.AddMesh(ObjectKind::kFadingPanel, MeshRecordOf(people, kFadeAnchor, kFadeAnchor));

  // The baskets: stanchion, then the board with rim and net, as a node
  // tree; the far one turned round to face the near one.
  const int pad = T("black.tga"), steel = T("rack.tga"), board = T("pc1.tga"),
            mount = T("mntHI.tga");
  std::vector<Node> baskets;
  baskets.push_back({ModelMesh(), MeshNode::kPush, Mat4()});
  baskets.push_back({Stanchion(pad, steel), MeshNode::kPush | MeshNode::kPose,
                     TurnY(0, Vec3(kCx, 0, kNearBaseline - 6))});
  baskets.push_back({BoardAndRim(board, mount, rimTex, netTex), MeshNode::kPose | MeshNode::kPop,
                     Mat4(0, 0, 10)});
  baskets.push_back({Stanchion(pad, steel), MeshNode::kPush | MeshNode::kPose,
                     TurnY(kPi, Vec3(kCx, 0, kFarBaseline + 6))});
  baskets.push_back({BoardAndRim(board, mount, rimTex, netTex), MeshNode::kPose | MeshNode::kPop,
                     Mat4(0, 0, 10)});
  AddArticulated(f.writer, "Baskets", baskets);

  // The centre-hung scoreboard: four sides turned about its centre.
  const int screens[] = {T("Crd-scor2.tga"), T("digital1.tga"), T("textJUMB.tga"),
                         T("griz-jum.tga")};
  const int tops[] = {T("clock3333.tga"), T("sonics-jb-sm.tga"), T("quarter-jb.tga"),
                      T("pacers-jb-sm.tga")};
  const int bottomTex = T("jumbo-bottom.tga"), score = T("digit-score3333.tga");
  const int speaker = T("boseNose.tga"), speaker2 = T("spkr_copyC.tga"), cable = T("cable.tga");
  std::vector<Node> jumbo;
  ModelMesh core;
  core.Panel(Vec3(6, -5, 6), Vec3(-12, 0, 0), Vec3(0, 0, -12), bottomTex);  // underside
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      BoxSides sp;
      sp.negX = sp.posX = sp.negZ = sp.posZ = sx * sz > 0 ? speaker : speaker2;
      Box(core, Vec3(sx * 4 - 1.2f, 5, sz * 4 - 1.2f), Vec3(sx * 4 + 1.2f, 8.5f, sz * 4 + 1.2f),
          sp);
      BoxSides c;
      c.negX = c.posX = c.negZ = c.posZ = cable;
      Box(core, Vec3(sx * 5.5f - 0.15f, 5, sz * 5.5f - 0.15f),
          Vec3(sx * 5.5f + 0.15f, kCeiling - 28, sz * 5.5f + 0.15f), c);
    }
  jumbo.push_back({core, MeshNode::kPush | MeshNode::kPose, Mat4(kCx, 28, kCz)});
  for (int k = 0; k < 4; ++k)
    jumbo.push_back({JumboSide(screens[k], tops[k], k == 0 ? score : bottomTex),
                     MeshNode::kPush | MeshNode::kPose | MeshNode::kPop,
                     TurnY(k * kPi / 2, Vec3())});
  AddArticulated(f.writer, "Scoreboard", jumbo);

  // Light bars over the court and the banners at the far end.
  const int lamps = T("lite-pc2.tga"), lamps2 = T("Light6.tga"), fixture = T("LightFixture.tga");
  const int truss = T("Rafter.tga");
  ModelMesh lights("LightBars");
  for (float x : {-28.0f, 28.0f}) {
    for (int i = 0; i < 8; ++i) {
      BoxSides s;
      s.negY = i % 2 ? lamps : lamps2;
      s.negX = s.posX = truss;
      const float z0 = kCz - 64 + i * 16;
      Box(lights, Vec3(kCx + x - 1.5f, 68, z0), Vec3(kCx + x + 1.5f, 70, z0 + 16), s);
    }
  }
  for (float z : {kCz - 70, kCz + 70}) {
    BoxSides s;
    s.negY = fixture;
    s.negX = s.posX = s.negZ = s.posZ = truss;
    Box(lights, Vec3(kCx - 20, 66, z - 1.5f), Vec3(kCx + 20, 68, z + 1.5f), s);
  }
  AddPolygon(f.writer, lights);

  const char* flags[] = {"usa-flag.tga", "Rad-flag.tga", "Flag3.tga", "Canada-flag.tga"};
  ModelMesh banners("Banners");
  const float bannerZ = kCz + kStands.hz + kBackWall - 6;
  for (int i = 0; i < 4; ++i)
    banners.Panel(Vec3(kCx + 33 - i * 18, 60, bannerZ), Vec3(-12, 0, 0), Vec3(0, 6, 0), T(flags[i]),
                  0, 0, 1, 1, true);
  banners.Panel(Vec3(kCx + 44, 56, bannerZ), Vec3(-6, 0, 0), Vec3(0, 12, 0), T("Westflag.tga"), 0,
                0, 1, 1, true);
  banners.Panel(Vec3(kCx - 38, 56, bannerZ), Vec3(-6, 0, 0), Vec3(0, 12, 0), T("EastConf.tga"), 0,
                0, 1, 1, true);
  AddPolygon(f.writer, banners);

  std::vector<Vec3> benchSeats;
  for (int i = 0; i < 8; ++i) benchSeats.push_back(Vec3(kCx - kHx - 9, 1.6f, kCz - 31 + 2 * i));
  AddPointListSet(f.writer, "BenchSeats", Vec3(kCx - kHx - 9, 0, kCz), {benchSeats});

  // The roof follows the eye across the floor (a backdrop), the rafters
  // under it too, blended; modelled around the start eye.
  const Vec3 eye(5, 0, -4);
  ModelMesh ceiling("Ceiling");
  const int roof2 = T("roofCut3a.tga");
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      const float x = eye.x + 240 - i * 40, z = eye.z - 240 + j * 40;
      ceiling.Panel(Vec3(x, kCeiling, z + 40), Vec3(-40, 0, 0), Vec3(0, 0, -40),
                    (i + j) % 2 ? roof : roof2);
    }
  f.writer.AddMesh(ObjectKind::kBackdrop, MeshRecordOf(ceiling, Vec3(), eye));
  f.writer.lights.push_back(
      {TypeCode(ObjectKind::kPointLight), MakeLightRecord("CourtLights", Vec3(kCx, 68, kCz))});
  f.writer.lights.push_back(
      {kPlainLightSecondCode, MakeLightRecord("HouseLights", Vec3(kCx, 75, kCz))});
  const int rafters = T("Rf-barRow.tga");
  ModelMesh lattice("Rafters");
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      const float x = eye.x + 150 - i * 30, z = eye.z - 100 + j * 30;
      lattice.Panel(Vec3(x, 74, z + 30), Vec3(-30, 0, 0), Vec3(0, 0, -30), rafters);
    }
  f.writer.AddMesh(ObjectKind::kTranslucentBackdrop, MeshRecordOf(lattice, Vec3(), eye));
}

}  // namespace

void BuildBasketball(VenueBuild& venue, int scale) {
  BuildCourt(venue.Next("BasketBall\\Hou.ml"));
  BuildApronLines(venue.Next("BasketBall\\Lines.ml"));
  BuildStadium(venue.Next("BasketBall\\Stadium.ml"), scale);
}
