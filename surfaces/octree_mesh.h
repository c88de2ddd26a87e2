// Type code 13: static triangles spread over the nodes of an octree. Cull
// marks the nodes whose cubes are in view, descending only into visible
// ones; Draw sends the faces of the visible leaves, z negated, one texture
// bind and one begin/end pair per triangle.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"
#include "objects/scene_object.h"

template <class Gl>
class FaceRun;

struct OctreeNode {
  uint32_t isLeaf = 0;  // 1: faces drawn, children not; else children drawn, faces not
  Face* faces = nullptr;
  uint32_t faceCount = 0;
  float halfSize = 0;
  Vec3 centre{0, 0, 0};
  uint32_t visible = 0;
  OctreeNode* children[8] = {};
};

// Node record: this head, 44 x faceCount bytes of faces, eight u32 child
// flags, then one node record for each flag that is exactly 1, in order.
struct OctreeNodeHead {
  uint32_t isLeaf;
  uint32_t faceCount;
  float halfSize;
  Vec3 centre;
};
static_assert(sizeof(OctreeNodeHead) == 24, "octree node head is 24 bytes");

// Record: name[128] | root node record | u32 nv | nv vertices |
// u32 normalCount | nv normals | u32 nt | nt texture coordinates.
class OctreeMesh : public SceneObject {
 public:
  // Levels of nodes a file may hold, the root being level 1. Real trees are a
  // handful of levels deep; the limit keeps the recursive reader (and the
  // recursive cull, draw and release) off the end of the stack.
  static constexpr int kMaxDepth = 32;

  static constexpr ObjectKind kKind = ObjectKind::kOctreeMesh;

  OctreeMesh() { kind_ = kKind; }
  ~OctreeMesh() override { OctreeMesh::Destroy(); }

  int Destroy() override;
  int Cull(const Frustum& frustum) override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int SetFrameRange(int, int) override { return 0; }
  int ContainsXZ(const Vec3&) const override { return 0; }
  int Load(ByteCursor& cursor, int textureBase) override;

  // Reads one node record into a new node linked into `slot` before it is
  // filled, then its children. `depth` is the level of the node.
  int LoadNode(ByteCursor& cursor, OctreeNode*& slot, int depth);
  void CullNode(const Frustum& frustum, OctreeNode* node);
  template <class Gl>
  void DrawNode(Gl& gl, const OctreeNode* node, FaceRun<Gl>& run, bool& lightingOff) const;
  static void DestroyNode(OctreeNode*& node);

  // True when every index of the face lies inside the arrays; faces that
  // fail are never drawn.
  bool FaceInRange(const Face& f) const;

  OctreeNode* root = nullptr;
  Vec3* vertices = nullptr;
  uint32_t vertexCount = 0;
  Vec3* normals = nullptr;
  uint32_t normalCount = 0;  // as stored; normals holds vertexCount entries
  TexCoord* texCoords = nullptr;
  uint32_t texCoordCount = 0;
};
