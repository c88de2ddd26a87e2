#include "objects/fading_mesh.h"

#include "objects/fade.h"
#include "render/camera.h"
#include "render/gl_api.h"

// Faded by FadeAlpha, blended over what is drawn before it.
// The attribute push restores the blend state only: the white current colour
// and any lighting change of the mesh draw stay for the next object.
int FadingMesh::Draw(const Camera& camera) {
  Vec3 eye;
  camera.GetEye(eye);
  float alpha;
  if (!FadeAlpha(eye.z, position.z, alpha)) return 0;
  glPushMatrix();
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  const int r = MeshObject::Draw(camera);
  glPopAttrib();
  glPopMatrix();
  return r;
}
