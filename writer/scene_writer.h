// Writes scene files: plain structs in, the exact bytes the loader reads out.
// Tests build their fixtures with it and the venue builder its venues, so the
// record layouts here are the loader's own structs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/light.h"
#include "objects/mesh_object.h"
#include "render/camera.h"
#include "scene/object_factory.h"

// Raw little-endian byte sink.
class ByteWriter {
 public:
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void Vec(const Vec3& v) { Raw(&v, sizeof v); }
  void Rot(const Quat& q) { Raw(&q, sizeof q); }
  void Raw(const void* data, std::size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  template <class T>
  void Put(const T& record) {
    Raw(&record, sizeof record);
  }
  // A fixed 128-byte, NUL-padded name field (longer names are cut to 127).
  void Name(const std::string& s);

  std::vector<uint8_t> bytes;
};

// What a mesh record holds. normalCount defaults to the vertex count; the
// normals array is always written with one normal per vertex (missing ones 0).
struct MeshData {
  std::string name;
  Vec3 boundsMin, boundsMax, position;
  Quat rotation;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  int64_t normalCount = -1;  // -1: vertices.size()
  std::vector<TexCoord> texCoords;
  Vec3 sphereCentre;
  float sphereRadius = 1.0f;
  std::vector<Face> faces;
  std::vector<Keyframe> keyframes;
};

// The mesh record's pieces, for kinds that reuse them around other faces.
void WriteMeshHead(ByteWriter& w, const MeshData& m);
void WriteMeshGeometry(ByteWriter& w, const MeshData& m);  // vertices .. sphere
// u32 nv, nv vertices, u32 normal count (-1: nv), nv normals (missing ones 0),
// u32 nt, nt texture coordinates.
void WriteVertexArrays(ByteWriter& w, const std::vector<Vec3>& vertices,
                       const std::vector<Vec3>& normals, int64_t normalCount,
                       const std::vector<TexCoord>& texCoords);
void WriteKeyframes(ByteWriter& w, const std::vector<Keyframe>& keyframes);
void WriteMeshRecord(ByteWriter& w, const MeshData& m);

// One texture of a texture section: pixels R, G, B (A), rows from t = 0.
struct TextureData {
  uint32_t width = 0, height = 0;
  uint32_t alpha = 0;        // 1: four bytes per pixel
  uint32_t environment = 0;  // 1: modulate, else replace
  std::vector<uint8_t> pixels;
};

struct LightData {
  // The point light's code, the plain light's, or its second code.
  uint32_t code = TypeCode(ObjectKind::kPlainLight);
  LightRecord record{};
};

// A face with the common defaults: lit, one-sided, scale 1.
Face MakeFace(uint32_t a, uint32_t b, uint32_t c, uint32_t ta, uint32_t tb, uint32_t tc,
              int32_t textureSlot);
LightRecord MakeLightRecord(const std::string& name, const Vec3& position);
Camera::Record MakeCameraRecord(const Vec3& eye);

// A whole scene file: objects in order, then the three sections.
class SceneFileWriter {
 public:
  // An object whose record bytes were written by one of the record writers.
  void AddObject(ObjectKind kind, const std::vector<uint8_t>& record);
  // An object of a kind whose record is the mesh record (RecordLayout::kMesh).
  void AddMesh(ObjectKind kind, const MeshData& mesh);
  void AddMarker(const std::string& name, const Vec3& position);

  std::vector<TextureData> textures;
  std::vector<LightData> lights;
  std::vector<Camera::Record> cameras;

  std::vector<uint8_t> Bytes() const;
  bool Save(const std::string& path) const;  // false when the file cannot be written

  uint32_t objectCount = 0;
  ByteWriter objectBytes;

  // When not empty: objects and lights of other kinds are left out (a venue
  // reduced to some kinds, to compare what a conversion keeps).
  std::vector<ObjectKind> keptKinds;

