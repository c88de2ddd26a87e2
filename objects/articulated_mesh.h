// Type code 17: a polygon mesh whose vertices are placed by a list of nodes
// before every draw. Walking the nodes in order with a matrix stack composes
// a node tree; each node with the pose flag moves its vertex range by the
// composed matrix into posedVertices, which is what gets drawn.
//
// Record: the polygon mesh record with a node section between the faces and
// the keyframes:
//   ... | u32 nf | nf PolygonFace | u32 nn | nn MeshNode | u32 nk | nk keyframes
// Total 220 + 24 nv + 8 nt + 56 nf + 208 nn + 28 nk bytes.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"
#include "objects/polygon_face.h"

// 208 bytes, the same in the file and in memory.
struct MeshNode {
  enum Flags : uint32_t { kPush = 1u << 0, kPop = 1u << 1, kPose = 1u << 2 };

  char name[128];  // not read by any operation
  uint32_t flags;
  uint32_t firstVertex;
  uint32_t vertexCount;
  uint32_t spare;
  float matrix[16];  // X axis, Y axis, Z axis, translation; 3, 7, 11, 15 unused

  Mat4 LocalMatrix() const;
};
static_assert(sizeof(MeshNode) == 208, "mesh node is 208 bytes");

class ArticulatedMesh : public MeshObject {
 public:
  static constexpr int kStackDepth = 21;

  static constexpr ObjectKind kKind = ObjectKind::kArticulatedMesh;

  ArticulatedMesh() { kind_ = kKind; }
  ~ArticulatedMesh() override { ArticulatedMesh::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  int Load(ByteCursor& cursor, int textureBase) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);

  // The node pass alone: recomputes posedVertices from the nodes.
  void PoseVertices();

  PolygonFace* polygonFaces = nullptr;  // faceCount entries
  MeshNode* nodes = nullptr;
  uint32_t nodeCount = 0;
  Vec3* posedVertices = nullptr;  // vertexCount entries
};
