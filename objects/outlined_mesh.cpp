#include "objects/outlined_mesh.h"

#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"

int OutlinedMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// Only the matrix is saved: lighting and blending stay off, the colour red,
// culling on and the last face's texture bound for the objects after it.
// The position is reset to the origin and stays there.
template <class Gl>
int OutlinedMesh::DrawSteps(Gl& gl, const Camera& camera) {
  gl.PushMatrix();
  gl.Disable(GL_LIGHTING);
  position = Vec3(0, 0, 0);
  showBounds = 1;
  MeshObject::DrawSteps(gl, camera);
  gl.PopMatrix();
  return 0;
}

template int OutlinedMesh::DrawSteps(GlSink&, const Camera&);
template int OutlinedMesh::DrawSteps(GlRecorder&, const Camera&);
