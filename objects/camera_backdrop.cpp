#include "objects/camera_backdrop.h"

#include "objects/textured_faces.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"

const CameraBackdrop* CameraBackdropOf(const SceneObject& object) {
  const ObjectKind k = object.kind();
  return k == ObjectKind::kBackdrop || k == ObjectKind::kTranslucentBackdrop
             ? static_cast<const CameraBackdrop*>(&object)
             : nullptr;
}

int CameraBackdrop::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// A stored vertex v lands at (eye.x + p.x, p.y, eye.z + p.z) + R (v.x, v.y, -v.z)
// with p, R the current pose: z is negated before the rotation, and the eye's
// height is not added. The attribute pop restores blending, the blend function
// and the current colour; lighting stays disabled and the last face's texture
// bound. Depth test, depth writes and culling are left as the caller set them.
template <class Gl>
int CameraBackdrop::DrawSteps(Gl& gl, const Camera& camera) {
  gl.PushMatrix();
  Vec3 p;
  Quat q;
  CurrentPose(p, q);
  float r[16];
  QuatToMatrix(q, r);
  const Vec3 eye = gl.Eye(camera);
  gl.Translatef(eye.x + p.x, p.y, eye.z + p.z);
  gl.MultMatrixf(r);
  // Both groups in one entry: Mesa 22.3 loses changes to an outer group made
  // while an inner push is open, so two separate pushes would not give the
  // blend state back.
  gl.PushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  gl.Enable(GL_BLEND);
  gl.Disable(GL_LIGHTING);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Color4f(1, 1, 1, opacity_);
  DrawTexturedFaces(gl, *this);
  gl.PopAttrib();
  gl.PopMatrix();
  return 0;
}

template int CameraBackdrop::DrawSteps(GlSink&, const Camera&);
template int CameraBackdrop::DrawSteps(GlRecorder&, const Camera&);
