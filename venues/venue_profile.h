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

// Each profile is filled field by field, by name (venues/*_profile.cpp).
struct VenueProfile {
  const char* name = "";          // "hockey" or "basketball"
  float zNear = 0;                // near clip distance
  float zFar = 0;                 // far clip distance
  int leadingGroupSize = 0;       // objects (the first slots) drawn before the rest
  unsigned leadingDepthFunc = 0;  // set before the leading group; 0 = leave as is
  unsigned restDepthFunc = 0;     // set between the leading group and the rest
  Vec3 startEye;                  // the start camera's eye,
  Vec3 startTarget;               // the point it looks at
  Vec3 startUp;                   // and its up direction
  int targaClamp = 0;             // the venue's Targa images: 1 clamped to the edge, 0 repeated
  bool polygonBindsEmptySlot = false;  // a polygon face whose slot is empty binds -1
  std::vector<VenueGroup> loadList;    // the scene files in load order, each with its images
};

const VenueProfile& HockeyProfile();
const VenueProfile& BasketballProfile();

// The profile whose name is `name` ("hockey" or "basketball"), or null.
const VenueProfile* ProfileNamed(const std::string& name);

// The profile of the running program; hockey until set.
const VenueProfile& ActiveProfile();
void SetActiveProfile(const VenueProfile& profile);
