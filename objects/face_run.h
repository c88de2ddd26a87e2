// The GL state one face loop passes from face to face: the texture it bound
// last, whether culling is on, and the glBegin it has open. Each call is
// issued only where the state changes, so faces that share texture, culling
// and primitive go to GL as one glBegin/glEnd run. A bind or a cull change
// is not allowed between glBegin and glEnd, so it ends the open run first.
//
// The tracking starts from nothing known: the first bind, the first cull
// setting and the first glBegin of a loop are always issued, whatever the
// object before left behind (other kinds change texture units and bindings
// between objects). One FaceRun per loop; End() before the loop's own calls
// after the faces. The calls go to the loop's sink (render/gl_sink.h).
#pragma once

#include <cstdint>

#include "render/gl_api.h"

template <class Gl>
class FaceRun {
 public:
  explicit FaceRun(Gl& gl) : gl_(gl) {}
  FaceRun(const FaceRun&) = delete;
  FaceRun& operator=(const FaceRun&) = delete;
  ~FaceRun() { End(); }

  // glBindTexture(GL_TEXTURE_2D, name) unless name is what this loop bound
  // last (the empty slot's -1 included).
  void Bind(uint32_t name) {
    if (hasBound_ && bound_ == name) return;
    End();
    gl_.BindTexture(GL_TEXTURE_2D, name);
    bound_ = name;
    hasBound_ = true;
  }

  // glEnable or glDisable(GL_CULL_FACE) unless culling already is so.
  void Cull(bool on) {
    const int want = on ? 1 : 0;
    if (cull_ == want) return;
    End();
    if (on)
      gl_.Enable(GL_CULL_FACE);
    else
      gl_.Disable(GL_CULL_FACE);
    cull_ = want;
  }

  // Opens a glBegin(mode) unless one of that mode is open.
  void Begin(GLenum mode) {
    if (open_ && mode_ == mode) return;
    End();
    gl_.Begin(mode);
    mode_ = mode;
    open_ = true;
  }

  // Closes the open run, if any.
  void End() {
    if (!open_) return;
    gl_.End();
    open_ = false;
  }

 private:
  Gl& gl_;
  uint32_t bound_ = 0;
  bool hasBound_ = false;
  int cull_ = -1;  // -1: not set by this loop yet
  GLenum mode_ = 0;
  bool open_ = false;
};
