// The engine started the way a program starts it (window, GL device, scene,
// sound device, venue load, start camera) on an offscreen window, for the
// tools that need what the loaders made: GL textures, loaded objects.
#pragma once

#include <string>

#include "tools/common/headless_gl.h"
#include "venues/venue_profile.h"

class EngineSession {
 public:
  EngineSession() = default;
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Enters `dataDir` and starts the engine with `profile` (copied, so the
  // caller's value may go) on headless_gl's offscreen drivers, chosen as
  // `drivers` says; nothing else of SDL may have run before. False with the
  // reason when the folder cannot be entered or start-up fails.
  bool Start(const VenueProfile& profile, const std::string& dataDir, std::string& error,
             headless_gl::Drivers drivers = headless_gl::Drivers::kOffscreen);

  // Shuts the engine down now rather than when the session goes.
  void End();

  const VenueProfile& profile() const { return profile_; }

 private:
  bool started_ = false;
  VenueProfile profile_{};
};
