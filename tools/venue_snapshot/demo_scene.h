// The demo scene of venue_snapshot: Demo/demo.ml, written by venue_builder
// with the object kinds the two venues leave idle (layout and operation
// arguments in tools/common/demo_venue.h), drawn after the operations
// that no program calls have been run on them.
//
// The scene is built to be depth-tested throughout, so it is drawn under the
// basketball profile's constants (no leading group painted without the depth
// test, as the hockey profile paints its first 24 objects), with the demo
// camera as the start camera. The file is loaded alone, so its embedded
// textures take the slots from 0 that the arguments name.
//
// PrepareDemoScene, on the loaded objects:
//   WaveSurface  Configure with the lake's origin, grid, texture and repeat
//   HeightField  LoadHeightMap with Demo/terrain.raw and the terrain's grid,
//                textures and scales
//   any object with keyframes  StartAnimation, so it plays from the first frame
#pragma once

#include <string>

#include "venues/venue_profile.h"

class Scene;

const VenueProfile& DemoProfile();

// True when every wave surface and height field was set up; otherwise false
// with the first problem.
bool PrepareDemoScene(Scene& scene, std::string& problem);
