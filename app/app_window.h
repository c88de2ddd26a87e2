// The one top-level window: its handle, title and active flag.
#pragma once

#include <atomic>
#include <cstdint>

class AppWindow {
 public:
  int SetTitle(const char* text);
};

extern AppWindow* g_window;
