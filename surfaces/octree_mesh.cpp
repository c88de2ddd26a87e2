#include "surfaces/octree_mesh.h"

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "objects/face_run.h"
#include "render/frustum.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"

int OctreeMesh::Destroy() {
  FreeArray(vertices);
  FreeArray(normals);
  FreeArray(texCoords);
  vertexCount = normalCount = texCoordCount = 0;
  DestroyNode(root);
  return 0;
}

void OctreeMesh::DestroyNode(OctreeNode*& node) {
  if (!node) return;
  for (OctreeNode*& child : node->children) DestroyNode(child);
  FreeArray(node->faces);
  DeleteObject(node);
  node = nullptr;
}

// A tree deeper than kMaxDepth is refused like a record that runs past the
// end of the bytes: the cursor is marked spent, so the loader drops the
// object and ends the file with kFileRejected instead of reading on from the
// middle of the record.
int OctreeMesh::LoadNode(ByteCursor& cursor, OctreeNode*& slot, int depth) {
  if (depth > kMaxDepth) {
    cursor.exhausted = true;
    return kFileRejected;
  }
  OctreeNode* node = NewObject<OctreeNode>();
  if (!node) return kOutOfMemory;
  slot = node;
  OctreeNodeHead head;
  if (!cursor.Record(head)) return kFileRejected;
  node->isLeaf = head.isLeaf;
  node->halfSize = head.halfSize;
  node->centre = head.centre;
  if (head.faceCount > 0) {
    const int status = ReadArray(cursor, head.faceCount, node->faces);
    if (status != kOk) return status;  // faceCount stays 0
    node->faceCount = head.faceCount;
  }
  uint32_t flags[8];
  if (!cursor.Bytes(flags, sizeof flags)) return kFileRejected;
  for (int k = 0; k < 8; ++k) {
    if (flags[k] != 1) continue;
    const int status = LoadNode(cursor, node->children[k], depth + 1);
    if (status != kOk) return status;
  }
  return kOk;
}

// The texture base is not applied: octree faces name their slots as stored.
int OctreeMesh::Load(ByteCursor& cursor, int) {
  if (!cursor.Bytes(name, sizeof name)) return kFileRejected;
  name[sizeof name - 1] = '\0';
  int status = LoadNode(cursor, root, 1);
  if (status != kOk) return status;
  uint32_t nv, nt;
  if (!cursor.U32(nv)) return kFileRejected;
  if ((status = ReadArray(cursor, nv, vertices)) != kOk) return status;
  vertexCount = nv;
  if (!cursor.U32(normalCount)) return kFileRejected;
  if ((status = ReadArray(cursor, nv, normals)) != kOk) return status;
  if (!cursor.U32(nt)) return kFileRejected;
  if ((status = ReadArray(cursor, nt, texCoords)) != kOk) return status;
  texCoordCount = nt;
  return kOk;
}

int OctreeMesh::Cull(const Frustum& frustum) {
  if (root) CullNode(frustum, root);
  return 0;
}

// A node out of view is marked and left: its children keep the flags of the
// last cull that reached them, which is harmless since the draw stops here too.
void OctreeMesh::CullNode(const Frustum& frustum, OctreeNode* node) {
  if (frustum.CubeVisible(node->centre, node->halfSize) != 1) {
    node->visible = 0;
    return;
  }
  node->visible = 1;
  for (OctreeNode* child : node->children)
    if (child) CullNode(frustum, child);
}

int OctreeMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// One run tracking for the whole tree: between two leaves nothing but the
// leaves' own calls touches GL, so faces of neighbouring leaves that share
// texture and culling go out in the same run.
template <class Gl>
int OctreeMesh::DrawSteps(Gl& gl, const Camera&) {
  FaceRun<Gl> run(gl);
  bool lightingOff = false;
  if (root) DrawNode(gl, root, run, lightingOff);
  run.End();
  return 0;
}

bool OctreeMesh::FaceInRange(const Face& f) const {
  return FaceIndicesInRange(f, vertexCount, texCoordCount);
}

// A leaf with faces leaves lighting disabled and face culling enabled,
// whatever its faces' flags; a leaf without faces makes no GL call at all.
// Lighting is disabled at the first such leaf only: nothing in the tree turns
// it on again.
template <class Gl>
void OctreeMesh::DrawNode(Gl& gl, const OctreeNode* node, FaceRun<Gl>& run,
                          bool& lightingOff) const {
  if (node->visible == 0 && !gl.DrawsCulled()) return;
  if (node->isLeaf != 1) {
    for (const OctreeNode* child : node->children)
      if (child) DrawNode(gl, child, run, lightingOff);
    return;
  }
  if (node->faceCount == 0) return;
  if (!lightingOff) {
    run.End();
    gl.Disable(GL_LIGHTING);
    lightingOff = true;
  }
  gl.Group(node);
  for (uint32_t i = 0; i < node->faceCount; ++i) {
    const Face& f = node->faces[i];
    if (!FaceInRange(f)) continue;
    // Culling is decided again by the next face drawn and on after the leaf,
    // so a face not drawn has no say in it.
    run.Cull(f.twoSided != 1);
    gl.TextureSlot(f.textureSlot);
    if (g_scene) run.Bind(g_scene->GetTexture(f.textureSlot));
    run.Begin(GL_TRIANGLES);
    EmitFaceCorners(gl, f, vertices, normals, texCoords);
  }
  run.Cull(true);
}

template int OctreeMesh::DrawSteps(GlSink&, const Camera&);
template int OctreeMesh::DrawSteps(GlRecorder&, const Camera&);
