#include "objects/textured_faces.h"

#include "objects/face_run.h"
#include "objects/mesh_object.h"
#include "render/gl_api.h"
#include "scene/scene.h"

void DrawTexturedFaces(const MeshObject& mesh) {
  FaceRun run;  // faces that share a texture go out as one run of triangles
  for (uint32_t i = 0; i < mesh.faceCount; ++i) {
    const Face& f = mesh.faces[i];
    if (!mesh.FaceInRange(f)) continue;
    if (g_scene) run.Bind(g_scene->GetTexture(f.textureSlot));
    run.Begin(GL_TRIANGLES);
    const uint32_t vi[3] = {f.a, f.b, f.c}, ti[3] = {f.ta, f.tb, f.tc};
    for (int k = 0; k < 3; ++k) {
      const TexCoord& t = mesh.texCoords[ti[k]];
      const Vec3& p = mesh.vertices[vi[k]];
      glTexCoord2f(f.uScale * t.u, f.vScale * (1 - t.v));
      glVertex3f(p.x, p.y, -p.z);
    }
  }
  run.End();
}
