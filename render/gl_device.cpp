#include "render/gl_device.h"

#include "app/app_window.h"
#include "render/gl_api.h"

int GLDevice::Initialize(int w, int h, int, float fov, float nearDistance, float farDistance) {
  if (!g_window) return 1;
  hdc = g_window->GetHandle();
  if (!hdc) return 1;
  if (!platform::CreateGLContext(hdc)) return 1;
  hglrc = true;

  SetFixedState(w, h, fov, nearDistance, farDistance);

  // In this order; the first one missing fails and the rest are not looked up.
  if (!arb::LookUpEntryPoints(procLookup)) return 1;
  return 0;
}

int GLDevice::SetFixedState(int w, int h, float fov, float nearDistance, float farDistance) {
  glViewport(0, 0, w, h);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);  // where nothing is drawn: opaque pure green
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glFrontFace(GL_CW);  // clockwise polygons face the viewer
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  // Blending stays off; the kinds that blend switch it on with this function.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  // No light unit is ever enabled: lit faces get the global ambient term only.
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  width = w;
  height = h;
  zNear = nearDistance;
  zFar = farDistance;
  SetPerspective(fov);
  // The model-view matrix stays current from here on; cameras load their view into it.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  return 0;
}

// Multiplies onto whatever matrix is current; the caller selects and resets it.
int GLDevice::SetPerspective(float fov) {
  fovY = fov;
  const double aspect = static_cast<double>(width) / static_cast<double>(height);
  gluPerspective(fovY, aspect, zNear, zFar);
  return 0;
}

int GLDevice::Clear() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return 0;
}

int GLDevice::Swap() {
  if (hdc) platform::SwapBuffers(hdc);
  return 0;
}

int GLDevice::Release() {
  glFlush();
  glFinish();
  if (!platform::ReleaseGLContext(hdc)) return 1;
  hglrc = false;
  return 0;
}
