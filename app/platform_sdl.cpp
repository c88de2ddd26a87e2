#include "app/platform.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

struct Window {
  SDL_Window* sdl = nullptr;
  SDL_GLContext gl = nullptr;
};

uint32_t Milliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void DebugOutput(const char* text) { std::fputs(text, stderr); }

Window* CreateWindow(const char* title, int width, int height, bool hidden) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // SDL unloads the GL library, and with it the driver, when its last GL
    // window goes. One reference of our own keeps the driver loaded for the
    // life of the process: windows after the first do not start it again,
    // and leak checkers at exit still know the driver's code by name.
    SDL_GL_LoadLibrary(nullptr);
  }
  // The pixel format is part of the attributes of the window's GL surface.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  SDL_Window* sdl = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!sdl) return nullptr;
  Window* w = new (std::nothrow) Window;
  if (!w) {
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  w->sdl = sdl;
  return w;
}

void DestroyWindow(Window* window) {
  if (!window) return;
  if (window->gl) ReleaseGLContext(window);
  SDL_DestroyWindow(window->sdl);
  delete window;
}

void SetWindowTitle(Window* window, const char* title) {
  if (window) SDL_SetWindowTitle(window->sdl, title);
}

void ShowAndRaise(Window* window) {
  if (!window) return;
  SDL_ShowWindow(window->sdl);
  SDL_RaiseWindow(window->sdl);
}

bool CreateGLContext(Window* window) {
  if (!window) return false;
  window->gl = SDL_GL_CreateContext(window->sdl);
  if (!window->gl) return false;
  return SDL_GL_MakeCurrent(window->sdl, window->gl) == 0;
}

bool ReleaseGLContext(Window* window) {
  if (!window || !window->gl) return true;
  if (SDL_GL_MakeCurrent(window->sdl, nullptr) != 0) return false;
  SDL_GL_DeleteContext(window->gl);
  window->gl = nullptr;
  return true;
}

void SwapBuffers(Window* window) {
  if (window) SDL_GL_SwapWindow(window->sdl);
}

void* GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace platform
