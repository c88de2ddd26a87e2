// The face loop of the kinds that draw their mesh unlit and untouched by the
// face flags (the backdrops, the fading panel).
#pragma once

#include "objects/face_run.h"
#include "objects/mesh_object.h"
#include "render/gl_api.h"
#include "scene/scene.h"

// Every face of the mesh in stored order as one GL_TRIANGLES each: bind the
// face's texture, then per corner the scaled texture coordinate (v flipped as
// 1 - v) and the vertex with z negated. No normal is sent and the lit and
// two-sided flags are not read, so lighting and culling stay as the caller
// set them; the last face's texture stays bound. Faces with indices outside
// the arrays are not drawn. The stored normal goes to the sink as a note:
// the tools light these faces like any mesh's.
template <class Gl>
void DrawTexturedFaces(Gl& gl, const MeshObject& mesh) {
  FaceRun<Gl> run(gl);  // faces that share a texture go out as one run of triangles
  for (uint32_t i = 0; i < mesh.faceCount; ++i) {
    const Face& f = mesh.faces[i];
    if (!mesh.FaceInRange(f)) continue;
    gl.TextureSlot(f.textureSlot);
    if (g_scene) run.Bind(g_scene->GetTexture(f.textureSlot));
    run.Begin(GL_TRIANGLES);
    // Corner by corner, as EmitFaceCorners sends them; the normal is not sent.
    auto send = [&gl](const FaceCorner& c) {
      gl.UnsentNormal(c.normal.x, c.normal.y, c.normal.z);
      gl.TexCoord2f(c.s, c.t);
      gl.Vertex3f(c.position.x, c.position.y, c.position.z);
    };
    send(FaceCornerOf(f, 0, mesh.vertices, mesh.normals, mesh.texCoords));
    send(FaceCornerOf(f, 1, mesh.vertices, mesh.normals, mesh.texCoords));
    send(FaceCornerOf(f, 2, mesh.vertices, mesh.normals, mesh.texCoords));
  }
  run.End();
}
