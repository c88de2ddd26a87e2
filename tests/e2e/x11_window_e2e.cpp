// The platform's GL window on the real X server the end-to-end tests run
// under (xvfb-run), created the way the programs create theirs: no video
// driver named, so SDL takes X.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/platform.h"
#include "render/gl_api.h"

namespace {

// The 16-bit depth buffer the renderer is made for, not the deepest one the
// display has: SDL's depth size alone is a minimum, and Xvfb's deepest
// visual with Mesa has 32 bits.
TEST(X11Window, GLContextHasExactly16DepthBits) {
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
  const char* named = getenv("SDL_VIDEODRIVER");
  const std::string saved = named ? named : "";
  unsetenv("SDL_VIDEODRIVER");
  platform::Window* window = platform::CreateWindow("depth", 800, 600, false);
  if (named) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(platform::CreateGLContext(window));
  auto integer = [](GLenum name) {
    GLint v = -1;
    glGetIntegerv(name, &v);
    return v;
  };
  EXPECT_EQ(integer(GL_DEPTH_BITS), 16);
  EXPECT_GE(integer(GL_RED_BITS), 8);
  EXPECT_GE(integer(GL_GREEN_BITS), 8);
  EXPECT_GE(integer(GL_BLUE_BITS), 8);
  EXPECT_GE(integer(GL_ALPHA_BITS), 8);
  EXPECT_EQ(integer(GL_STENCIL_BITS), 0);
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  EXPECT_TRUE(doubleBuffered);

  // The window draws: a cleared back buffer reads back as the clear colour.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
  platform::DestroyWindow(window, false);
  platform::Quit();
}

}  // namespace
