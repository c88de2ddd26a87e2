#include "tools/common/engine_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/app_main.h"

EngineSession::~EngineSession() {
  End();
}

void EngineSession::End() {
  if (started_) EndApp();
  started_ = false;
}

bool EngineSession::Start(const VenueProfile& profile, const std::string& dataDir,
                          std::string& error, headless_gl::Drivers drivers) {
  // The programs' own start-up needs a GL context and a sound device; here
  // neither a display nor sound hardware.
  headless_gl::UseOffscreenDrivers(drivers);
  profile_ = profile;
  if (!dataDir.empty() && chdir(dataDir.c_str()) != 0) {
    error = "cannot enter " + dataDir + ": " + std::strerror(errno);
    return false;
  }
  SetActiveProfile(profile_);
  started_ = true;
  if (const char* problem = StartApp()) {
    error = std::string("start-up failed: ") + problem;
    return false;
  }
  return true;
}
