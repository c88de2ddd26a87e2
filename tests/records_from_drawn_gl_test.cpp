// The writer's composer of records from drawn geometry (writer/scene_writer.h):
// the stored fields worked by hand for each convention, and the records it
// writes loaded and drawn by the engine again, which must put every corner
// back where the shape said it is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/camera.h"
#include "scene/drawn_scene.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "writer/scene_writer.h"

namespace {

// A quad in drawn terms, corner k at (k, 2k, 3k + 1), texture coordinate
// (0.25 k, 0.125 k), normal (0, 0, -1).
DrawnShape Quad(DrawnShape::Winding winding, DrawnShape::TexOrigin origin) {
  DrawnShape s;
  s.winding = winding;
  s.texOrigin = origin;
  for (int k = 0; k < 4; ++k) {
    s.positions.push_back(Vec3(static_cast<float>(k), 2.0f * k, 3.0f * k + 1));
    s.normals.push_back(Vec3(0, 0, -1));
    s.texCoords.push_back({0.25f * k, 0.125f * k});
  }
  ShapeFace f;
  f.corners = 4;
  f.v[0] = 0, f.v[1] = 1, f.v[2] = 2, f.v[3] = 3;
  f.textureSlot = 7;
  f.twoSided = true;
  s.faces = {f};
  return s;
}

std::vector<uint32_t> Corners(const Face& f) {
  return {f.a, f.b, f.c};
}

TEST(RecordsFromDrawn, MeshKindsStoreZNegatedAndTheRowFlippedInTriangles) {
  using W = DrawnShape::Winding;
  using O = DrawnShape::TexOrigin;
  // Clockwise: the fan from corner 0 as it is; counter-clockwise: each fan
  // triangle turned round.
  const struct {
    W winding;
    std::vector<std::vector<uint32_t>> triangles;
  } windings[] = {{W::kClockwise, {{0, 1, 2}, {0, 2, 3}}},
                  {W::kCounterClockwise, {{0, 2, 1}, {0, 3, 2}}}};
  for (const auto& w : windings) {
    MeshData m;
    MeshRecordFromDrawn(Quad(w.winding, O::kTopRow), DrawPlacement(), m);
    ASSERT_EQ(m.faces.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(Corners(m.faces[i]), w.triangles[i]);
      EXPECT_EQ(m.faces[i].ta, m.faces[i].a);
      EXPECT_EQ(m.faces[i].tc, m.faces[i].c);
      EXPECT_EQ(m.faces[i].textureSlot, 7);
      EXPECT_EQ(m.faces[i].twoSided, 1u);
      EXPECT_EQ(m.faces[i].lit, 0u);
    }
  }
  MeshData top, bottom;
  MeshRecordFromDrawn(Quad(W::kClockwise, O::kTopRow), DrawPlacement(), top);
  MeshRecordFromDrawn(Quad(W::kClockwise, O::kBottomRow), DrawPlacement(), bottom);
  ASSERT_EQ(top.vertices.size(), 4u);
  EXPECT_EQ(top.vertices[2].z, -7);  // 3 * 2 + 1, negated
  EXPECT_EQ(top.vertices[2].y, 4);
  EXPECT_EQ(top.normals[2].z, 1);
  EXPECT_EQ(top.texCoords[2].u, 0.5f);
  EXPECT_EQ(top.texCoords[2].v, 0.75f);     // 1 - 0.25: the draw sends 1 - v
  EXPECT_EQ(bottom.texCoords[2].v, 0.25f);  // a bottom-row v is what the draw flips
  // An offset and a turn undone. The quarter turn about y of the quaternion
  // (0, sin 45, 0, cos 45), as QuatToMatrix makes it (elements 2 and 8 are
  // 2 (xz + wy) = 1 and 2 (xz - wy) = -1), takes (x, y, z) to (-z, y, x).
  // The drawn (1, 2, 4) less the offset (1, 0, 0) is (0, 2, 4), which the
  // turn makes of (4, 2, 0): stored with z negated, (4, 2, -0). The normal
  // (0, 0, -1) is the turn of (-1, 0, 0).
  DrawPlacement turn;
  turn.turned = true;
  turn.rotation = Quat(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
  turn.offset = Vec3(1, 0, 0);
  MeshData turned;
  MeshRecordFromDrawn(Quad(W::kClockwise, O::kTopRow), turn, turned);
  EXPECT_NEAR(turned.vertices[1].x, 4, 1e-5);
  EXPECT_NEAR(turned.vertices[1].y, 2, 1e-5);
  EXPECT_NEAR(turned.vertices[1].z, 0, 1e-5);
  EXPECT_NEAR(turned.normals[1].x, -1, 1e-5);
  EXPECT_NEAR(turned.normals[1].z, 0, 1e-5);
}

TEST(RecordsFromDrawn, PolygonKindsStoreWhatTheyDrawAndKeepQuads) {
  using W = DrawnShape::Winding;
  using O = DrawnShape::TexOrigin;
  MeshData m, n;
  std::vector<PolygonFace> cw, ccw;
  PolygonRecordFromDrawn(Quad(W::kClockwise, O::kTopRow), m, cw);
  PolygonRecordFromDrawn(Quad(W::kCounterClockwise, O::kBottomRow), n, ccw);
  ASSERT_EQ(cw.size(), 1u);
  ASSERT_EQ(ccw.size(), 1u);
  EXPECT_EQ(cw[0].cornerCount, 4u);
  EXPECT_EQ(std::vector<uint32_t>(cw[0].vertexIndex, cw[0].vertexIndex + 4),
            (std::vector<uint32_t>{0, 1, 2, 3}));
  // Counter-clockwise: corner 0 kept, the others turned round.
  EXPECT_EQ(std::vector<uint32_t>(ccw[0].vertexIndex, ccw[0].vertexIndex + 4),
            (std::vector<uint32_t>{0, 3, 2, 1}));
  EXPECT_EQ(std::vector<uint32_t>(ccw[0].texCoordIndex, ccw[0].texCoordIndex + 4),
            (std::vector<uint32_t>{0, 3, 2, 1}));
  EXPECT_EQ(m.vertices[3].z, 10);  // as drawn
  EXPECT_EQ(m.texCoords[2].v, 0.25f);
  EXPECT_EQ(n.texCoords[2].v, 0.75f);  // 1 - v
  EXPECT_EQ(cw[0].textureSlot, 7);
  EXPECT_EQ(cw[0].twoSided, 1u);
}

// Four triangles, two at x 0..1 and two at x 10..11, at z 0 and at z 1: the
// root's box runs from (0, 0, 0) to (11, 1, 1), its centre (5.5, 0.5, 0.5),
// and the triangles' centres lie in octants 0 (x, y, z below), 4 (z above),
// 1 (x above) and 5 (x and z above).
TEST(RecordsFromDrawn, AnOctreeSplitsNodesOfMoreThanALeafsTriangles) {
  DrawnShape shape;
  for (float x : {0.0f, 10.0f})
    for (float z : {0.0f, 1.0f}) {
      const uint32_t first = static_cast<uint32_t>(shape.positions.size());
      for (const Vec3& p : {Vec3(x, 0, z), Vec3(x + 1, 0, z), Vec3(x, 1, z)}) {
        shape.positions.push_back(p);
        shape.normals.push_back(Vec3(0, 0, 1));
        shape.texCoords.push_back({0, 0});
      }
      ShapeFace f;
      f.v[0] = first, f.v[1] = first + 1, f.v[2] = first + 2;
      f.textureSlot = static_cast<int32_t>(first);
      shape.faces.push_back(f);
    }
  const OctreeMeshData whole = OctreeRecordFromDrawn(shape, 4);  // as many as a leaf holds
  EXPECT_EQ(whole.root.isLeaf, 1u);
  EXPECT_EQ(whole.root.faces.size(), 4u);
  EXPECT_EQ(whole.vertices[1].z, -0.0f);  // stored as the mesh record stores
  const OctreeMeshData split = OctreeRecordFromDrawn(shape, 3);
  EXPECT_EQ(split.root.isLeaf, 0u);
  EXPECT_FLOAT_EQ(split.root.centre.x, 5.5f);
  EXPECT_FLOAT_EQ(split.root.halfSize, 0.5f * 11 + 0.01f);
  const uint32_t flags[8] = {1, 1, 0, 0, 1, 1, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(split.root.childFlags[k], flags[k]) << k;
  // Children in octant order: the triangles at slots 0, 6, 3 and 9, each a
  // leaf whose cube is fitted to it.
  ASSERT_EQ(split.root.children.size(), 4u);
  const int32_t slots[4] = {0, 6, 3, 9};
  for (std::size_t i = 0; i < 4; ++i) {
    const OctreeNodeData& child = split.root.children[i];
    EXPECT_EQ(child.isLeaf, 1u);
    ASSERT_EQ(child.faces.size(), 1u);
    EXPECT_EQ(child.faces[0].textureSlot, slots[i]);
    EXPECT_FLOAT_EQ(child.halfSize, 0.51f);
  }
  EXPECT_FLOAT_EQ(split.root.children[1].centre.x, 10.5f);
  EXPECT_FLOAT_EQ(split.root.children[2].centre.z, 1.0f);
}

// The composed records written, loaded and drawn: each kind puts every
// corner where the shape said, in the order of the shape's clockwise faces.
class RecordsFromDrawnGL : public GLTest {};

TEST_F(RecordsFromDrawnGL, TheEngineDrawsTheComposedRecordsWhereTheShapeSaid) {
  const Vec3 eye(10, 50, -20);
  const Vec3 panelAt(3, 1, 2);
  DrawPlacement backdrop;
  backdrop.turned = true;
  backdrop.rotation = Quat(0.1f, 0.7f, -0.2f, 0.6782330f);  // of length 1
  const Vec3 pose(1, 2, 3);
  backdrop.offset = Vec3(eye.x + pose.x, pose.y, eye.z + pose.z);
  DrawPlacement panel;
  panel.offset = panelAt;
  const struct {
    ObjectKind kind;
    DrawPlacement placement;
  } kinds[] = {{ObjectKind::kFadingMesh, DrawPlacement()},
               {ObjectKind::kFadingPanel, panel},
               {ObjectKind::kBackdrop, backdrop},
               {ObjectKind::kPolygonMesh, DrawPlacement()}};
  for (const auto& k : kinds) {
    for (const auto winding :
         {DrawnShape::Winding::kClockwise, DrawnShape::Winding::kCounterClockwise}) {
      SCOPED_TRACE(std::string(KindName(k.kind)) +
                   (winding == DrawnShape::Winding::kClockwise ? ", clockwise" : ", ccw"));
      const DrawnShape shape = Quad(winding, DrawnShape::TexOrigin::kTopRow);
      SceneFileWriter file;
      MeshData m;
      m.name = "shape";
      if (k.kind == ObjectKind::kPolygonMesh) {
        std::vector<PolygonFace> faces;
        PolygonRecordFromDrawn(shape, m, faces);
        AddPolygonMesh(file, m, faces);
      } else {
        MeshRecordFromDrawn(shape, k.placement, m);
        if (k.kind == ObjectKind::kFadingPanel) m.position = panelAt;
        if (k.kind == ObjectKind::kBackdrop) {
          m.position = pose;
          m.rotation = backdrop.rotation;
        }
        file.AddMesh(k.kind, m);
      }
      const std::vector<uint8_t> bytes = file.Bytes();
      Scene scene;
      ASSERT_EQ(scene.LoadSceneBytes("shape.ml", bytes.data(), bytes.size()), 0);
      Camera camera;
      camera.SetEye(eye);
      const DrawnObject drawn = DrawnScene::CollectObject(*scene.objects[0], camera);
      // The shape's corners in drawn order: the clockwise fan.
      const std::vector<std::vector<uint32_t>> order =
          winding == DrawnShape::Winding::kClockwise
              ? std::vector<std::vector<uint32_t>>{{0, 1, 2}, {0, 2, 3}}
              : std::vector<std::vector<uint32_t>>{{0, 3, 2}, {0, 2, 1}};
      ASSERT_EQ(drawn.triangles.size(), 2u);
      for (std::size_t t = 0; t < 2; ++t) {
        // The mesh kinds fan each counter-clockwise face's triangles in the
        // opposite order to the polygon kinds' quad; compare as sets of two.
        const DrawnTriangle& tri = drawn.triangles[t];
        bool found = false;
        for (const auto& expected : order) {
          bool same = true;
          for (int c = 0; c < 3; ++c) {
            const Vec3 want = shape.positions[expected[static_cast<std::size_t>(c)]];
            const Vec3 got = tri.corner[c].position;
            same = same && std::fabs(got.x - want.x) < 1e-4f && std::fabs(got.y - want.y) < 1e-4f &&
                   std::fabs(got.z - want.z) < 1e-4f;
            const TexCoord st = shape.texCoords[expected[static_cast<std::size_t>(c)]];
            same = same && std::fabs(tri.corner[c].s - st.u) < 1e-6f &&
                   std::fabs(tri.corner[c].t - st.v) < 1e-6f;
          }
          found = found || same;
        }
        EXPECT_TRUE(found) << "triangle " << t << " drawn elsewhere: " << tri.corner[0].position.x
                           << ", " << tri.corner[0].position.y << ", " << tri.corner[0].position.z;
        EXPECT_EQ(tri.textureSlot, 7);
      }
    }
  }
}

}  // namespace
