// Records from what is to be drawn: the mesh kinds' draws backwards.
#include <algorithm>

#include "writer/scene_writer.h"

namespace {

// The corners of face f in the order the draw sends them: a
// counter-clockwise face keeps its first corner and turns the rest round.
void DrawnCorners(const DrawnShape& shape, const ShapeFace& f, uint32_t (&out)[4]) {
  const uint32_t n = f.corners == 4 ? 4 : 3;
  for (uint32_t k = 0; k < n; ++k)
    out[k] = shape.winding == DrawnShape::Winding::kClockwise || k == 0 ? f.v[k] : f.v[n - k];
}

}  // namespace

// The draw sends R (v.x, v.y, -v.z) + offset and the texture coordinate
// (u, 1 - v): the stored vertex is R^T (p - offset) with z negated, and the
// stored v is 1 - t (the image's bottom-row v as it is). A quad goes out as
// the fan from its first corner.
void MeshRecordFromDrawn(const DrawnShape& shape, const DrawPlacement& placement, MeshData& out) {
  float r[16];
  QuatToMatrix(placement.rotation, r);
  auto stored = [&](const Vec3& d) {
    if (!placement.turned) return Vec3(d.x, d.y, -d.z);
    return Vec3(r[0] * d.x + r[1] * d.y + r[2] * d.z, r[4] * d.x + r[5] * d.y + r[6] * d.z,
                -(r[8] * d.x + r[9] * d.y + r[10] * d.z));
  };
  const Vec3& o = placement.offset;
  for (std::size_t i = 0; i < shape.positions.size(); ++i) {
    const Vec3& p = shape.positions[i];
    out.vertices.push_back(stored(Vec3(p.x - o.x, p.y - o.y, p.z - o.z)));
    out.normals.push_back(stored(shape.normals[i]));
    const TexCoord& t = shape.texCoords[i];
    out.texCoords.push_back(
        shape.texOrigin == DrawnShape::TexOrigin::kTopRow ? TexCoord{t.u, 1 - t.v} : t);
  }
  const bool clockwise = shape.winding == DrawnShape::Winding::kClockwise;
  for (const ShapeFace& f : shape.faces) {
    const uint32_t n = f.corners == 4 ? 4 : 3;
    for (uint32_t k = 1; k + 1 < n; ++k) {
      // The fan of the face as given, each triangle turned round when the
      // face is counter-clockwise.
      const uint32_t a = f.v[0], b = clockwise ? f.v[k] : f.v[k + 1],
                     c = clockwise ? f.v[k + 1] : f.v[k];
      Face face = MakeFace(a, b, c, a, b, c, f.textureSlot);
      face.lit = f.lit ? 1 : 0;
      face.twoSided = f.twoSided ? 1 : 0;
      out.faces.push_back(face);
    }
  }
}

// The polygon kinds send what they store: positions, normals and texture
// coordinates as drawn, the image's bottom-row v as 1 - v.
void PolygonRecordFromDrawn(const DrawnShape& shape, MeshData& out,
                            std::vector<PolygonFace>& faces) {
  out.vertices.insert(out.vertices.end(), shape.positions.begin(), shape.positions.end());
  out.normals.insert(out.normals.end(), shape.normals.begin(), shape.normals.end());
  for (const TexCoord& t : shape.texCoords)
    out.texCoords.push_back(
        shape.texOrigin == DrawnShape::TexOrigin::kTopRow ? t : TexCoord{t.u, 1.0f - t.v});
  for (const ShapeFace& f : shape.faces) {
    uint32_t c[4];
    DrawnCorners(shape, f, c);
    const std::vector<uint32_t> corners(c, c + (f.corners == 4 ? 4 : 3));
    PolygonFace p = MakePolygonFace(f.corners, corners, corners, f.textureSlot);
    p.lit = f.lit ? 1 : 0;
    p.twoSided = f.twoSided ? 1 : 0;
    faces.push_back(p);
  }
}

namespace {

struct Box {
  Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void Add(const Vec3& p) {
    min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
  }
  Vec3 Centre() const {
    const Vec3 sum = min + max;
    return Vec3(0.5f * sum.x, 0.5f * sum.y, 0.5f * sum.z);
  }
};

struct OctreeTriangle {
  Face face;
  Box box;  // of its corners as drawn
};

OctreeNodeData BuildNode(const std::vector<OctreeTriangle>& tris, std::size_t leafTriangles,
                         int depth) {
  Box box;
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

OctreeMeshData OctreeRecordFromDrawn(const DrawnShape& shape, std::size_t leafTriangles) {
  OctreeMeshData o;
  MeshData stored;
  MeshRecordFromDrawn(shape, DrawPlacement(), stored);
  o.vertices = stored.vertices;
  o.normals = stored.normals;
  o.texCoords = stored.texCoords;
  std::vector<OctreeTriangle> tris;
  for (const Face& f : stored.faces) {
    OctreeTriangle t{f, Box()};
    for (uint32_t v : {f.a, f.b, f.c}) t.box.Add(shape.positions[v]);
    tris.push_back(t);
  }
  if (tris.empty()) {
    o.root.isLeaf = 1;
    return o;
  }
  o.root = BuildNode(tris, leafTriangles, 0);
  return o;
}
