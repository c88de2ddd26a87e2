#include "objects/fading_mesh.h"

#include <cmath>

#include "render/camera.h"
#include "render/gl_api.h"

// Opaque while the eye is within 48 units in +z (alpha is left unclamped for
// GL to clamp), fading in sixteenths over the next 16, not drawn beyond 64.
// The attribute push restores the blend state only: the white current colour
// and any lighting change of the mesh draw stay for the next object.
int FadingMesh::Draw(const Camera& camera) {
  Vec3 eye;
  camera.GetEye(eye);
  const float d = eye.z - position.z;
  if (!(std::fabs(d) <= 64.0f)) return 0;
  glPushMatrix();
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const int k = static_cast<int>(d);
  const float alpha = static_cast<float>(64 - k) * 0.0625f;
  glColor4f(1, 1, 1, alpha);
  const int r = MeshObject::Draw(camera);
  glPopAttrib();
  glPopMatrix();
  return r;
}
