// The only door to the operating system. Everything the shell, the GL device,
// the frame counter and the texture loader need from the platform is declared
// here in the words those callers use; platform_sdl.cpp provides it with SDL2.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// --- clock and debugger channel -------------------------------------------
uint32_t Milliseconds();             // monotonic, wraps like a 32-bit counter
void DebugOutput(const char* text);  // the debugger text channel (stderr)

// --- window and GL context -------------------------------------------------
struct Window;  // opaque

// Starts the video subsystem (once per process) and creates a window of
// width x height client pixels at (0, 0). hidden: not shown (tests, tools).
Window* CreateWindow(const char* title, int width, int height, bool hidden);
void DestroyWindow(Window* window);
void SetWindowTitle(Window* window, const char* title);
void ShowAndRaise(Window* window);

// A double-buffered RGBA context with a 16-bit depth buffer, made current on
// the calling thread. Returns false when no such context can be had.
bool CreateGLContext(Window* window);
bool ReleaseGLContext(Window* window);  // make non-current and delete
void SwapBuffers(Window* window);
void* GetProcAddress(const char* name);

}  // namespace platform
