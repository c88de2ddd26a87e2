// The one top-level window: its handle, title and active flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/platform.h"
#include "app/shared_pointer.h"

class AppWindow {
 public:
  static constexpr int kTitleSize = 32;

  AppWindow();
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  int Initialize(int width, int height, int bitsPerPixel, int fullscreen);
  int SetDisplayMode(int width, int height, int bitsPerPixel);
  int RestoreDisplayMode();
  platform::Window* GetHandle() const { return hwnd; }
  int IsActive() const { return active.load(); }
  int SetActive(int value) {
    active.store(value);
    return 0;
  }
  int ApplyCursorSetting();
  int SetTitle(const char* text);

  platform::Window* hwnd = nullptr;
  char title[kTitleSize] = "Vantor Render";
  std::atomic<int32_t> active{0};  // read by the pacing thread
  int32_t fullscreen = 0;
};

// Main thread writes it (created first, destroyed last); the pacing thread reads it.
extern SharedPointer<AppWindow> g_window;
