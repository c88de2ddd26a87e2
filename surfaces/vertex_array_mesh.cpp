#include "surfaces/vertex_array_mesh.h"

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"

namespace {
// Reads a count and then that many records into a new array (also when the
// count is 0): the bytes are checked before anything is allocated.
template <class T>
int ReadBlock(ByteCursor& cursor, T*& out, uint32_t& count) {
  uint32_t n;
  if (!cursor.U32(n)) return kFileRejected;
  const int status = ReadArray(cursor, n, out);
  if (status == kOk) count = n;
  return status;
}
}  // namespace

int VertexArrayMesh::Destroy() {
  FreeArray(batches);
  FreeArray(vertices);
  FreeArray(texCoords0);
  FreeArray(texCoords1);
  FreeArray(pointBlock);
  FreeArray(record16Block);
  FreeArray(record36Block);
  FreeArray(wordBlock);
  FreeArray(byteBlock);
  batchCount = vertexCount = texCoordCount0 = texCoordCount1 = 0;
  pointCount = record16Count = record36Count = wordCount = byteCount = 0;
  return 0;
}

// The texture base is not applied: batches name their slots as stored. On
// any failure the GL arrays are left as they were.
int VertexArrayMesh::Load(ByteCursor& cursor, int) {
  if (!cursor.Bytes(name, sizeof name)) return kFileRejected;
  name[sizeof name - 1] = '\0';
  int status;
  if ((status = ReadBlock(cursor, vertices, vertexCount)) != kOk) return status;
  if ((status = ReadBlock(cursor, texCoords0, texCoordCount0)) != kOk) return status;
  if ((status = ReadBlock(cursor, texCoords1, texCoordCount1)) != kOk) return status;
  if ((status = ReadBlock(cursor, batches, batchCount)) != kOk) return status;
  if ((status = ReadBlock(cursor, pointBlock, pointCount)) != kOk) return status;
  if ((status = ReadBlock(cursor, record16Block, record16Count)) != kOk) return status;
  if ((status = ReadBlock(cursor, record36Block, record36Count)) != kOk) return status;
  if ((status = ReadBlock(cursor, wordBlock, wordCount)) != kOk) return status;
  // The byte block's size comes before its tag, the bytes after both.
  uint32_t s;
  if (!cursor.U32(s)) return kFileRejected;
  if (!cursor.Holds(static_cast<uint64_t>(s) + 4, 1)) return kFileRejected;
  uint8_t* bytes = NewArray<uint8_t>(s);
  if (!bytes) return kOutOfMemory;
  byteBlock = bytes;
  byteCount = s;
  cursor.U32(byteBlockTag);
  cursor.Bytes(byteBlock, s);

  GlSink gl;
  PointArrays(gl);
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);  // client unit 1, active now
  return kOk;
}

template <class Gl>
void VertexArrayMesh::PointArrays(Gl& gl) const {
  gl.VertexPointer(3, GL_FLOAT, 12, vertices);
  // Without the multitexture entry points (no GL device, as in the tools that
  // only read scene files) only the vertex array can be set.
  if (!gl.HasClientUnits()) return;
  gl.ClientActiveTexture(GL_TEXTURE0_ARB);
  gl.TexCoordPointer(2, GL_FLOAT, 8, texCoords0);
  gl.ClientActiveTexture(GL_TEXTURE1_ARB);
  gl.TexCoordPointer(2, GL_FLOAT, 8, texCoords1);
}

bool VertexArrayMesh::BatchInRange(const DrawBatch& b) const {
  if (b.first < 0 || b.count < 0) return false;
  const uint64_t end = static_cast<uint64_t>(b.first) + static_cast<uint64_t>(b.count);
  return end <= vertexCount && end <= texCoordCount0 && end <= texCoordCount1;
}

// The GL array pointers are process-wide. Load sets them, and Draw sets them
// again before its batches, so a scene may hold more than one vertex-array
// mesh, each drawing from its own arrays.
//
// Nothing is restored: the cull face stays GL_FRONT (everything drawn after
// this object, in this frame and later ones, is culled the other way),
// lighting stays off, 2-D texturing stays on for both units, and texture unit
// 1 is left active on the server and client side. An empty or out-of-range
// slot binds the name -1 unchanged.
int VertexArrayMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

template <class Gl>
int VertexArrayMesh::DrawSteps(Gl& gl, const Camera&) {
  gl.CullFace(GL_FRONT);
  gl.Disable(GL_LIGHTING);
  PointArrays(gl);
  gl.ClientActiveTexture(GL_TEXTURE0_ARB);
  gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.ClientActiveTexture(GL_TEXTURE1_ARB);
  gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (uint32_t i = 0; i < batchCount; ++i) {
    const DrawBatch& b = batches[i];
    if (!BatchInRange(b)) continue;
    gl.ActiveTexture(GL_TEXTURE0_ARB);
    gl.Enable(GL_TEXTURE_2D);
    gl.TextureSlot(b.textureSlot0);
    if (g_scene) gl.BindTexture(GL_TEXTURE_2D, g_scene->GetTexture(b.textureSlot0));
    gl.ActiveTexture(GL_TEXTURE1_ARB);
    gl.Enable(GL_TEXTURE_2D);
    gl.TextureSlot(b.textureSlot1);
    if (g_scene) gl.BindTexture(GL_TEXTURE_2D, g_scene->GetTexture(b.textureSlot1));
    gl.DrawArrays(b.mode, b.first, b.count);
  }
  return 0;
}

template int VertexArrayMesh::DrawSteps(GlSink&, const Camera&);
template int VertexArrayMesh::DrawSteps(GlRecorder&, const Camera&);
