// Type code 14: geometry in GL client-side vertex arrays, drawn in batches of
// one glDrawArrays call each, with a texture on each of the two texture units
// (two texture-coordinate sets per vertex). Never culled.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"
#include "objects/scene_object.h"

// One draw call, 32 bytes in the file and in memory alike.
struct DrawBatch {
  uint32_t mode;  // primitive mode for glDrawArrays
  int32_t first;
  int32_t count;
  Vec3 vector;           // not used
  int32_t textureSlot0;  // unit 0, used as stored (no texture base)
  int32_t textureSlot1;  // unit 1, used as stored
};
static_assert(sizeof(DrawBatch) == 32, "draw batch is 32 bytes");

// Blocks kept from the file that no operation reads.
struct VertexArrayRecord16 {
  Vec3 vector;
  uint32_t value;
};
struct VertexArrayRecord36 {
  uint32_t value;
  Vec3 first;
  Vec3 second;
  uint32_t words[2];
};
static_assert(sizeof(VertexArrayRecord16) == 16, "16-byte record");
static_assert(sizeof(VertexArrayRecord36) == 36, "36-byte record");

// Record, each count followed at once by its array:
//   name[128] | u32 nv, nv x 12 vertices | u32 t0, t0 x 8 unit-0 coords |
//   u32 t1, t1 x 8 unit-1 coords | u32 nb, nb x 32 batches |
//   u32 np, np x 12 points | u32 r16, r16 x 16 | u32 r36, r36 x 36 |
//   u32 nw, nw x 4 words | u32 s, u32 tag, s bytes
class VertexArrayMesh : public SceneObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kVertexArrayMesh;

  VertexArrayMesh() { kind_ = kKind; }
  ~VertexArrayMesh() override { VertexArrayMesh::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int SetFrameRange(int, int) override { return 0; }
  int ContainsXZ(const Vec3&) const override { return 0; }
  int Load(ByteCursor& cursor, int textureBase) override;

  // True when the batch's vertices first .. first + count - 1 exist in all
  // three arrays. Batches that fail are not drawn.
  bool BatchInRange(const DrawBatch& b) const;

  DrawBatch* batches = nullptr;
  uint32_t batchCount = 0;
  Vec3* vertices = nullptr;
  uint32_t vertexCount = 0;
  TexCoord* texCoords0 = nullptr;
  uint32_t texCoordCount0 = 0;
  TexCoord* texCoords1 = nullptr;
  uint32_t texCoordCount1 = 0;
  Vec3* pointBlock = nullptr;
  uint32_t pointCount = 0;
  VertexArrayRecord16* record16Block = nullptr;
  uint32_t record16Count = 0;
  VertexArrayRecord36* record36Block = nullptr;
  uint32_t record36Count = 0;
  uint32_t* wordBlock = nullptr;
  uint32_t wordCount = 0;
  uint8_t* byteBlock = nullptr;
  uint32_t byteCount = 0;  // the byte block's size as stored
  uint32_t byteBlockTag = 0;

 private:
  // Points the GL vertex array and the two texture-coordinate arrays at this
  // object's arrays; leaves client unit 1 active.
  template <class Gl>
  void PointArrays(Gl& gl) const;
};
