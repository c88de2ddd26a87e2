#include "objects/polygon_mesh.h"

#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "venues/venue_profile.h"

int PolygonMesh::Destroy() {
  FreeArray(polygonFaces);
  return MeshObject::Destroy();
}

int PolygonMesh::Load(ByteCursor& cursor, int textureBase) {
  int status = ReadHead(cursor);
  if (status == kOk) status = ReadGeometry(cursor);
  if (status == kOk) status = ReadPolygonFaces(cursor, textureBase, polygonFaces, faceCount);
  if (status == kOk) status = ReadKeyframes(cursor);
  return status;
}

int PolygonMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// No transform is pushed: the vertices are in world units. The lighting chosen
// from the first face and the last face's texture stay for the next object;
// culling is left enabled.
template <class Gl>
int PolygonMesh::DrawSteps(Gl& gl, const Camera&) {
  const PolygonFaceSource source{polygonFaces, faceCount, vertices,     normals,
                                 vertexCount,  texCoords, texCoordCount};
  DrawPolygonFaces(gl, source, ActiveProfile().polygonBindsEmptySlot);
  return 0;
}

template int PolygonMesh::DrawSteps(GlSink&, const Camera&);
template int PolygonMesh::DrawSteps(GlRecorder&, const Camera&);
