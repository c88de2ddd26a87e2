/*
 * Turns outlines, tiers and floor markings into textured faces added to the caller's ModelMesh.
 * Seats cuts each row into bands and hands them to Ring, which walks the outline, splits its
 * segments into pieces and asks a callback for the texture of each piece. DecalTiles is built on
 * Decal in the same way, while the disc, ground ring and box functions add their faces directly.
 * Nothing here keeps state between calls.
 */
#include "tools/venue_builder/arena_parts.h"

#include <algorithm>
#include <cmath>

void Ring(ModelMesh& mesh, const Outline& outline, float o0, float y0, float o1, float y1,
          float pieceLength, float pieceOffset, int row, const TexturePick& pick, bool twoSided) {
  // The loops pair the three outlines by index, so they need the same number of points at every
  // offset, with i meaning the same outline point in each.
  const std::vector<LoopPoint> inner = outline.At(o0), outer = outline.At(o1);
  const std::vector<LoopPoint> measure = outline.At(pieceOffset);
  const size_t n = inner.size();
  int indexInPart = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && inner[i].part != inner[i - 1].part) indexInPart = 0;
    const size_t j = (i + 1) % n;
    const Vec3 a0(inner[i].p.x, y0, inner[i].p.z), b0(inner[j].p.x, y0, inner[j].p.z);
    const Vec3 a1(outer[i].p.x, y1, outer[i].p.z), b1(outer[j].p.x, y1, outer[j].p.z);
    const float len = (measure[j].p - measure[i].p).Length();
    // A segment measuring 34 with pieceLength 10 gets 3 pieces of about 11.3. One measuring 4
    // rounds to 0, and the max keeps it as a single piece instead of a gap.
    const int pieces = std::max(1, static_cast<int>(std::lround(len / pieceLength)));
    for (int k = 0; k < pieces; ++k) {
      const TexRef t = pick({row, static_cast<int>(i), inner[i].part, indexInPart, k, pieces});
      if (t.texture < 0) continue;
      const float f0 = static_cast<float>(k) / pieces, f1 = static_cast<float>(k + 1) / pieces;
      const Vec3 p[4] = {a0 + f0 * (b0 - a0), a0 + f1 * (b0 - a0), a1 + f1 * (b1 - a1),
                         a1 + f0 * (b1 - a1)};
      const TexCoord st[4] = {{t.s0, t.t1}, {t.s1, t.t1}, {t.s1, t.t0}, {t.s0, t.t0}};
      mesh.Quad(p, st, t.texture, Cross(p[1] - p[0], p[3] - p[0]), twoSided);
    }
    ++indexInPart;
  }
}

void Seats(ModelMesh& mesh, const Outline& outline, const Tier& tier, int scale, float pieceOffset,
           const std::function<int(const RingPiece&)>& crowdImage, int aisleTexture,
           const std::function<bool(const RingPiece&)>& aisle) {
  for (int r = 0; r < tier.rows; ++r)
    for (int k = 0; k < scale; ++k) {
      const float f0 = static_cast<float>(k) / scale, f1 = static_cast<float>(k + 1) / scale;
      const float o0 = tier.start + (r + f0) * tier.depth, o1 = tier.start + (r + f1) * tier.depth;
      const float y0 = tier.base + (r + f0) * tier.rise, y1 = tier.base + (r + f1) * tier.rise;
      Ring(mesh, outline, o0, y0, o1, y1, 10, pieceOffset, r, [&](const RingPiece& p) {
        // Band k of a row shows the part of the strip from (1 - f1) to
        // (1 - f0) of its height: the strip's top row lies at the back.
        if (aisle(p)) return TexRef{aisleTexture, 0, 1 - f1, 1, 1 - f0};
        // k stays out of the hash, so the bands of one row agree on a strip and together show it
        // whole. The unsigned casts let the products wrap with a defined result.
        uint32_t h = static_cast<uint32_t>(p.row) * 73856093u ^
                     static_cast<uint32_t>(p.segment) * 19349663u ^
                     static_cast<uint32_t>(p.piece) * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        const float t0 = static_cast<float>((h >> 8) % 4) * 0.25f;
        // With scale 2, k 0 and t0 0.5, t runs from 0.625 to 0.75, the lower half of the third
        // strip.
        return TexRef{crowdImage(p), 0, t0 + (1 - f1) * 0.25f, 1, t0 + (1 - f0) * 0.25f};
      });
    }
}

