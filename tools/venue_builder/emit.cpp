#include "tools/venue_builder/emit.h"

#include <algorithm>
#include <cmath>

namespace {

void FillBounds(MeshData& m, const Box3& box, const Vec3& position) {
  if (box.Empty()) return;
  m.boundsMin = box.min - position;
  m.boundsMax = box.max - position;
  m.sphereCentre = box.Centre() - position;
  m.sphereRadius = 0.5f * (box.max - box.min).Length();
}

// The mesh as it is to be drawn, its faces unlit and naming slotBase plus
// their texture's index.
DrawnShape ShapeOf(const ModelMesh& mesh, int slotBase) {
  DrawnShape shape;
  shape.positions = mesh.positions;
  shape.normals = mesh.normals;
  shape.texCoords = mesh.texCoords;
  for (const ModelFace& f : mesh.faces) {
    ShapeFace face;
    face.corners = static_cast<uint32_t>(f.corners);
    for (int k = 0; k < 4; ++k) face.v[k] = f.v[k];
    face.textureSlot = slotBase + f.texture;
    face.twoSided = f.twoSided;
    shape.faces.push_back(face);
  }
  return shape;
}

struct OctreeTriangle {
  Face face;
  Box3 box;
};

OctreeNodeData BuildNode(const std::vector<OctreeTriangle>& tris, size_t leafTriangles, int depth) {
  Box3 box;
  for (const OctreeTriangle& t : tris) {
    box.Add(t.box.min);
    box.Add(t.box.max);
  }
  OctreeNodeData node;
  node.centre = box.Centre();
  const Vec3 size = box.max - box.min;
  node.halfSize = 0.5f * std::max({size.x, size.y, size.z}) + 0.01f;
  if (tris.size() <= leafTriangles || depth >= 6) {
    node.isLeaf = 1;
    for (const OctreeTriangle& t : tris) node.faces.push_back(t.face);
    return node;
  }
  // Split by triangle centre; each child's cube is fitted to its own
  // triangles, so it lies inside the parent's.
  std::vector<OctreeTriangle> octants[8];
  for (const OctreeTriangle& t : tris) {
    const Vec3 c = t.box.Centre();
    const int k = (c.x > node.centre.x ? 1 : 0) | (c.y > node.centre.y ? 2 : 0) |
                  (c.z > node.centre.z ? 4 : 0);
    octants[k].push_back(t);
  }
  int used = 0;
  for (const auto& o : octants) used += o.empty() ? 0 : 1;
  if (used <= 1) {  // all centres in one octant: nothing to gain by splitting
    node.isLeaf = 1;
    for (const OctreeTriangle& t : tris) node.faces.push_back(t.face);
    return node;
  }
  node.isLeaf = 0;
  for (int k = 0; k < 8; ++k)
    if (!octants[k].empty()) node.AddChild(k, BuildNode(octants[k], leafTriangles, depth + 1));
  return node;
}

}  // namespace

MeshData MeshRecordOf(const ModelMesh& mesh, const Vec3& position, const Vec3& frame) {
  MeshData m;
  m.name = mesh.name;
  m.position = position;
  DrawPlacement placement;
  placement.offset = frame;
  MeshRecordFromDrawn(ShapeOf(mesh, 0), placement, m);
  Box3 box;
  for (const Vec3& v : m.vertices) box.Add(v);
  FillBounds(m, box, position);
  return m;
}

MeshData PolygonRecordOf(const ModelMesh& mesh, std::vector<PolygonFace>& faces) {
  MeshData m;
  m.name = mesh.name;
  faces.clear();
  PolygonRecordFromDrawn(ShapeOf(mesh, 0), m, faces);
  FillBounds(m, mesh.Bounds(), Vec3());
  return m;
}

void AddOctree(SceneFileWriter& file, const OctreeMeshData& octree) {
  ByteWriter w;
  WriteOctreeRecord(w, octree);
  file.AddObject(ObjectKind::kOctreeMesh, w.bytes);
}

void SetBounds(MeshData& m, const Box3& box) {
  FillBounds(m, box, m.position);
}

OctreeMeshData OctreeOf(const ModelMesh& mesh, int slotBase, size_t leafTriangles) {
  OctreeMeshData o;
  o.name = mesh.name;
  MeshData stored;
  MeshRecordFromDrawn(ShapeOf(mesh, slotBase), DrawPlacement(), stored);
  o.vertices = stored.vertices;
  o.normals = stored.normals;
  o.texCoords = stored.texCoords;
  std::vector<OctreeTriangle> tris;
  for (const Face& f : stored.faces) {
    OctreeTriangle t{f, Box3()};
    for (uint32_t v : {f.a, f.b, f.c}) t.box.Add(mesh.positions[v]);  // drawn coordinates
    tris.push_back(t);
  }
  if (tris.empty()) {
    o.root.isLeaf = 1;
    return o;
  }
  o.root = BuildNode(tris, leafTriangles, 0);
  return o;
}
