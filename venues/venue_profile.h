// Everything that makes one program differ from the other, as data. The
// engine reads the active profile and never asks which program it is.
#pragma once

#include <string>
#include <vector>

#include "render/vector_math.h"

struct VenueGroup {
  const char* sceneFile;
  std::vector<const char*> targaFiles;
};

struct VenueProfile {
  const char* name;           // "hockey" or "basketball"
  float zNear, zFar;          // clip distances
  int leadingGroupSize;       // slots drawn first
  unsigned leadingDepthFunc;  // set before the leading group; 0 = leave as is
  unsigned restDepthFunc;     // set between the groups
  Vec3 startEye, startTarget, startUp;
  int targaClamp;              // clamp flag for the venue's Targa images
  bool polygonBindsEmptySlot;  // a polygon face whose slot is empty binds -1
  std::vector<VenueGroup> loadList;
};

const VenueProfile& HockeyProfile();
const VenueProfile& BasketballProfile();

// The profile whose name is `name` ("hockey" or "basketball"), or null.
const VenueProfile* ProfileNamed(const std::string& name);

// The profile of the running program; hockey until set.
const VenueProfile& ActiveProfile();
void SetActiveProfile(const VenueProfile& profile);
