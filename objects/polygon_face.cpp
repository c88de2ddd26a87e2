/*
 * Loads faces that may be triangles or quads and sends them to a GL sink. Loading turns
 * file-relative texture slots into scene slots, which the draw loop looks up in g_scene. Indices
 * are checked at draw time, face by face, so a bad face drops out without stopping the rest.
 */
#include "objects/polygon_face.h"

#include "objects/face_run.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"

int ReadPolygonFaces(ByteCursor& cursor, int textureBase, PolygonFace*& faces,
                     uint32_t& faceCount) {
  uint32_t nf;
  if (!cursor.U32(nf)) return kFileRejected;
  PolygonFace* read = nullptr;
  const int status = ReadArray(cursor, nf, read);
  if (status != kOk) return status;
  for (uint32_t i = 0; i < nf; ++i)
    read[i].textureSlot = static_cast<int32_t>(static_cast<uint32_t>(read[i].textureSlot) +
                                               static_cast<uint32_t>(textureBase));
  // Handed over only after every step has succeeded, so array and count always change together.
  faces = read;
  faceCount = nf;
  return kOk;
}

bool PolygonFaceInRange(const PolygonFace& f, uint32_t vertexCount, uint32_t texCoordCount) {
  // A triangle's fourth indices are not tested, so they may hold any value without hiding the
  // face.
  for (int k = 0; k < f.Corners(); ++k)
    if (f.vertexIndex[k] >= vertexCount || f.texCoordIndex[k] >= texCoordCount) return false;
  return true;
}

template <class Gl>
void DrawPolygonFaces(Gl& gl, const PolygonFaceSource& s, bool bindEmptySlot) {
  // An empty mesh has no first face to ask and leaves lighting as it was.
  if (s.faceCount > 0) {
    if (s.faces[0].lit == 1)
      gl.Enable(GL_LIGHTING);
    else
      gl.Disable(GL_LIGHTING);
  }
  // Faces that share texture, culling and primitive go out as one run;
  // quads stay quads.
  FaceRun<Gl> run(gl);
  for (uint32_t i = 0; i < s.faceCount; ++i) {
    const PolygonFace& f = s.faces[i];
    if (!PolygonFaceInRange(f, s.vertexCount, s.texCoordCount)) continue;
    // Culling is decided again by the next face drawn and on after the loop,
    // so a face not drawn has no say in it.
    run.Cull(f.twoSided != 1);
    gl.TextureSlot(f.textureSlot);
    if (g_scene) {
      const uint32_t t = g_scene->GetTexture(f.textureSlot);
      // When an empty slot is not bound, the face joins whatever texture the run already has.
      if (bindEmptySlot || t != Scene::kNoTexture) run.Bind(t);
    }
    run.Begin(f.cornerCount == 4 ? GL_QUADS : GL_TRIANGLES);
    for (int k = 0; k < f.Corners(); ++k) {
      const uint32_t v = f.vertexIndex[k];
      const TexCoord& t = s.texCoords[f.texCoordIndex[k]];
      if (s.normals) gl.Normal3f(s.normals[v].x, s.normals[v].y, s.normals[v].z);
      gl.TexCoord2f(t.u, t.v);
      gl.Vertex3f(s.positions[v].x, s.positions[v].y, s.positions[v].z);
    }
  }
  // Closes the last run before culling is changed, which GL does not allow inside glBegin and
  // glEnd.
  run.End();
  gl.Enable(GL_CULL_FACE);
}

template void DrawPolygonFaces(GlSink&, const PolygonFaceSource&, bool);
template void DrawPolygonFaces(GlRecorder&, const PolygonFaceSource&, bool);
