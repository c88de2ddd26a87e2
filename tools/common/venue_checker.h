// Walks a program's load list in the current folder as the program does and
// says, file by file, what it will load and what will not show as expected.
// Scene files are loaded into a scene of their own with the engine's loader
// (so a GL context must be current; the GL state the loaders set is put
// back), images are decoded with the engine's Targa decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "venues/venue_profile.h"

struct ImageReport {
  std::string listed;    // the name as the load list gives it
  std::string resolved;  // the file it resolved to ("" when missing)
  int relativeSlot = 0;  // slot within the file's numbering
  int slot = 0;          // absolute slot when every file before it loads
  bool missing = false;
  std::string absence;             // why missing: "missing", "is not a regular file", ...
  bool refused = false;            // the loader will not load it
  uint32_t width = 0, height = 0;  // from the header
  uint32_t depth = 0;
  std::vector<std::string> problems;  // why it is refused or will look wrong
  std::vector<std::string> notes;     // harmless oddities
};

struct SceneFileReport {
  std::string listed;
  std::string resolved;
  bool missing = false;
  bool damaged = false;
  int status = 0;  // the loader's status
  std::string problem;
  std::vector<std::string> objects;  // "Kind \"name\"" in load order
  uint32_t sectionTextures = 0, lights = 0, cameras = 0;
  int textureBase = 0;
  std::vector<ImageReport> images;
};

struct VenueReport {
  std::vector<SceneFileReport> files;
  bool AllLoad() const;  // nothing missing, damaged or refused
};

class VenueChecker {
 public:
  static VenueReport Check(const VenueProfile& profile);
  // The load list alone: files, images and their slots.
  static std::string ListText(const VenueProfile& profile);
  // The full report, one line per file and image.
  static std::string ReportText(const VenueReport& report);
  // One line per missing or damaged file and refused image ("" when none).
  static std::vector<std::string> Failures(const VenueReport& report);
};
