#include "objects/fading_mesh.h"

#include "objects/fade.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"

int FadingMesh::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// Faded by FadeAlpha, blended over what is drawn before it.
// The attribute push restores the blend state only: the white current colour
// and any lighting change of the mesh draw stay for the next object.
template <class Gl>
int FadingMesh::DrawSteps(Gl& gl, const Camera& camera) {
  const Vec3 eye = gl.Eye(camera);
  float alpha = 1;
  if (!FadeAlpha(eye.z, position.z, alpha) && !gl.DrawsFaded()) return 0;
  gl.PushMatrix();
  gl.PushAttrib(GL_COLOR_BUFFER_BIT);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Color4f(1, 1, 1, alpha);
  const int r = MeshObject::DrawSteps(gl, camera);
  gl.PopAttrib();
  gl.PopMatrix();
  return r;
}

template int FadingMesh::DrawSteps(GlSink&, const Camera&);
template int FadingMesh::DrawSteps(GlRecorder&, const Camera&);
