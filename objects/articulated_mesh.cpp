#include "objects/articulated_mesh.h"

#include "render/gl_recorder.h"
#include "render/gl_sink.h"

Mat4 MeshNode::LocalMatrix() const {
  const float* m = matrix;
  return Mat4(Vec3(m[12], m[13], m[14]), Vec3(m[0], m[1], m[2]), Vec3(m[4], m[5], m[6]),
              Vec3(m[8], m[9], m[10]));
}

int ArticulatedMesh::Destroy() {
  FreeArray(nodes);
  nodeCount = 0;
  FreeArray(posedVertices);
  FreeArray(polygonFaces);
  return MeshObject::Destroy();
}

// posedVertices is allocated once the vertex count is known to be backed by
// the bytes, and starts at (0, 0, 0): vertices that no node poses are drawn at
// the origin.
int ArticulatedMesh::Load(ByteCursor& cursor, int textureBase) {
  int status = ReadHead(cursor);
  if (status == kOk) status = ReadGeometry(cursor);
  if (status == kOk) {
    posedVertices = NewArray<Vec3>(vertexCount);
    if (!posedVertices) return kOutOfMemory;
    for (uint32_t i = 0; i < vertexCount; ++i) posedVertices[i] = Vec3();
  }
  if (status == kOk) status = ReadPolygonFaces(cursor, textureBase, polygonFaces, faceCount);
  if (status == kOk) {
    uint32_t nn;
    if (!cursor.U32(nn)) return kFileRejected;
    status = ReadArray(cursor, nn, nodes);
    if (status == kOk) nodeCount = nn;
  }
  if (status == kOk) status = ReadKeyframes(cursor);
  return status;
}

// A push saves the matrix in force before the node's own matrix is applied;
// a pop at the end of a node restores the latest unmatched push. The stack
// holds 21 matrices: deeper pushes are counted but not stored, and their pops
// leave the matrix as it is, so the stored levels still pair with their own
// pops. A pop with nothing pushed is ignored. Vertex ranges are cut to the
// vertex array.
void ArticulatedMesh::PoseVertices() {
  if (!posedVertices) return;
  Mat4 stack[kStackDepth];
  uint32_t depth = 0;
  Mat4 m;
  for (uint32_t i = 0; i < nodeCount; ++i) {
    const MeshNode& node = nodes[i];
    if (i == 0) m = node.LocalMatrix();
    if (node.flags & MeshNode::kPush) {
      if (depth < kStackDepth) stack[depth] = m;
      ++depth;
    }
    if (i > 0) m *= node.LocalMatrix();
    if ((node.flags & MeshNode::kPose) && node.firstVertex < vertexCount) {
      const uint32_t room = vertexCount - node.firstVertex;
      const uint32_t count = node.vertexCount < room ? node.vertexCount : room;
      for (uint32_t j = 0; j < count; ++j) {
        const uint32_t k = node.firstVertex + j;
        posedVertices[k] = m.Transform(vertices[k]);
      }
    }
    if ((node.flags & MeshNode::kPop) && depth > 0) {
      --depth;
      if (depth < kStackDepth) m = stack[depth];
    }
  }
}

int ArticulatedMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// Neither the object's pose nor a GL matrix push is involved: the node
// matrices alone place the vertices. No normals are sent. Lighting from the
// first face, culling enabled and the last texture stay for the next object.
template <class Gl>
int ArticulatedMesh::DrawSteps(Gl& gl, const Camera&) {
  PoseVertices();
  const uint32_t drawable = posedVertices ? vertexCount : 0;
  const PolygonFaceSource source{polygonFaces, faceCount, posedVertices, nullptr,
                                 drawable,     texCoords, texCoordCount};
  DrawPolygonFaces(gl, source, true);
  return 0;
}

template int ArticulatedMesh::DrawSteps(GlSink&, const Camera&);
template int ArticulatedMesh::DrawSteps(GlRecorder&, const Camera&);
