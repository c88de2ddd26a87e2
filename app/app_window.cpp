#include "app/app_window.h"

#include <cstring>

#include "app/settings.h"
#include "app/window_proc.h"

SharedPointer<AppWindow> g_window;

namespace {
// How long start-up waits for the windowing system to give the new window
// the focus (a window manager may take a moment; SDL itself delays focus
// reports by about 200 ms).
constexpr uint32_t kActivationWaitMs = 1000;
}  // namespace

AppWindow::AppWindow() = default;

AppWindow::~AppWindow() {
  // The window is normally gone by now (WM_DESTROY cleared the handle). If
  // the frame loop ended some other way, it goes without the WM_DESTROY
  // handling, as a window does when its process ends.
  if (hwnd) platform::DestroyWindow(hwnd, false);
  hwnd = nullptr;
}

int AppWindow::Initialize(int width, int height, int bitsPerPixel, int fullscreenFlag) {
  fullscreen = fullscreenFlag;
  if (fullscreen == 1 && SetDisplayMode(width, height, bitsPerPixel) != 0) return 1;
  // The window procedure goes with the window; its client area is exactly
  // width x height at the top-left corner of the screen.
  hwnd = platform::CreateWindow(title, width, height, false, &WindowProc, fullscreen == 1);
  if (!hwnd) return 1;
  platform::ShowAndRaise(hwnd);
  platform::DisableScreenSaver();
  // Activation is reported by the windowing system some time after the
  // window appears; the pacing thread must find the window active once the
  // frame timer starts, so the activation is delivered here, as part of
  // showing the window.
  if (platform::WaitUntilActive(hwnd, kActivationWaitMs))
    WindowProc(hwnd, platform::WM_ACTIVATEAPP, 1, 0);
  ApplyCursorSetting();
  return 0;
}

// A fullscreen window switches the display to its own size while it exists
// (see Initialize), so there is no separate mode change to make or undo.
int AppWindow::SetDisplayMode(int, int, int) {
  return 0;
}

int AppWindow::RestoreDisplayMode() {
  return 0;
}

// The cursor follows the setting directly; the platform keeps no show count
// of its own, so the repeated calls at start-up and every toggle leave it
// exactly as g_useMouse says.
int AppWindow::ApplyCursorSetting() {
  platform::ShowCursor(g_useMouse == 1);
  return 0;
}

int AppWindow::SetTitle(const char* text) {
  platform::SetWindowTitle(hwnd, text);
  return 0;
}
