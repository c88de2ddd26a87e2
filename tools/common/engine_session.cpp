#include "tools/common/engine_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/app_main.h"
#include "files/data_path.h"
#include "io/folder.h"
#include "tools/common/venue_transaction.h"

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
  // Entered through its descriptor (a path of any length), after what a
  // tool left interrupted there is settled; the venue's files are then read
  // beneath it, never through a link that leads out of it.
  if (!dataDir.empty()) {
    io::Folder data;
    if (!data.Open(dataDir, error) || fchdir(data.fd()) != 0) {
      error = "cannot enter " + dataDir + ": " + (error.empty() ? std::strerror(errno) : error);
      return false;
    }
  }
  if (!SettleVenueFolders(".", error)) return false;
  ConfineDataFilesToWorkingFolder(true);
  SetActiveProfile(profile_);
  started_ = true;
  if (const char* problem = StartApp()) {
    error = std::string("start-up failed: ") + problem;
    return false;
  }
  return true;
}
