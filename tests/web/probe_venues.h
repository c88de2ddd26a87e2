// Small venues of one rule each, for drawing with the desktop and as a page
// (web_page_e2e's ProbeVenues): every object kind, every primitive a kind
// sends by glBegin and by glDrawArrays, the texture environments and the two
// units, empty and present slots, and both programs. Each is the first scene
// file of its program's load list (with its images where the rule needs
// them), seen from the program's start camera.
#pragma once

#include <string>
#include <vector>

struct ProbeVenue {
  std::string name;   // file-name friendly
  std::string venue;  // "hockey" or "basketball"
  std::string rule;   // what it shows, for the failure message
};

const std::vector<ProbeVenue>& ProbeVenues();

// Writes the probe's venue folder (Hockey/ or BasketBall/ inside `folder`).
// False when a file cannot be written.
bool WriteProbeVenue(const ProbeVenue& probe, const std::string& folder);
