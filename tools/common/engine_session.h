// The engine started the way a program starts it (window, GL device, scene,
// sound device, venue load, start camera) on an offscreen window, for the
// tools that need what the loaders made: GL textures, loaded objects.
#pragma once

#include <string>

#include "venues/venue_profile.h"

class EngineSession {
 public:
  EngineSession() = default;
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Sets the offscreen video and dummy sound drivers; call before Start, and
  // before anything else of SDL runs. With keepChosen, drivers the caller's
  // environment already names stay.
  static void UseOffscreenDrivers(bool keepChosen = false);

  // Enters `dataDir` and starts the engine with `profile` (copied, so the
  // caller's value may go). False with the reason when the folder cannot be
  // entered or start-up fails.
  bool Start(const VenueProfile& profile, const std::string& dataDir, std::string& error);

  // Shuts the engine down now rather than when the session goes.
  void End();

  const VenueProfile& profile() const { return profile_; }

 private:
  bool started_ = false;
  VenueProfile profile_{};
};
