#include "app/app_main.h"
#include "app/app_window.h"

// The desktop's frames: the 16 ms timer signals "AnimateEvent", the pacing
// thread raises g_frameDue, and the busy loop draws.
int RunProgram(const VenueProfile& profile) {
  if (!StartProgram(profile)) return 0;
  if (StartFrameTimer() != 0) {
    platform::ShowErrorBox(g_window->GetHandle(), "Run failed");
    return 0;
  }
  RunFrameLoop();
  EndApp();
  return 1;
}
