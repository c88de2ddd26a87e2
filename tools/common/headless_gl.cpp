/*
 * Picks SDL's drivers through the environment and opens a hidden GL window, setting the variables
 * first because SDL reads them when it starts.
 */
#include "tools/common/headless_gl.h"

#include <cstdlib>

#include "app/platform.h"
#include "render/gl_api.h"

namespace headless_gl {

void UseOffscreenDrivers(Drivers drivers) {
#ifndef _WIN32
  const int replace = drivers == Drivers::kOffscreen ? 1 : 0;
  setenv("SDL_VIDEODRIVER", "offscreen", replace);
  setenv("SDL_AUDIODRIVER", "dummy", replace);
  // Unlike the two above, this keeps a value already set, whichever mode was asked for.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
#else
  (void)drivers;
#endif
}

platform::Window* OpenWindow(const char* title, int width, int height) {
  UseOffscreenDrivers(Drivers::kKeepChosen);
  platform::Window* window = platform::CreateWindow(title, width, height, true);
  if (!window) return nullptr;
  // The context must exist before entry points are looked up.
  if (!platform::CreateGLContext(window) || !arb::LookUpEntryPoints(&platform::GetProcAddress)) {
    platform::DestroyWindow(window);
    return nullptr;
  }
  glViewport(0, 0, width, height);
  return window;
}

}  // namespace headless_gl
