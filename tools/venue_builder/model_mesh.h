// Geometry of the sample venues while it is being modelled: positions in the
// world as it is drawn (the emitters store z negated for the kinds that draw
// it negated), texture coordinates as GL receives them (t = 0 is row 0 of the
// image), faces of three or four corners that name a texture of their scene
// file's group.
//
// Winding: the GL device makes clockwise polygons (on screen) front faces and
// culls back faces, so every face is wound clockwise as seen from the side it
// is meant to be seen from; the builders take that side as a direction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/mesh_object.h"
#include "render/vector_math.h"

Vec3 operator*(float k, const Vec3& v);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Normalized(const Vec3& v);

struct ModelFace {
  int corners;    // 3 or 4
  uint32_t v[4];  // vertex indices; texture coordinates share them
  int texture;    // index within the scene file's textures
  bool twoSided;
};

struct Box3 {
  Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void Add(const Vec3& p);
  bool Empty() const { return min.x > max.x; }
  Vec3 Centre() const { return 0.5f * (min + max); }
};

class ModelMesh {
 public:
  explicit ModelMesh(std::string meshName = "") : name(std::move(meshName)) {}

  uint32_t Vertex(const Vec3& p, float s, float t, const Vec3& normal);

  // A planar quad (corners in order around its edge) with one texture
  // coordinate per corner; its front faces `towards`.
  void Quad(const Vec3 (&p)[4], const TexCoord (&st)[4], int texture, const Vec3& towards,
            bool twoSided = false);
  void Triangle(const Vec3 (&p)[3], const TexCoord (&st)[3], int texture, const Vec3& towards,
                bool twoSided = false);

  // A rectangle seen from the side that right x up points to: `origin` is
  // its lower left corner as seen from there, the image stands upright and
  // reads left to right. s runs s0..s1 along `right`, t runs t1 (bottom) to
  // t0 (top) along `up`.
  void Panel(const Vec3& origin, const Vec3& right, const Vec3& up, int texture, float s0 = 0,
             float t0 = 0, float s1 = 1, float t1 = 1, bool twoSided = false);
  // The same rectangle cut into nx x ny tiles that each carry the whole
  // texture (the hockey images are clamped, so repeats are made of faces).
  void TiledPanel(const Vec3& origin, const Vec3& right, const Vec3& up, int texture, int nx,
                  int ny);
  // Five visible sides of a box standing on the ground (no bottom), each
  // face textured whole with `texture`, the top with `topTexture`.
  void Block(const Vec3& min, const Vec3& max, int texture, int topTexture);

  void Append(const ModelMesh& other);
  Box3 Bounds() const;
  size_t TriangleCount() const;

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<TexCoord> texCoords;
  std::vector<ModelFace> faces;
};

// Points of a rounded rectangle on the ground, centre (cx, cz), half sizes
// hx, hz and corner radius r, all grown by `offset`. The loop always has the
// same number of points for the same step counts, so loops at different
// offsets pair up point by point (rows of seats, boards and the wall behind
// them). The loop starts on the +x side at its -z end and runs towards +z,
// then round the corners by increasing angle from +x towards +z; `outward`
// is the horizontal normal. The segment from point i to point i + 1 lies on
// `part` of point i: 0 the +x side, 2 the +z end, 4 the -x side, 6 the -z
// end, odd parts the corner arcs between them.
struct LoopPoint {
  Vec3 p;
  Vec3 outward;
  int part;
};
std::vector<LoopPoint> RoundedRectangle(float cx, float cz, float hx, float hz, float r,
                                        float offset, int stepsX, int stepsZ, int stepsArc);
