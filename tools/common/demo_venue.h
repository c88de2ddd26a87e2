// The demo scene, Demo/demo.ml: the object kinds the two programs never show
// as they are, because their draw spoils the state of everything drawn after
// them or draws nothing until an operation is called that the programs never
// call. A snapshot tool loads the file alone into an empty scene (so its
// texture base is 0 and the slots below are absolute), calls the operations
// with the values below, and draws from the demo camera. Every object is
// meant to be depth-tested: render it under the basketball profile (no
// leading group painted without the depth test).
//
// Objects, in load order, and what their draw leaves for the next one:
//   0 VertexArrayMesh "Sign": two textures per batch; sets the cull face to
//     GL_FRONT and leaves texture unit 1 enabled. Everything after it is
//     therefore culled the other way, and the demo is wound for that: the
//     height field's and the wave surface's strips are counter-clockwise as
//     seen from their camera, and so are the sign's and the crate's faces.
//   1 HeightField "Terrain": grid from Demo/terrain.raw (LoadHeightMap);
//     leaves unit 1 enabled with the detail image in combine mode (scaled
//     by 2), which the mid-grey detail image keeps close to neutral.
//   2 WaveSurface "Lake": 16 x 16 cells of water (Configure); restores its
//     state, lighting stays off.
//   3 OutlinedMesh "Crate": a box on the shore drawn with its red bounds
//     outline; leaves the current colour red (the sign of the next frame
//     comes out red: draw one frame).
#pragma once

#include <string>

#include "render/vector_math.h"

namespace demo {

constexpr const char* kSceneFile = "Demo/demo.ml";
constexpr const char* kHeightMapFile = "Demo/terrain.raw";

// Embedded textures of demo.ml, in section order.
constexpr int kTerrainSlot = 0, kDetailSlot = 1, kWaterSlot = 2, kCrateSlot = 3, kSignSlot = 4,
              kLightSlot = 5;

// HeightField::LoadHeightMap arguments (object 1, "Terrain").
constexpr int kTerrainColumns = 128, kTerrainRows = 160;
inline Vec3 TerrainOrigin() {
  return Vec3(-64, 0, -120);
}
constexpr float kTerrainBaseRepeat = 8, kTerrainHeightDivisor = 8, kTerrainDetailRepeat = 32;

// WaveSurface::Configure arguments (object 2, "Lake").
inline Vec3 LakeOrigin() {
  return Vec3(-48, 3, -96);
}
constexpr int kLakeColumns = 16, kLakeRows = 16;
constexpr float kLakeTextureRepeat = 4, kLakeAmplitude = 0.0008f;

// The demo camera: the grid and the water are drawn on the eye's -z side.
inline Vec3 CameraEye() {
  return Vec3(0, 18, 30);
}
inline Vec3 CameraTarget() {
  return Vec3(0, 0, -20);
}

}  // namespace demo

class VenueTransaction;

// Adds the demo scene file and its height map under outDir to the change;
// false with a message when a file cannot be written.
bool AddDemo(const std::string& outDir, VenueTransaction& change, std::string& error);
