#include "tools/venue_builder/emit.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 Stored(const Vec3& p) {
  return Vec3(p.x, p.y, -p.z);
}

void FillBounds(MeshData& m, const Box3& box, const Vec3& position) {
  if (box.Empty()) return;
  m.boundsMin = box.min - position;
  m.boundsMax = box.max - position;
  m.sphereCentre = box.Centre() - position;
  m.sphereRadius = 0.5f * (box.max - box.min).Length();
}

// Triangles of a face, keeping its winding.
int Triangles(const ModelFace& f, uint32_t (&tri)[2][3]) {
  tri[0][0] = f.v[0], tri[0][1] = f.v[1], tri[0][2] = f.v[2];
  if (f.corners != 4) return 1;
  tri[1][0] = f.v[0], tri[1][1] = f.v[2], tri[1][2] = f.v[3];
  return 2;
}

Face StoredFace(const uint32_t (&t)[3], const ModelFace& f, int slot) {
  Face face = MakeFace(t[0], t[1], t[2], t[0], t[1], t[2], slot);
  face.lit = 0;
  face.twoSided = f.twoSided ? 1 : 0;
  return face;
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
  Box3 box;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 v = Stored(mesh.positions[i] - frame);
    m.vertices.push_back(v);
    m.normals.push_back(Stored(mesh.normals[i]));
    m.texCoords.push_back(TexCoord{mesh.texCoords[i].u, 1 - mesh.texCoords[i].v});
    box.Add(v);
  }
  FillBounds(m, box, position);
  for (const ModelFace& f : mesh.faces) {
    uint32_t tri[2][3];
    const int n = Triangles(f, tri);
    for (int k = 0; k < n; ++k) m.faces.push_back(StoredFace(tri[k], f, f.texture));
  }
  return m;
}

MeshData PolygonRecordOf(const ModelMesh& mesh, std::vector<PolygonFace>& faces) {
  MeshData m;
  m.name = mesh.name;
  m.vertices = mesh.positions;
  m.normals = mesh.normals;
  m.texCoords = mesh.texCoords;
  FillBounds(m, mesh.Bounds(), Vec3());
  faces.clear();
  for (const ModelFace& f : mesh.faces) {
    std::vector<uint32_t> corners(f.v, f.v + f.corners);
    PolygonFace p = MakePolygonFace(static_cast<uint32_t>(f.corners), corners, corners, f.texture);
    p.lit = 0;
    p.twoSided = f.twoSided ? 1 : 0;
    faces.push_back(p);
  }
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
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    o.vertices.push_back(Stored(mesh.positions[i]));
    o.normals.push_back(Stored(mesh.normals[i]));
    o.texCoords.push_back(TexCoord{mesh.texCoords[i].u, 1 - mesh.texCoords[i].v});
  }
  std::vector<OctreeTriangle> tris;
  for (const ModelFace& f : mesh.faces) {
    uint32_t tri[2][3];
    const int n = Triangles(f, tri);
    for (int k = 0; k < n; ++k) {
      OctreeTriangle t{StoredFace(tri[k], f, slotBase + f.texture), Box3()};
      for (uint32_t v : tri[k]) t.box.Add(mesh.positions[v]);  // drawn coordinates
      tris.push_back(t);
    }
  }
  if (tris.empty()) {
    o.root.isLeaf = 1;
    return o;
  }
  o.root = BuildNode(tris, leafTriangles, 0);
  return o;
}
