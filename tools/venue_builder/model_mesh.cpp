/*
 * Builds textured faces for the sample venues and measures the result. Panels, tiled panels and
 * blocks all come down to Quad, which picks the winding and stores its corners through Vertex;
 * Triangle does the same for three corners. Faces made this way share no vertices, so each corner
 * has its own texture coordinate and normal. RoundedRectangle stands apart from the mesh and only
 * returns outline points.
 */
#include "tools/venue_builder/model_mesh.h"

#include <algorithm>
#include <cmath>

Vec3 operator*(float k, const Vec3& v) {
  return Vec3(k * v.x, k * v.y, k * v.z);
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector comes back unchanged, which avoids dividing by its length.
Vec3 Normalized(const Vec3& v) {
  const float l = v.Length();
  return l > 0 ? (1.0f / l) * v : v;
}

// The box starts inverted, at plus and minus 1e30, so the first point sets both ends.
void Box3::Add(const Vec3& p) {
  min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
  max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

// The three arrays grow together so that one index addresses position, normal and texture
// coordinate; adding to one alone would misalign later vertices.
uint32_t ModelMesh::Vertex(const Vec3& p, float s, float t, const Vec3& normal) {
  positions.push_back(p);
  normals.push_back(normal);
  texCoords.push_back(TexCoord{s, t});
  return static_cast<uint32_t>(positions.size() - 1);
}

void ModelMesh::Quad(const Vec3 (&p)[4], const TexCoord (&st)[4], int texture, const Vec3& towards,
                     bool twoSided) {
  const Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
  // Clockwise seen from `towards` means the winding normal points away.
  const bool keep = Dot(n, towards) < 0;
  // Swapping corners 1 and 3 reverses the winding. For (0,0,0), (1,0,0), (1,1,0), (0,1,0) n is
  // (0,0,1); seen from +z the dot product is 1, so the order becomes 0, 3, 2, 1. Texture
  // coordinates move with their corners.
  const int order[4] = {0, keep ? 1 : 3, 2, keep ? 3 : 1};
  // The stored normal is the direction given, not the plane's own, so an oblique `towards` tilts
  // it.
  const Vec3 normal = Normalized(towards);
  ModelFace f{4, {}, texture, twoSided};
  for (int i = 0; i < 4; ++i) f.v[i] = Vertex(p[order[i]], st[order[i]].u, st[order[i]].v, normal);
  faces.push_back(f);
}

void ModelMesh::Triangle(const Vec3 (&p)[3], const TexCoord (&st)[3], int texture,
                         const Vec3& towards, bool twoSided) {
  const Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
  const bool keep = Dot(n, towards) < 0;
  const int order[3] = {0, keep ? 1 : 2, keep ? 2 : 1};
  const Vec3 normal = Normalized(towards);
  ModelFace f{3, {}, texture, twoSided};
  for (int i = 0; i < 3; ++i) f.v[i] = Vertex(p[order[i]], st[order[i]].u, st[order[i]].v, normal);
  faces.push_back(f);
}

void ModelMesh::Panel(const Vec3& origin, const Vec3& right, const Vec3& up, int texture, float s0,
                      float t0, float s1, float t1, bool twoSided) {
  const Vec3 p[4] = {origin, origin + right, origin + right + up, origin + up};
  const TexCoord st[4] = {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}};
  Quad(p, st, texture, Cross(right, up), twoSided);
}

void ModelMesh::TiledPanel(const Vec3& origin, const Vec3& right, const Vec3& up, int texture,
                           int nx, int ny) {
  const Vec3 du = (1.0f / nx) * right, dv = (1.0f / ny) * up;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      Panel(origin + static_cast<float>(i) * du + static_cast<float>(j) * dv, du, dv, texture);
}

void ModelMesh::Block(const Vec3& lo, const Vec3& hi, int texture, int topTexture) {
  // For each side, right is chosen so that right x up points out of the box, which needs hi above
  // lo on each axis.
  const Vec3 dx(hi.x - lo.x, 0, 0), dy(0, hi.y - lo.y, 0), dz(0, 0, hi.z - lo.z);
  Panel(Vec3(hi.x, lo.y, lo.z), -1.0f * dx, dy, texture);     // -z side
  Panel(Vec3(lo.x, lo.y, hi.z), dx, dy, texture);             // +z side
  Panel(lo, dz, dy, texture);                                 // -x side
  Panel(Vec3(hi.x, lo.y, hi.z), -1.0f * dz, dy, texture);     // +x side
  Panel(Vec3(lo.x, hi.y, hi.z), dx, -1.0f * dz, topTexture);  // top
}

void ModelMesh::Append(const ModelMesh& other) {
  // Taken before the arrays grow, because it is the index of the first appended vertex. Texture
  // numbers are copied unshifted, so both meshes must refer to the same texture list.
  const uint32_t base = static_cast<uint32_t>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  texCoords.insert(texCoords.end(), other.texCoords.begin(), other.texCoords.end());
  for (ModelFace f : other.faces) {
    for (int i = 0; i < f.corners; ++i) f.v[i] += base;
    faces.push_back(f);
  }
}

Box3 ModelMesh::Bounds() const {
  Box3 b;
  for (const Vec3& p : positions) b.Add(p);
  return b;
}

size_t ModelMesh::TriangleCount() const {
  size_t n = 0;
  for (const ModelFace& f : faces) n += f.corners == 4 ? 2 : 1;
  return n;
}

std::vector<LoopPoint> RoundedRectangle(float cx, float cz, float hx, float hz, float r,
                                        float offset, int stepsX, int stepsZ, int stepsArc) {
  std::vector<LoopPoint> loop;
  // The arc centres stay put and only the radius grows. With hx 10, r 3 and offset 2, ax is 7 and
  // R is 5, so the +x side lies 12 from the centre, which is hx + offset.
  const float ax = hx - r, az = hz - r, R = r + offset;
  const float kPi = 3.14159265358979f;
  auto straight = [&](int part, Vec3 from, Vec3 to, Vec3 outward, int steps) {
    // The end point is left out because the next part starts there.
    for (int i = 0; i < steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      loop.push_back({from + f * (to - from), outward, part});
    }
  };
  auto arc = [&](int part, float ccx, float ccz, float a0) {
    for (int i = 0; i < stepsArc; ++i) {
      const float a = a0 + kPi / 2 * static_cast<float>(i) / static_cast<float>(stepsArc);
      const Vec3 n(std::cos(a), 0, std::sin(a));
      loop.push_back({Vec3(ccx + R * n.x, 0, ccz + R * n.z), n, part});
    }
  };
  straight(0, Vec3(cx + ax + R, 0, cz - az), Vec3(cx + ax + R, 0, cz + az), Vec3(1, 0, 0), stepsZ);
  arc(1, cx + ax, cz + az, 0);
  straight(2, Vec3(cx + ax, 0, cz + az + R), Vec3(cx - ax, 0, cz + az + R), Vec3(0, 0, 1), stepsX);
  arc(3, cx - ax, cz + az, kPi / 2);
  straight(4, Vec3(cx - ax - R, 0, cz + az), Vec3(cx - ax - R, 0, cz - az), Vec3(-1, 0, 0), stepsZ);
  arc(5, cx - ax, cz - az, kPi);
  straight(6, Vec3(cx - ax, 0, cz - az - R), Vec3(cx + ax, 0, cz - az - R), Vec3(0, 0, -1), stepsX);
  arc(7, cx + ax, cz - az, 3 * kPi / 2);
  return loop;
}
