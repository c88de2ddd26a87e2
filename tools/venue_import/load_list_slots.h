// The texture slots a venue's load list takes as its files are on disk,
// read without GL: each scene file's own textures (those its section holds
// whole) and which images of each group are Targa files the loader takes.
// An import into one file of the list checks against it that nothing it
// writes, and nothing of the files after it, falls past the texture table's
// last slot (PlaceGroups in tools/common/texture_slots.h).
#pragma once

#include <string>
#include <vector>

#include "venues/venue_profile.h"

struct LoadListOnDisk {
  std::vector<int> own;                          // per group
  std::vector<std::vector<std::string>> images;  // per group, per listed image: its path
  std::vector<std::vector<bool>> readable;       // per group, per listed image
};

// The load list of `profile` in the folder `root`.
LoadListOnDisk ReadLoadListSlots(const VenueProfile& profile, const std::string& root);

// Group `index` written anew with `own` textures of its own and the images
// at the paths `written` (as ResolveDataPath gives them): "" when every
// texture of that group gets a slot in the table and the groups after it
// keep every one they had; otherwise what would fall past the table's end,
// with the counts, and how many textures of its own the file could have.
std::string SlotsPastTheTable(const VenueProfile& profile, size_t index, const LoadListOnDisk& disk,
                              int own, const std::vector<std::string>& written);