void Decal(ModelMesh& mesh, float x, float z, float sizeX, float sizeZ, float y, int texture) {
  mesh.Panel(Vec3(x + sizeX / 2, y, z - sizeZ / 2), Vec3(-sizeX, 0, 0), Vec3(0, 0, sizeZ), texture);
}

void DecalTiles(ModelMesh& mesh, float x, float z, float sizeX, float sizeZ, float y, int texture,
                int n) {
  const float w = sizeX / n;
  // For sizeX 40 and 4 tiles around x 0, w is 10 and the centres are -15, -5, 5 and 15.
  for (int i = 0; i < n; ++i) Decal(mesh, x - sizeX / 2 + (i + 0.5f) * w, z, w, sizeZ, y, texture);
}

void GroundDisc(ModelMesh& mesh, float x, float z, float radius, float y, int texture, int steps,
                float a0, float a1) {
  const Vec3 up(0, 1, 0);
  auto st = [&](float px, float pz) {
    // Upright for the viewer at -z: s grows towards -x, t towards -z.
    return TexCoord{0.5f - (px - x) / (2 * radius), 0.5f - (pz - z) / (2 * radius)};
  };
  for (int i = 0; i < steps; ++i) {
    // Both angles are worked out from i, not summed up step by step, so the b1 of one slice equals
    // the b0 of the next and no gap opens.
    const float b0 = a0 + (a1 - a0) * i / steps, b1 = a0 + (a1 - a0) * (i + 1) / steps;
    const Vec3 c(x, y, z), p0(x + radius * std::cos(b0), y, z + radius * std::sin(b0)),
        p1(x + radius * std::cos(b1), y, z + radius * std::sin(b1));
    const Vec3 p[3] = {c, p0, p1};
    const TexCoord t[3] = {st(c.x, c.z), st(p0.x, p0.z), st(p1.x, p1.z)};
    mesh.Triangle(p, t, texture, up);
  }
}

void GroundRing(ModelMesh& mesh, float x, float z, float r0, float r1, float y, int texture,
                int steps, float a0, float a1) {
  for (int i = 0; i < steps; ++i) {
    const float b0 = a0 + (a1 - a0) * i / steps, b1 = a0 + (a1 - a0) * (i + 1) / steps;
    const Vec3 p[4] = {Vec3(x + r0 * std::cos(b0), y, z + r0 * std::sin(b0)),
                       Vec3(x + r0 * std::cos(b1), y, z + r0 * std::sin(b1)),
                       Vec3(x + r1 * std::cos(b1), y, z + r1 * std::sin(b1)),
                       Vec3(x + r1 * std::cos(b0), y, z + r1 * std::sin(b0))};
    // Unlike the disc, each step shows the whole texture: s runs along the arc, and t is 1 at r0
    // and 0 at r1.
    const TexCoord st[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh.Quad(p, st, texture, Vec3(0, 1, 0));
  }
}

void Box(ModelMesh& mesh, const Vec3& lo, const Vec3& hi, const BoxSides& s) {
  // Each side's corner and edges are chosen so that the first edge crossed with the second points
  // out of the box: for negZ, -dx cross dy gives -z. This holds while lo is below hi on all three
  // axes.
  const Vec3 dx(hi.x - lo.x, 0, 0), dy(0, hi.y - lo.y, 0), dz(0, 0, hi.z - lo.z);
  if (s.negZ >= 0) mesh.Panel(Vec3(hi.x, lo.y, lo.z), -1.0f * dx, dy, s.negZ);
  if (s.posZ >= 0) mesh.Panel(Vec3(lo.x, lo.y, hi.z), dx, dy, s.posZ);
  if (s.negX >= 0) mesh.Panel(lo, dz, dy, s.negX);
  if (s.posX >= 0) mesh.Panel(Vec3(hi.x, lo.y, hi.z), -1.0f * dz, dy, s.posX);
  if (s.posY >= 0) mesh.Panel(Vec3(lo.x, hi.y, hi.z), dx, -1.0f * dz, s.posY);
  if (s.negY >= 0) mesh.Panel(Vec3(hi.x, lo.y, hi.z), -1.0f * dx, -1.0f * dz, s.negY);
}
