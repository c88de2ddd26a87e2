// venue_optimize's work: a venue folder loaded as its program loads it, the
// faces of its objects put in an order that needs fewer texture changes
// wherever the picture cannot change, and the scene files written back
// whole (through a VenueTransaction) with only those faces moved.
//
// Where the order may change is read from the engine's own draws
// (scene/drawn_scene.h), from the start view, along venue_bench's camera
// path, and from the start view with every octree leaf and fading object
// drawn: an object's faces are put in texture order only when every face it
// drew in all those frames was opaque (blending off) and depth-tested under
// a depth function that compares (not in the leading group, whose objects
// pass the test always and so paint in order). Only the kinds whose draws
// bind a texture per face and set nothing else face by face are rearranged:
// polygon meshes (one run for the whole object) and octree meshes (one run
// per leaf, leaves in their places). Within a run faces that tie in depth
// keep their order, and so do the first and the last face
// (tools/venue_optimize/face_order.h).
#pragma once

#include <string>
#include <vector>

#include "venues/venue_profile.h"

struct FrameCost {
  double textureChanges = 0, batches = 0;
};

struct OptimizeReport {
  // Per frame: the start view, and the mean along the camera path.
  FrameCost startBefore, startAfter, pathBefore, pathAfter;
  int pathFrames = 0;
  std::vector<std::string> changed;  // what was done, object by object
  std::vector<std::string> kept;     // objects left as they are, and why
  std::vector<std::string> files;    // the scene files written
  std::string unchanged;             // why nothing was written, when nothing was
};

struct OptimizeOptions {
  bool write = true;  // false: measure and report only
};

// Optimises the venue of `profile` in `dataDir`. False with the reason when
// the venue cannot be started or read, or the change cannot be written
// (then no file has changed).
bool OptimizeVenue(const VenueProfile& profile, const std::string& dataDir,
                   const OptimizeOptions& options, OptimizeReport& report, std::string& error);
