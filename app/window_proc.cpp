#include "app/window_proc.h"

#include <cmath>

#include "app/app_main.h"
#include "app/app_window.h"
#include "app/settings.h"
#include "scene/scene.h"
#include "venues/venue.h"

using namespace platform;

namespace {
constexpr float kTurn = static_cast<float>(M_PI / 64.0);  // per Left / Right message
constexpr float kStep = 15.0f;  // view-vector lengths per Up / Down message
constexpr float kRise = 3.0f;   // world units per Page Up / Page Down message
}  // namespace

int HandleKey(uint32_t key) {
  Scene* scene = g_scene;
  if (!scene) return 0;
  switch (key) {
    case VK_PRIOR: scene->MoveCamera(kRise, 1); break;
    case VK_NEXT: scene->MoveCamera(-kRise, 1); break;
    case VK_LEFT: scene->RotateCamera(kTurn, 0.0f, 1.0f, 0.0f); break;
    case VK_UP: scene->MoveCamera(kStep, 0); break;
    case VK_RIGHT: scene->RotateCamera(-kTurn, 0.0f, 1.0f, 0.0f); break;
    case VK_DOWN: scene->MoveCamera(-kStep, 0); break;
    default: break;
  }
  return 0;
}

// The platform has no messages for the cursor shape over the frame, for
// background erasing or for the screen-saver commands: the cursor follows
// AppWindow::ApplyCursorSetting, nothing erases, and the screen saver is
// switched off when the window is created.
intptr_t WindowProc(Window* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_DESTROY:
      if (g_window) g_window->SetActive(0);
      ShutdownApp();
      PostQuitMessage(0);
      // The platform destroys the window when this returns; the handle goes now.
      if (g_window && g_window->hwnd == hwnd) g_window->hwnd = nullptr;
      return 0;
    case WM_PAINT: return 0;  // frames are drawn by the frame loop, not on request
    case WM_ACTIVATEAPP:
      if (g_window) g_window->SetActive(wParam == 1 ? 1 : 0);
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_ESCAPE:
          if (g_window) g_window->SetActive(0);
          DestroyWindow(hwnd);  // runs WM_DESTROY above: the program ends
          break;
        case kKeyM:
        case VK_SUBTRACT:
          g_useMouse = (g_useMouse - 1) & 1;
          if (g_window) g_window->ApplyCursorSetting();
          break;
        default:
          if (g_venue) HandleKey(static_cast<uint32_t>(wParam));
          break;
      }
      break;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
