// Records from what is to be drawn: the mesh kinds' draws backwards.
#include "scene/scene_writer.h"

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
