// The order venue_optimize gives a run of opaque, depth-tested faces: one
// texture after the other, the first and the last face in place, and any two
// faces of different textures that share a plane and overlap in it (the
// depth test ties them) in their stored order.
#include "tools/venue_optimize/face_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A unit square in the plane z = `z`, its lower left corner at (x, y).
OrderedFace Square(int32_t texture, float x, float y, float z, float size = 1.0f) {
  OrderedFace f;
  f.texture = texture;
  f.cornerCount = 4;
  f.corner[0] = {x, y, z};
  f.corner[1] = {x + size, y, z};
  f.corner[2] = {x + size, y + size, z};
  f.corner[3] = {x, y + size, z};
  return f;
}

struct Case {
  const char* what;
  std::vector<OrderedFace> faces;
  std::vector<uint32_t> order;
};

TEST(FaceOrder, GroupsTexturesAndKeepsWhatTheDepthTestTies) {
  const float kTolerance = 0.05f;
  const Case cases[] = {
      {"squares side by side: each texture's faces together, in stored order",
       {Square(1, 0, 0, 0), Square(2, 1, 0, 0), Square(1, 2, 0, 0), Square(2, 3, 0, 0),
        Square(1, 4, 0, 0), Square(2, 5, 0, 0)},
       {0, 2, 4, 1, 3, 5}},
      {"the last face's texture goes last, where another one can go before it",
       {Square(1, 0, 0, 0), Square(2, 1, 0, 0), Square(3, 2, 0, 0), Square(2, 3, 0, 0),
        Square(3, 4, 0, 0), Square(2, 5, 0, 0)},
       {0, 2, 4, 1, 3, 5}},
      {"a square over another in their plane keeps its place after it",
       {Square(1, 9, 9, 0), Square(2, 0, 0, 5, 4), Square(1, 1, 1, 5), Square(2, 20, 0, 0),
        Square(1, 30, 0, 0)},
       {0, 1, 3, 2, 4}},
      {"closer to the other's plane than the tolerance is tied too",
       {Square(1, 9, 9, 0), Square(2, 0, 0, 5, 4), Square(1, 1, 1, 5.01f), Square(2, 20, 0, 0),
        Square(1, 30, 0, 0)},
       {0, 1, 3, 2, 4}},
      {"a square one unit in front of the other is not tied",
       {Square(1, 9, 9, 0), Square(2, 0, 0, 5, 4), Square(1, 1, 1, 6), Square(2, 20, 0, 0),
        Square(1, 30, 0, 0)},
       {0, 2, 1, 3, 4}},
      {"squares that only share an edge are not tied",
       {Square(1, 9, 9, 0), Square(2, 0, 0, 5), Square(1, 1, 0, 5), Square(2, 20, 0, 0),
        Square(1, 30, 0, 0)},
       {0, 2, 1, 3, 4}},
      {"the tie holds through a third face: the chain keeps its order",
       {Square(1, 9, 9, 0), Square(2, 0, 0, 5, 4), Square(1, 1, 1, 5, 2), Square(2, 1.5f, 1.5f, 5),
        Square(1, 30, 0, 0)},
       {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrderByTexture(c.faces, kTolerance), c.order) << c.what;
  }
}

// An octree leaf: its first face sets nothing, so it may move, and the leaf
// can start with the texture the leaf before it left bound.
TEST(FaceOrder, ARunWhoseFirstFaceMayMoveStartsWithTheTextureBound) {
  const std::vector<OrderedFace> faces = {Square(2, 0, 0, 0), Square(1, 1, 0, 0),
                                          Square(2, 2, 0, 0), Square(1, 3, 0, 0)};
  RunEnds bound;
  bound.keepsFirst = false;
  bound.knowsBound = true;
  bound.bound = 1;
  const std::vector<uint32_t> chained = OrderByTexture(faces, 0.05f, bound);
  EXPECT_EQ(chained, (std::vector<uint32_t>{1, 0, 2, 3}));
  EXPECT_EQ(TextureChanges(faces, chained, bound), 2u);
  EXPECT_EQ(TextureChanges(faces, {0, 1, 2, 3}, bound), 4u);
  RunEnds unknown;
  unknown.keepsFirst = false;
  EXPECT_EQ(OrderByTexture(faces, 0.05f, unknown), (std::vector<uint32_t>{0, 2, 1, 3}));
}

TEST(FaceOrder, CountsTextureChangesAlongAnOrder) {
  const std::vector<OrderedFace> faces = {Square(1, 0, 0, 0), Square(2, 1, 0, 0),
                                          Square(1, 2, 0, 0)};
  EXPECT_EQ(TextureChanges(faces, {0, 1, 2}), 3u);
  EXPECT_EQ(TextureChanges(faces, {0, 2, 1}), 2u);
}

}  // namespace
