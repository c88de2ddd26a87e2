// Pieces both arenas are made of: surfaces that follow the rounded outline of
// the playing area at some distance (boards, glass, walls, rows of seats),
// flat decals on the floor, and discs and rings for painted markings.
#pragma once

#include <functional>
#include <vector>

#include "tools/venue_builder/model_mesh.h"

// The playing area's outline: a rounded rectangle on the ground.
struct Outline {
  float cx, cz;  // centre
  float hx, hz;  // half sizes along x and z
  float r;       // corner radius
  int stepsX, stepsZ, stepsArc;

  std::vector<LoopPoint> At(float offset) const {
    return RoundedRectangle(cx, cz, hx, hz, r, offset, stepsX, stepsZ, stepsArc);
  }
  int Points() const { return 2 * stepsX + 2 * stepsZ + 4 * stepsArc; }
};

// Which texture, and which part of it, one piece of a ring of faces shows.
struct TexRef {
  int texture = -1;  // -1: leave the piece out
  float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// Where a piece lies: `segment` is the index of its outline point (the
// segment runs from that point to the next), `part` the outline part of that
// segment (see LoopPoint), `indexInPart` its position along that part, `piece`
// which of the segment's `pieces` it is.
struct RingPiece {
  int row;
  int segment;
  int part;
  int indexInPart;
  int piece;
  int pieces;
};
using TexturePick = std::function<TexRef(const RingPiece&)>;

// A ring of faces between the outline at offset o0, height y0 and the
// outline at o1, y1, seen from the inside and above (towards the playing
// area). o0 == o1 makes an upright wall, y0 == y1 a flat band. Each segment
// is cut into pieces about `pieceLength` long, measured on the outline at
// offset `pieceOffset`: rings that meet edge to edge use the same one, so
// their pieces share corners (no T-junctions, no cracks between them). t0 of
// a piece's texture lies on the (o1, y1) edge, t1 on the (o0, y0) edge.
void Ring(ModelMesh& mesh, const Outline& outline, float o0, float y0, float o1, float y1,
          float pieceLength, float pieceOffset, int row, const TexturePick& pick,
          bool twoSided = false);

// Rows of spectators rising from (start, base): each row a sloped band that
// shows one of the four strips of a crowd image (chosen per piece by a fixed
// hash). `scale` cuts every row into that many thinner bands that share the
// strip, so the look stays while the triangle count grows. Pieces for which
// `aisle` holds show `aisleTexture` (stairs) instead.
struct Tier {
  float start, base, depth, rise;
  int rows;
};
void Seats(ModelMesh& mesh, const Outline& outline, const Tier& tier, int scale, float pieceOffset,
           const std::function<int(const RingPiece&)>& crowdImage, int aisleTexture,
           const std::function<bool(const RingPiece&)>& aisle);

// A rectangle flat on the ground at height y, centred at (x, z), reading
// upright for a viewer at -z looking towards +z.
void Decal(ModelMesh& mesh, float x, float z, float sizeX, float sizeZ, float y, int texture);
// Tiled version for long lines: n tiles along x.
void DecalTiles(ModelMesh& mesh, float x, float z, float sizeX, float sizeZ, float y, int texture,
                int n);

// A disc on the ground (a fan of `steps` triangles), texture mapped from its
// bounding square; only the part with angle in [a0, a1] (radians from +x
// towards +z).
void GroundDisc(ModelMesh& mesh, float x, float z, float radius, float y, int texture, int steps,
                float a0 = 0, float a1 = 6.2831853f);
// A ring on the ground between radii r0 and r1, angle range as above.
void GroundRing(ModelMesh& mesh, float x, float z, float r0, float r1, float y, int texture,
                int steps, float a0 = 0, float a1 = 6.2831853f);

// A box with each of the six sides' textures (-1 leaves a side out), every
// side facing out, texture whole on each side.
struct BoxSides {
  int negX = -1, posX = -1, negY = -1, posY = -1, negZ = -1, posZ = -1;
};
void Box(ModelMesh& mesh, const Vec3& min, const Vec3& max, const BoxSides& sides);
