/*
 * Runs the engine for a tool: Start enters the data folder, sets the profile and starts the app,
 * and End or the destructor shuts it down.
 */
#include "tools/common/engine_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/app_main.h"

EngineSession::~EngineSession() {
  End();
}

void EngineSession::End() {
  if (started_) EndApp();
  started_ = false;
}

void EngineSession::UseOffscreenDrivers(bool keepChosen) {
  setenv("SDL_VIDEODRIVER", "offscreen", keepChosen ? 0 : 1);
  setenv("SDL_AUDIODRIVER", "dummy", keepChosen ? 0 : 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

bool EngineSession::Start(const VenueProfile& profile, const std::string& dataDir,
                          std::string& error) {
  profile_ = profile;
  if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
    error = "cannot enter " + dataDir + ": " + std::strerror(errno);
    return false;
  }
  SetActiveProfile(profile_);
  // Set before StartApp so that End also cleans up after a start-up that failed partway.
  started_ = true;
  if (const char* problem = StartApp()) {
    error = std::string("start-up failed: ") + problem;
    return false;
  }
  return true;
}
