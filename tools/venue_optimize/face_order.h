// The order of one run of faces that a draw sends one after the other,
// rearranged so that faces of one texture follow each other, for a run whose
// picture does not depend on the order of its faces: opaque faces, depth
// tested. Two things still tie such faces to their order, and both are kept:
//  - faces that lie in one plane (or nearly: closer than the depth buffer
//    can tell apart) and overlap there meet the depth test with equal
//    depths, so the one drawn first or last wins: of any such pair with
//    different textures, the one stored first stays first;
//  - the first face (its flags set the draw's lighting) and the last one
//    (its texture stays bound for the next object) keep their places.
// Faces of one texture keep their stored order among themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "render/vector_math.h"

struct OrderedFace {
  int32_t texture = 0;  // what the draw binds for it
  uint32_t cornerCount = 3;
  Vec3 corner[4];
};

// The permutation: entry k is the stored index of the face to send k-th.
// Faces closer to each other's plane than `planeTolerance` (world units)
// count as lying in one plane.
std::vector<uint32_t> OrderByTexture(const std::vector<OrderedFace>& faces, float planeTolerance);

// Texture changes along a run sent in `order` (the first bind counted).
uint32_t TextureChanges(const std::vector<OrderedFace>& faces, const std::vector<uint32_t>& order);
