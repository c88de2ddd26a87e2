#include "objects/outlined_mesh.h"

#include "render/gl_api.h"

// Only the matrix is saved: lighting and blending stay off, the colour red,
// culling on and the last face's texture bound for the objects after it.
// The position is reset to the origin and stays there.
int OutlinedMesh::Draw(const Camera& camera) {
  glPushMatrix();
  glDisable(GL_LIGHTING);
  position = Vec3(0, 0, 0);
  showBounds = 1;
  MeshObject::Draw(camera);
  glPopMatrix();
  return 0;
}
