// The triangle-or-quad face of the polygon and articulated meshes, with the
// reader and the face loop the two kinds share.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"

// Fourteen 32-bit words, the same in the file and in memory.
//   word 0      corner count: 4 = quad, anything else = triangle
//   words 1-4   vertex indices of corners 1 to 4 (word 4 only for quads)
//   words 5-8   texture-coordinate indices of corners 1 to 4
//   word 9      lit flag, read from the first face of a mesh only
//   word 10     two-sided flag: 1 = drawn without back-face culling
//   word 11     texture slot, relative to the file's texture base until loaded
//   words 12-13 spare, carried and never read
struct PolygonFace {
  uint32_t cornerCount;
  uint32_t vertexIndex[4];
  uint32_t texCoordIndex[4];
  uint32_t lit;
  uint32_t twoSided;
  int32_t textureSlot;
  uint32_t spare[2];

  int Corners() const { return cornerCount == 4 ? 4 : 3; }
};
static_assert(sizeof(PolygonFace) == 56, "polygon face is 56 bytes");

// Reads the face count and the faces, adding the texture base to each slot.
// kOk / kFileRejected / kOutOfMemory; on failure `faces` is left as it was.
int ReadPolygonFaces(ByteCursor& cursor, int textureBase, PolygonFace*& faces, uint32_t& faceCount);

// True when every corner the face uses indexes inside the arrays.
bool PolygonFaceInRange(const PolygonFace& f, uint32_t vertexCount, uint32_t texCoordCount);

// What the face loop draws from. `normals` may be null: then no normal is sent.
struct PolygonFaceSource {
  const PolygonFace* faces;
  uint32_t faceCount;
  const Vec3* positions;
  const Vec3* normals;
  uint32_t vertexCount;
  const TexCoord* texCoords;
  uint32_t texCoordCount;
};

// Draws the faces exactly as stored: no sign change, no scale. Lighting is
// set from the first face and stays so afterwards; culling is decided per
// face and left enabled; the last texture bound stays bound. A face whose
// slot has no texture binds -1 when bindEmptySlot, else keeps the texture
// bound before it. Faces with indices outside the arrays are not drawn. The
// calls go to the sink `gl` (render/gl_sink.h).
template <class Gl>
void DrawPolygonFaces(Gl& gl, const PolygonFaceSource& source, bool bindEmptySlot);
