// The demo scene of venue_snapshot: one scene file with the object kinds the
// two venues leave idle, drawn under the hockey profile's constants after the
// operations that no program calls have been run on them.
//
// What a demo folder holds, relative to the data folder:
//   Demo\demo.ml                the scene file, loaded like a venue's first group
//   Demo\Graphics\Water.tga     the wave surfaces' texture
//   Demo\Graphics\Ground.tga    the height fields' base texture (unit 0)
//   Demo\Graphics\Detail.tga    the height fields' detail texture (unit 1)
//   Demo\Graphics\Banner.tga    free for the other objects
//   Demo\Terrain.raw            the height map of every height field
// The four images are that group's Targa list, in this order; they take the
// slots after the scene file's own textures.
//
// What PrepareDemoScene does to the loaded objects, from their own records:
//   WaveSurface  Configure(boundsMin, 16, 16, slot of Water.tga, 1, 0.0008):
//                the whole 16 x 16 wave field, one height per vertex
//   HeightField  LoadHeightMap(Terrain.raw, boundsMin, nx, nz, slots of
//                Ground.tga and Detail.tga, 1, 8, 1) with nx and nz the
//                bounds' extent in x and z, truncated (at most 256 each)
// Texture repeats stay at 1: the hockey profile clamps its images.
//   any object with keyframes  StartAnimation, so it plays from the first frame
// The start camera looks towards -z and down, the side on which both the wave
// surface and the height field draw the part of their grids near the eye.
#pragma once

#include <string>

#include "venues/venue_profile.h"

class Scene;

const VenueProfile& DemoProfile();

// True when every wave surface and height field was set up; otherwise false
// with the first problem.
bool PrepareDemoScene(Scene& scene, std::string& problem);

// Names used by the demo, as the load list spells them.
constexpr const char* kDemoSceneFile = "Demo\\demo.ml";
constexpr const char* kDemoWaterImage = "Demo\\Graphics\\Water.tga";
constexpr const char* kDemoGroundImage = "Demo\\Graphics\\Ground.tga";
constexpr const char* kDemoDetailImage = "Demo\\Graphics\\Detail.tga";
constexpr const char* kDemoBannerImage = "Demo\\Graphics\\Banner.tga";
constexpr const char* kDemoHeightMap = "Demo\\Terrain.raw";
