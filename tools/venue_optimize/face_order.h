// The order of one run of faces that a draw sends one after the other,
// rearranged so that faces of one texture follow each other, for a run whose
// picture does not depend on the order of its faces: opaque faces, depth
// tested. Two things still tie such faces to their order, and both are kept:
//  - faces that lie in one plane (or nearly: closer than the depth buffer
//    can tell apart) and overlap there meet the depth test with equal
//    depths, so the one drawn first or last wins: of any such pair with
//    different textures, the one stored first stays first;
//  - the last face keeps its place (its texture stays bound for what is
//    drawn next), and so does the first where its flags set the draw's
//    state (RunEnds).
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

// What is known of a run's ends besides its faces.
struct RunEnds {
  // The first face stays first (its flags set state for the whole run);
  // when it may move, the run can begin with the texture bound before it.
  bool keepsFirst = true;
  bool knowsBound = false;
  int32_t bound = 0;  // the texture bound when the run starts, if known
};

// The permutation: entry k is the stored index of the face to send k-th.
// Faces closer to each other's plane than `planeTolerance` (world units)
// count as lying in one plane.
std::vector<uint32_t> OrderByTexture(const std::vector<OrderedFace>& faces, float planeTolerance,
                                     const RunEnds& ends = RunEnds());

// Texture changes along a run sent in `order`: the first face's counted
// unless its texture is the one known to be bound before the run.
uint32_t TextureChanges(const std::vector<OrderedFace>& faces, const std::vector<uint32_t>& order,
                        const RunEnds& ends = RunEnds());
