/*
 * Opens and closes the program around g_window, which opening fills before InitializeApp runs and
 * closing needs to reach the shutdown.
 */
#include "app/headless_context.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_main.h"
#include "app/app_window.h"
#include "scene/allocation.h"
#include "venues/venue_profile.h"

namespace {

int Fail(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  return 1;
}

}  // namespace

int OpenHeadlessProgram(const VenueProfile& profile) {
  // A caller that chose a driver keeps it; otherwise no display is needed.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetActiveProfile(profile);
  AppWindow* window = NewObject<AppWindow>();
  // Stored before Initialize, which may already call WindowProc to deliver the activation.
  g_window = window;
  if (!window) return Fail("Unable to create Window");
  if (window->Initialize(kWindowWidth, kWindowHeight, kBitsPerPixel, 0) != 0)
    return Fail("Window Initialize failed");
  // After a failure here g_window stays set, so CloseHeadlessProgram can still release what was
  // made.
  if (InitializeApp() != 0) return Fail("Initialize failed");
  return 0;
}

void CloseHeadlessProgram() {
  AppWindow* window = g_window;
  if (!window) return;
  if (window->GetHandle()) platform::DestroyWindow(window->GetHandle());  // runs ShutdownApp
  // Cleared only after DestroyWindow, because StopFramePacing in the shutdown still reads
  // g_window.
  g_window = nullptr;
  DeleteObject(window);
  platform::Quit();
}
