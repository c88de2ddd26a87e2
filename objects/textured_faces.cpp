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
    // Corner by corner, as EmitFaceCorners sends them; the normal is not sent.
    auto send = [](const FaceCorner& c) {
      glTexCoord2f(c.s, c.t);
      glVertex3f(c.position.x, c.position.y, c.position.z);
    };
    send(FaceCornerOf(f, 0, mesh.vertices, mesh.normals, mesh.texCoords));
    send(FaceCornerOf(f, 1, mesh.vertices, mesh.normals, mesh.texCoords));
    send(FaceCornerOf(f, 2, mesh.vertices, mesh.normals, mesh.texCoords));
  }
  run.End();
}
