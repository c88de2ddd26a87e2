#include "app/app_main.h"

#include "app/app_window.h"
#include "app/settings.h"
#include "app/sound_device.h"
#include "core/allocation.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "venues/venue.h"
#include "venues/venue_profile.h"

GLDevice* g_glDevice = nullptr;
SoundDevice* g_soundDevice = nullptr;
SharedPointer<Venue> g_venue;

std::atomic<platform::Event*> g_animateEvent{nullptr};
platform::Thread* g_pacingThread = nullptr;
uint32_t g_timerId = 0;
std::atomic<int32_t> g_threadRunning{0};
std::atomic<int32_t> g_stopRequested{0};
std::atomic<int32_t> g_frameDue{0};
int32_t g_quit = 0;

namespace {

// Steps 1 to 5 of the shutdown: stop the timer, then the pacing thread, then
// let the event go. Safe to run again; the entry runs it too in case the loop
// ended without WM_DESTROY, so no thread outlives the window it reads.
void StopFramePacing() {
  if (g_window) g_window->SetActive(0);
  if (g_timerId != 0) {
    platform::KillTimer(g_timerId);  // returns once no tick is running
    g_timerId = 0;
  }
  // The pacing thread sees the stop request or the cleared active flag at its
  // next check; setting the event ends its current wait at once.
  while (g_threadRunning.load() == 1) {
    g_stopRequested.store(1);
    platform::SetEvent(g_animateEvent.load());
  }
  if (platform::Event* event = g_animateEvent.exchange(nullptr)) platform::CloseEvent(event);
  if (g_pacingThread) {
    platform::JoinThread(g_pacingThread);  // it has left its loop, or never entered it
    g_pacingThread = nullptr;
  }
}

}  // namespace

bool StartProgram(const VenueProfile& profile) {
  SetActiveProfile(profile);
  LoadSettings();
  if (const char* error = StartApp()) {
    platform::ShowErrorBox(g_window ? g_window->GetHandle() : nullptr, error);
    return false;
  }
  return true;
}

const char* StartApp() {
  g_window = NewObject<AppWindow>();
  if (!g_window) return "Unable to create Window";
  if (g_window->Initialize(kWindowWidth, kWindowHeight, kBitsPerPixel, 0) != 0)
    return "Window Initialize failed";
  if (InitializeApp() != 0) return "Initialize failed";
  return nullptr;
}

void EndApp() {
  StopFramePacing();
  if (AppWindow* window = g_window) {
    window->RestoreDisplayMode();
    DeleteObject(window);  // runs WM_DESTROY, and so ShutdownApp, if the window still exists
    g_window = nullptr;
  }
  platform::Quit();
}

// Each object goes into its global before its own initialisation runs; the
// first failure returns 1 and leaves what was done.
int InitializeApp() {
  const VenueProfile& profile = ActiveProfile();
  g_glDevice = NewObject<GLDevice>();
  if (!g_glDevice) return 1;
  if (g_glDevice->Initialize(kWindowWidth, kWindowHeight, kBitsPerPixel, kFieldOfView,
                             profile.zNear, profile.zFar) != 0)
    return 1;
  g_scene = NewObject<Scene>();
  if (!g_scene) return 1;
  if (g_scene->Initialize() != 0) return 1;
  g_soundDevice = NewObject<SoundDevice>();
  if (!g_soundDevice) return 1;
  if (g_soundDevice->Initialize() != 0) return 1;
  Venue* venue = NewObject<Venue>();
  g_venue = venue;
  if (!venue) return 1;
  if (venue->Load() != 0) return 1;  // the whole venue, before any frame
  if (g_window && g_window->GetHandle()) g_window->ApplyCursorSetting();
  return 0;
}

int StartFrameTimer() {
  // Created signalled, so the pacing thread's first wait returns at once.
  platform::Event* event = platform::CreateEvent("AnimateEvent", true);
  g_animateEvent.store(event);
  if (!event) return 1;
  g_pacingThread = platform::StartThread(&PacingThreadProc, nullptr);
  if (!g_pacingThread) return 1;
  g_timerId = platform::SetTimer(kFramePeriodMs, &OnTimerTick, 0);
  return g_timerId == 0 ? 1 : 0;
}

void OnTimerTick(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
  if (platform::Event* event = g_animateEvent.load()) platform::SetEvent(event);
}

// Raises g_frameDue on the first successful wait, then keeps waiting until
// shutdown asks it to stop or the window stops being the active application;
// it is never started again.
int PacingThreadProc(void*) {
  g_threadRunning.store(1);
  if (g_animateEvent.load()) {
    for (;;) {
      if (!g_venue) break;
      AppWindow* window = g_window;
      if (!window || window->IsActive() != 1) break;
      const platform::WaitResult result =
          platform::WaitForEvent(g_animateEvent.load(), kPacingWaitMs);
      if (result == platform::WaitResult::kSignalled && g_venue) g_frameDue.store(1);
      if (g_stopRequested.load() == 1) break;
      platform::Event* event = g_animateEvent.load();
      if (!event) break;
      platform::ResetEvent(event);
      if (!g_animateEvent.load()) break;
    }
  }
  g_threadRunning.store(0);
  return 1;
}

// A busy poll: it never blocks. Once g_frameDue is up, every pass that finds
// no message draws a frame, whether or not the window is active.
void RunFrameLoop() {
  while (RunFramePass() != FramePass::kQuit) {
  }
}

FramePass RunFramePass() {
  if (g_quit) return FramePass::kQuit;
  platform::Message message;
  if (platform::PeekMessage(message)) {
    if (message.message == platform::WM_QUIT) {
      g_quit = 1;
      return FramePass::kQuit;
    }
    platform::DispatchMessage(message);
    return g_quit ? FramePass::kQuit : FramePass::kMessage;
  }
  if (g_frameDue.load() != 1) return FramePass::kIdle;
  if (!g_glDevice || !g_scene || !g_window) {
    g_quit = 1;
    return FramePass::kQuit;
  }
  if (g_window->IsActive() == 1 && !g_venue) {
    g_quit = 1;
    return FramePass::kQuit;
  }
  if (RenderFrame() != 0) {
    g_quit = 1;
    return FramePass::kQuit;
  }
  return g_quit ? FramePass::kQuit : FramePass::kFrame;
}

int RenderFrame() {
  DrawFrame();
  if (g_glDevice) g_glDevice->Swap();
  return 0;
}

int DrawFrame() {
  if (g_glDevice) g_glDevice->Clear();
  if (Scene* scene = g_scene) {
    scene->Update();
    scene->Draw();  // also keeps the frame rate in the window title
  }
  return 0;
}

// Runs inside WM_DESTROY on the main thread. Releases in the reverse of the
// creation order; the GL device goes after the scene, which still deletes its
// textures with the context current.
int ShutdownApp() {
  StopFramePacing();
  if (Venue* venue = g_venue) {
    venue->Release();
    g_venue = nullptr;
    DeleteObject(venue);
  }
  if (g_soundDevice) {
    g_soundDevice->Release();
    DeleteObject(g_soundDevice);
    g_soundDevice = nullptr;
  }
  if (g_scene) {
    DeleteObject(g_scene);
    g_scene = nullptr;
  }
  if (g_glDevice) {
    g_glDevice->Release();
    DeleteObject(g_glDevice);
    g_glDevice = nullptr;
  }
  return 0;
}
