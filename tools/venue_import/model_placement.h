// Where an imported model stands in the venue: sized, turned about the up
// axis and moved, in that order, all about the model's own origin; or, on
// the floor, moved in x and z and lifted or lowered until its lowest point
// is at the floor's height. Applied to the model as read (y up, the scene's
// world coordinates).
#pragma once

#include <string>

#include "render/vector_math.h"
#include "tools/venue_import/imported_model.h"

// The height of the floor in both sample venues: the hockey ice and the
// basketball court lie at y = 0.
constexpr float kVenueFloorHeight = 0;

struct ModelPlacement {
  float fit = 0;          // > 0: scale so that the bounding box's largest side is this long
  float turnDegrees = 0;  // about +y, counter-clockwise seen from above
  Vec3 at{0, 0, 0};       // where the model's origin goes (its y unused on the floor)
  bool onFloor = false;   // lowest point at kVenueFloorHeight
};

// The box around every vertex of the model (empty: no vertex).
struct ModelBounds {
  bool empty = true;
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
};
ModelBounds BoundsOf(const ImportedModel& model);

// False with the reason when --fit meets a model of no size.
bool PlaceModel(ImportedModel& model, const ModelPlacement& placement, std::string& error);

// One line for the modder: the model's size and where it lies, its lowest
// point against the floor, and what stands it there when it is not.
std::string PlacementText(const ModelBounds& bounds);
