#include "objects/fading_panel.h"

#include "objects/fade.h"
#include "objects/textured_faces.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"

int FadingPanel::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

// Beyond 64 units in z nothing is drawn and no GL state is touched. Otherwise
// the blend state and the matrix are restored, but GL_LIGHTING is left enabled
// whatever it was before and the current colour stays (1, 1, 1, alpha). The
// blend function is the one in force. Alpha is not clamped here: GL clamps
// values above 1.
template <class Gl>
int FadingPanel::DrawSteps(Gl& gl, const Camera& camera) {
  const Vec3 eye = gl.Eye(camera);
  float alpha = 1;
  if (!FadeAlpha(eye.z, position.z, alpha) && !gl.DrawsFaded()) return 0;
  gl.PushMatrix();
  gl.Disable(GL_LIGHTING);
  gl.Translatef(position.x, position.y, position.z);
  gl.PushAttrib(GL_COLOR_BUFFER_BIT);
  gl.Enable(GL_BLEND);
  gl.Color4f(1, 1, 1, alpha);
  DrawTexturedFaces(gl, *this);
  gl.PopAttrib();
  gl.Enable(GL_LIGHTING);
  gl.PopMatrix();
  return 0;
}

template int FadingPanel::DrawSteps(GlSink&, const Camera&);
template int FadingPanel::DrawSteps(GlRecorder&, const Camera&);

// The four geometry arrays the object already holds are released first, so
// building over a loaded mesh (or building twice) leaks nothing; keyframes are
// not geometry and stay as they are. On an allocation failure the arrays made
// so far stay with the object for Destroy.
int FadingPanel::BuildQuad(const char* panelName, const Vec3* where, float w, float h,
                           int32_t slot) {
  FreeArray(vertices);
  FreeArray(normals);
  FreeArray(texCoords);
  FreeArray(faces);
  vertexCount = normalCount = texCoordCount = faceCount = 0;
  if (!(vertices = NewArray<Vec3>(4))) return kOutOfMemory;
  vertexCount = 4;
  if (!(normals = NewArray<Vec3>(4))) return kOutOfMemory;
  normalCount = 4;
  if (!(texCoords = NewArray<TexCoord>(4))) return kOutOfMemory;
  texCoordCount = 4;
  if (!(faces = NewArray<Face>(2))) return kOutOfMemory;
  faceCount = 2;
  if (where) position = *where;
  vertices[0] = Vec3(w / 2, h, 0);
  vertices[1] = Vec3(-w / 2, h, 0);
  vertices[2] = Vec3(-w / 2, 0, 0);
  vertices[3] = Vec3(w / 2, 0, 0);
  for (int i = 0; i < 4; ++i) normals[i] = Vec3(0, 0, 1);
  texCoords[0] = TexCoord{1, 0};
  texCoords[1] = TexCoord{0, 0};
  texCoords[2] = TexCoord{0, 1};
  texCoords[3] = TexCoord{1, 1};
  faces[0] = Face{0, 1, 2, 0, 1, 2, 0, 0, slot, 1.0f, 1.0f};
  faces[1] = Face{2, 3, 0, 2, 3, 0, 0, 0, slot, 1.0f, 1.0f};
  sphereCentre = Vec3(0, h / 2, 0);
  sphereRadius = w / 2;
  SetName(panelName ? panelName : "");  // cut to the 127 characters the field holds
  return kOk;
}
