// Where the object kinds' draws send their GL calls. Each kind writes its
// draw once, as a template over the sink (`template <class Gl> int
// DrawSteps(Gl& gl, const Camera&)`), and two sinks exist: this one, whose
// functions are the GL calls themselves, inlined, which the programs draw
// with; and GlRecorder (render/gl_recorder.h), which follows what the same
// calls would do to GL and keeps the triangles and state for the tools.
//
// Besides the GL calls a draw gives a sink a few notes that GL does not
// take and that cost nothing here: the texture slot behind the texture it
// binds (or keeps), the part of an object its next faces belong to (an
// octree leaf), a point the tools show for a kind that draws nothing, and a
// normal the tools give a corner that the draw sends without one. The draws
// ask the sink for the eye, so that the recorder knows which draws depend on
// it, and whether it wants what the cull or the fade leaves out.
#pragma once

#include <cstdint>

#include "render/camera.h"
#include "render/gl_api.h"

struct GlSink {
  void Enable(GLenum cap) { glEnable(cap); }
  void Disable(GLenum cap) { glDisable(cap); }
  void BlendFunc(GLenum src, GLenum dst) { glBlendFunc(src, dst); }
  void CullFace(GLenum face) { glCullFace(face); }
  void DepthFunc(GLenum func) { glDepthFunc(func); }
  void Color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
  void PushAttrib(GLbitfield mask) { glPushAttrib(mask); }
  void PopAttrib() { glPopAttrib(); }
  void PushMatrix() { glPushMatrix(); }
  void PopMatrix() { glPopMatrix(); }
  void Translatef(float x, float y, float z) { glTranslatef(x, y, z); }
  void MultMatrixf(const float m[16]) { glMultMatrixf(m); }
  void BindTexture(GLenum target, GLuint name) { glBindTexture(target, name); }
  void TexEnvi(GLenum target, GLenum name, GLint value) { glTexEnvi(target, name, value); }
  void ActiveTexture(GLenum unit) { arb::glActiveTextureARB(unit); }
  void ClientActiveTexture(GLenum unit) { arb::glClientActiveTextureARB(unit); }
  void Begin(GLenum mode) { glBegin(mode); }
  void End() { glEnd(); }
  void Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
  void Normal3f(float x, float y, float z) { glNormal3f(x, y, z); }
  void TexCoord2f(float s, float t) { glTexCoord2f(s, t); }
  void MultiTexCoord2f(GLenum unit, float s, float t) { arb::glMultiTexCoord2fARB(unit, s, t); }
  void EnableClientState(GLenum array) { glEnableClientState(array); }
  void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
    glVertexPointer(size, type, stride, p);
  }
  void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
    glTexCoordPointer(size, type, stride, p);
  }
  void DrawArrays(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

  // The notes (see above): nothing for GL.
  void TextureSlot(int32_t) {}
  void Group(const void*) {}
  void Point(const Vec3&) {}
  void UnsentNormal(float, float, float) {}
  Vec3 Eye(const Camera& camera) {
    Vec3 eye;
    camera.GetEye(eye);
    return eye;
  }
  // The client-side multitexture entry point is there (not before a GL
  // device has looked it up, as in the tools that only read scene files).
  static bool HasClientUnits() { return arb::glClientActiveTextureARB != nullptr; }
  // The programs draw what the cull and the fade leave, nothing more.
  static constexpr bool DrawsCulled() { return false; }
  static constexpr bool DrawsFaded() { return false; }
};
