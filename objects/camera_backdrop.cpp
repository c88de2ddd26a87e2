#include "objects/camera_backdrop.h"

#include "objects/textured_faces.h"
#include "render/camera.h"
#include "render/gl_api.h"

const CameraBackdrop* CameraBackdropOf(const SceneObject& object) {
  const ObjectKind k = object.kind();
  return k == ObjectKind::kBackdrop || k == ObjectKind::kTranslucentBackdrop
             ? static_cast<const CameraBackdrop*>(&object)
             : nullptr;
}

// A stored vertex v lands at (eye.x + p.x, p.y, eye.z + p.z) + R (v.x, v.y, -v.z)
// with p, R the current pose: z is negated before the rotation, and the eye's
// height is not added. The attribute pop restores blending, the blend function
// and the current colour; lighting stays disabled and the last face's texture
// bound. Depth test, depth writes and culling are left as the caller set them.
int CameraBackdrop::Draw(const Camera& camera) {
  glPushMatrix();
  Vec3 p;
  Quat q;
  CurrentPose(p, q);
  float r[16];
  QuatToMatrix(q, r);
  Vec3 eye;
  camera.GetEye(eye);
  glTranslatef(eye.x + p.x, p.y, eye.z + p.z);
  glMultMatrixf(r);
  // Both groups in one entry: Mesa 22.3 loses changes to an outer group made
  // while an inner push is open, so two separate pushes would not give the
  // blend state back.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, opacity_);
  DrawTexturedFaces(*this);
  glPopAttrib();
  glPopMatrix();
  return 0;
}
