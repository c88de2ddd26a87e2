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
  std::string foundAt;             // when missing: a file of that name elsewhere in the venue
  std::string format;              // "" for a Targa, else what its first bytes say ("PNG")
  std::string absence;             // why missing: "missing", "is not a regular file", ...
  bool refused = false;            // the loader will not load it
  uint32_t width = 0, height = 0;  // from the header
  uint32_t depth = 0;
  std::vector<std::string> problems;  // why it is refused or will look wrong
  std::vector<std::string> notes;     // harmless oddities
};

// An object whose faces use their texture slots as stored (absolute slots
// of the whole table, see TextureSlotRuleOf), with the slots they name.
struct AsStoredObject {
  std::string text;            // "OctreeMesh \"Bowl\""
  std::vector<int32_t> slots;  // sorted, each once, empty ones (< 0) left out
};

struct SceneFileReport {
  std::string listed;
  std::string resolved;
  bool missing = false;
  std::string foundAt;  // when missing: a file of that name elsewhere in the venue
  bool damaged = false;
  int status = 0;  // the loader's status
  std::string problem;
  std::vector<std::string> objects;  // "Kind \"name\"" in load order
  uint32_t sectionTextures = 0, lights = 0, cameras = 0;
  int textureBase = 0;
  int slotsTaken = 0;  // the file's own textures plus the group's images that load
  // Own textures whose slots lie past the table's end: never created.
  int ownPastTable = 0;
  std::string OwnPastTableText() const;  // the problem they make, "" when none
  std::vector<AsStoredObject> asStored;
  // Faces that use slots as stored and now show other images than they were
  // made for, one line per object.
  std::vector<std::string> slotProblems;
  std::vector<ImageReport> images;
  // The scene file and every image of its group missing (an image another
  // group lists too does not count): a venue made of some of the files only.
  // Named once, not a failure.
  bool Absent() const;
  bool absent = false;  // set by VenueChecker::Check
};

struct VenueReport {
  std::vector<SceneFileReport> files;
  // Something is there, and nothing present is missing, damaged, refused or
  // shifted; absent groups do not count.
  bool AllLoad() const;
  bool NothingThere() const;  // every group absent
};

class VenueChecker {
 public:
  // `sampleSlots`, when given, holds the slots each file of the load list
  // takes in the sample layout (its own textures plus its group's images):
  // the layout the faces that use slots as stored were made for. Without it
  // only a face whose slot falls outside its own file's textures is reported.
  static VenueReport Check(const VenueProfile& profile,
                           const std::vector<int>* sampleSlots = nullptr);
  // The load list alone: files, images and their slots.
  static std::string ListText(const VenueProfile& profile);
  // The full report, one line per file and image.
  static std::string ReportText(const VenueReport& report);
  // One line per problem the report shows: each missing or damaged file,
  // each shift of the slots used as stored, each image that is refused or
  // will not show as made (none: everything loads and shows as made).
  static std::vector<std::string> Failures(const VenueReport& report);
};
