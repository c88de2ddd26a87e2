#include "app/app_main.h"
#include "app/platform_web.h"

namespace {

// One browser frame: every message that came in since the last one, then a
// frame, through the same passes as the desktop's busy loop. At the end the
// same shutdown as there, and the exit code on the page.
void BrowserFrame() {
  for (;;) {
    switch (RunFramePass()) {
      case FramePass::kMessage: continue;
      case FramePass::kQuit:
        EndApp();
        platform::EndBrowserFrames(1);
        return;
      case FramePass::kFrame:
      case FramePass::kIdle: return;
    }
  }
}

}  // namespace

// The browser paces the frames: there is no timer, no "AnimateEvent" and no
// pacing thread, and a frame is due from the first one on.
int RunProgram(const VenueProfile& profile) {
  if (!StartProgram(profile)) {
    platform::EndBrowserFrames(0);
    return 0;
  }
  g_frameDue.store(1);
  platform::RunBrowserFrames(&BrowserFrame);
  return 1;
}
