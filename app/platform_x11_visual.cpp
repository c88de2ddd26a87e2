// The X visual for the programs' GL windows, found through GLX. Kept apart
// from platform_sdl.cpp because Xlib's macros (None, DisableScreenSaver, ...)
// clash with the seam's names.
#include "app/platform_x11_visual.h"

#include <SDL.h>
// Types and constants of GLX only: the functions are looked up at run time
// through SDL, which has loaded the GL library, and in SDL's own X library.
#include <GL/glx.h>

namespace platform {

// Opens its own short-lived X connection, walks the GLX framebuffer configurations of the default
// screen and returns the visual ID of the best one with exactly 16 depth bits. A return of 0 means
// no choice: the X library, one of the functions, the display or a matching configuration could
// not be had. The connection and the library handle are released before returning, so only the
// plain ID leaves the function.
unsigned long X11VisualWith16DepthBits() {
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using DefaultScreenOf = int (*)(Display*);
  using DefaultDepthOf = int (*)(Display*, int);
  using Free = int (*)(void*);
  using GetFBConfigs = GLXFBConfig* (*)(Display*, int, int*);
  using GetFBConfigAttrib = int (*)(Display*, GLXFBConfig, int, int*);
  using GetVisualFromFBConfig = XVisualInfo* (*)(Display*, GLXFBConfig);

  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return 0;
  const auto openDisplay = reinterpret_cast<OpenDisplay>(SDL_LoadFunction(x11, "XOpenDisplay"));
  const auto closeDisplay = reinterpret_cast<CloseDisplay>(SDL_LoadFunction(x11, "XCloseDisplay"));
  const auto defaultScreen =
      reinterpret_cast<DefaultScreenOf>(SDL_LoadFunction(x11, "XDefaultScreen"));
  const auto defaultDepth =
      reinterpret_cast<DefaultDepthOf>(SDL_LoadFunction(x11, "XDefaultDepth"));
  const auto xFree = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
  const auto getConfigs = reinterpret_cast<GetFBConfigs>(SDL_GL_GetProcAddress("glXGetFBConfigs"));
  const auto getAttrib =
      reinterpret_cast<GetFBConfigAttrib>(SDL_GL_GetProcAddress("glXGetFBConfigAttrib"));
  const auto getVisual =
      reinterpret_cast<GetVisualFromFBConfig>(SDL_GL_GetProcAddress("glXGetVisualFromFBConfig"));
  unsigned long chosen = 0;
  Display* display = nullptr;
  // The eight pointers are checked before the first call through them; if one is null, display
  // stays null and control falls through to the unload with chosen still 0.
  if (openDisplay && closeDisplay && defaultScreen && defaultDepth && xFree && getConfigs &&
      getAttrib && getVisual)
    display = openDisplay(nullptr);
  if (display) {
    const int screen = defaultScreen(display);
    const int screenDepth = defaultDepth(display, screen);
    int count = 0;
    GLXFBConfig* configs = getConfigs(display, screen, &count);
    int bestScore = -1;
    for (int i = 0; configs && i < count; ++i) {
      auto attrib = [&](int name) {
        int value = 0;
        // A failed query reads as -1, which no equality or minimum-size test below accepts.
        return getAttrib(display, configs[i], name, &value) == Success ? value : -1;
      };
      if (attrib(GLX_DEPTH_SIZE) != 16 || attrib(GLX_DOUBLEBUFFER) != True ||
          !(attrib(GLX_RENDER_TYPE) & GLX_RGBA_BIT) ||
          !(attrib(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) ||
          attrib(GLX_X_VISUAL_TYPE) != GLX_TRUE_COLOR || attrib(GLX_RED_SIZE) < 8 ||
          attrib(GLX_GREEN_SIZE) < 8 || attrib(GLX_BLUE_SIZE) < 8 || attrib(GLX_ALPHA_SIZE) < 8 ||
          attrib(GLX_STENCIL_SIZE) != 0 || attrib(GLX_SAMPLE_BUFFERS) > 0 ||
          attrib(GLX_VISUAL_ID) <= 0)
        continue;
      XVisualInfo* visual = getVisual(display, configs[i]);
      if (!visual) continue;
      // A depth match outweighs a missing caveat: the screen's depth with a caveat scores 2,
      // another depth without one scores 1, both together 3.
      const int score =
          (visual->depth == screenDepth ? 2 : 0) + (attrib(GLX_CONFIG_CAVEAT) == GLX_NONE ? 1 : 0);
      xFree(visual);
      // Strictly greater, so the first of equal configurations wins; starting from -1 lets even a
      // score of 0 be chosen.
      if (score > bestScore) {
        bestScore = score;
        chosen = static_cast<unsigned long>(attrib(GLX_VISUAL_ID));
      }
    }
    if (configs) xFree(configs);
    closeDisplay(display);
  }
  // Comes last because closeDisplay and xFree point into this library.
  SDL_UnloadObject(x11);
  return chosen;
}

}  // namespace platform