 private:
  bool Kept(ObjectKind kind) const;
};

void WriteTextureSection(ByteWriter& w, const std::vector<TextureData>& textures);

// --- Polygon meshes, articulated meshes and point-list sets
// (scene_writer_polygon.cpp, scene_writer_point_list.cpp). The backdrops and
// the fading panel use the plain mesh record: AddMesh.
#include "objects/articulated_mesh.h"
#include "objects/polygon_face.h"

// A face with the common defaults: one-sided, lit. Corners beyond the count
// are written as 0.
PolygonFace MakePolygonFace(uint32_t cornerCount, const std::vector<uint32_t>& vertexIndices,
                            const std::vector<uint32_t>& texCoordIndices, int32_t textureSlot);
// A node with the given flags, vertex range and local matrix.
MeshNode MakeMeshNode(uint32_t flags, uint32_t firstVertex, uint32_t vertexCount,
                      const Mat4& local);

// The mesh record's fields around polygon faces; `m.faces` is not written.
void WritePolygonMeshRecord(ByteWriter& w, const MeshData& m,
                            const std::vector<PolygonFace>& faces);
void WriteArticulatedMeshRecord(ByteWriter& w, const MeshData& m,
                                const std::vector<PolygonFace>& faces,
                                const std::vector<MeshNode>& nodes);
void AddPolygonMesh(SceneFileWriter& file, const MeshData& m,
                    const std::vector<PolygonFace>& faces);
void AddArticulatedMesh(SceneFileWriter& file, const MeshData& m,
                        const std::vector<PolygonFace>& faces, const std::vector<MeshNode>& nodes);

// Point lists; each list is followed by the unused word, written as 0.
void WritePointListRecord(ByteWriter& w, const std::string& name, const Vec3& position,
                          const std::vector<std::vector<Vec3>>& lists);
void AddPointListSet(SceneFileWriter& file, const std::string& name, const Vec3& position,
                     const std::vector<std::vector<Vec3>>& lists);

// ---- Records from what is to be drawn (scene_writer_drawn.cpp) ----
// The mesh kinds' draws backwards: from the corners as a kind is to draw
// them, the record fields that make it draw exactly those. The venue builder
// models in drawn terms and the importer in a modelling tool's; both compose
// their records here.

// A face of three or four corners; position, normal and texture coordinate
// of a corner share its index.
struct ShapeFace {
  uint32_t corners = 3;
  uint32_t v[4] = {};
  int32_t textureSlot = 0;
  bool twoSided = false;
  bool lit = false;
};

// A mesh where it is to be drawn: positions and normals in the world the
// kind draws into, texture coordinates with t = 0 at the image's top row (as
// GL receives them) or, from a modelling tool, v = 0 at its bottom row, and
// faces wound clockwise as the draw sends them (the front on screen) or,
// from a modelling tool, counter-clockwise seen from the front.
struct DrawnShape {
  enum class TexOrigin : uint8_t { kTopRow, kBottomRow };
  enum class Winding : uint8_t { kClockwise, kCounterClockwise };
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<TexCoord> texCoords;
  std::vector<ShapeFace> faces;
  TexOrigin texOrigin = TexOrigin::kTopRow;
  Winding winding = Winding::kClockwise;
};

// Where a mesh-record kind's draw puts a stored vertex v: turned by
// `rotation` (when `turned`) after z is negated, then moved by `offset` (a
// backdrop: its pose and the eye's x and z; a fading panel: its position).
struct DrawPlacement {
  bool turned = false;
  Quat rotation{0, 0, 0, 1};
  Vec3 offset{0, 0, 0};
};

// The vertices, normals, texture coordinates and faces of a mesh-record kind
// (z stored negated, the texture row flipped, each quad as its two
// triangles from its first corner, `placement` undone); the other fields of
// `out` are left as they are.
void MeshRecordFromDrawn(const DrawnShape& shape, const DrawPlacement& placement, MeshData& out);
// The same for the polygon-face kinds, which draw what they store: quads kept.
void PolygonRecordFromDrawn(const DrawnShape& shape, MeshData& out,
                            std::vector<PolygonFace>& faces);

// ---- Octree mesh and vertex-array mesh records ----
// Written by scene_writer_surfaces.cpp. A height field is a plain mesh
// record: SceneFileWriter::AddMesh(ObjectKind::kHeightField, ...).
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"

// One node record. The eight child flags are written as given, then every
// entry of `children` in order: a file that agrees with itself has one child
// per flag of exactly 1 (AddChild keeps the two together).
struct OctreeNodeData {
  uint32_t isLeaf = 1;
  float halfSize = 1.0f;
  Vec3 centre;
  std::vector<Face> faces;
  uint32_t childFlags[8] = {};
  std::vector<OctreeNodeData> children;

  // Puts `child` into octant k; call for increasing k.
  OctreeNodeData& AddChild(int k, const OctreeNodeData& child);
};

struct OctreeMeshData {
  std::string name;
  OctreeNodeData root;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex is written, missing ones 0
  int64_t normalCount = -1;   // -1: vertices.size()
  std::vector<TexCoord> texCoords;
};

void WriteOctreeNode(ByteWriter& w, const OctreeNodeData& node);
void WriteOctreeRecord(ByteWriter& w, const OctreeMeshData& mesh);

struct VertexArrayData {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<TexCoord> texCoords0, texCoords1;
  std::vector<DrawBatch> batches;
  std::vector<Vec3> points;
  std::vector<VertexArrayRecord16> records16;
  std::vector<VertexArrayRecord36> records36;
  std::vector<uint32_t> words;
  std::vector<uint8_t> bytes;
  uint32_t byteBlockTag = 0;
};

void WriteVertexArrayRecord(ByteWriter& w, const VertexArrayData& mesh);
DrawBatch MakeBatch(uint32_t mode, int32_t first, int32_t count, int32_t slot0, int32_t slot1);

// The octree record of a shape (composed as MeshRecordFromDrawn composes the
// mesh record, its faces naming their slots as stored): a node holding more
// than `leafTriangles` triangles is split at the centre of its box into the
// octants of its triangles' centres, each child's cube fitted to its own
// triangles in drawn coordinates (the frustum test sees the cubes as
// stored), six levels at most below the root. The name is left empty.
OctreeMeshData OctreeRecordFromDrawn(const DrawnShape& shape, std::size_t leafTriangles);
