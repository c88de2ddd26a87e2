// Where an imported model stands in the venue: sized, turned about the up
// axis and moved, in that order, all about the model's own origin. Applied
// to the model as read (y up, the scene's world coordinates).
#pragma once

#include "render/vector_math.h"
#include "tools/venue_import/imported_model.h"

struct ModelPlacement {
  float fit = 0;          // > 0: scale so that the bounding box's largest side is this long
  float turnDegrees = 0;  // about +y, counter-clockwise seen from above
  Vec3 at{0, 0, 0};       // where the model's origin goes
};

// False with the reason when --fit meets a model of no size.
bool PlaceModel(ImportedModel& model, const ModelPlacement& placement, std::string& error);
