/*
 * Derives the demo profile from the basketball one and sets up the objects that the demo's scene
 * file loads. The engine must have been started with DemoProfile first, because PrepareDemoScene
 * walks the slots that loading filled. It gives wave surfaces and height fields their grids,
 * stopping at the first failure.
 */
#include "tools/venue_snapshot/demo_scene.h"

#include "core/status.h"
#include "files/data_path.h"
#include "objects/height_field.h"
#include "scene/scene.h"
#include "surfaces/wave_surface.h"
#include "tools/common/demo_venue.h"

const VenueProfile& DemoProfile() {
  static const VenueProfile profile = [] {
    // Works on a copy, so fields not replaced below, such as the clip planes and depth functions,
    // keep the basketball values.
    VenueProfile p = BasketballProfile();
    p.name = "demo";
    p.startEye = demo::CameraEye();
    p.startTarget = demo::CameraTarget();
    p.loadList = {{demo::kSceneFile, {}}};
    return p;
  }();
  return profile;
}

bool PrepareDemoScene(Scene& scene, std::string& problem) {
  const std::string heightMap = ResolveDataPath(demo::kHeightMapFile);
  // The second bound keeps the index inside the slot table even when the count is larger.
  for (uint32_t i = 0; i < scene.objectCount && i < Scene::kObjectSlots; ++i) {
    SceneObject* object = scene.objects[i];
    if (!object) continue;
    const std::string where = " in slot " + std::to_string(i);
    if (auto* wave = KindCast<WaveSurface>(object)) {
      if (wave->Configure(demo::LakeOrigin(), demo::kLakeColumns, demo::kLakeRows, demo::kWaterSlot,
                          demo::kLakeTextureRepeat, demo::kLakeAmplitude) != kOk) {
        problem = "the wave surface" + where + " cannot be configured";
        return false;
      }
    } else if (auto* field = KindCast<HeightField>(object)) {
      const Vec3 origin = demo::TerrainOrigin();
      const int status = field->LoadHeightMap(
          heightMap.c_str(), &origin, demo::kTerrainColumns, demo::kTerrainRows, demo::kTerrainSlot,
          demo::kDetailSlot, demo::kTerrainBaseRepeat, demo::kTerrainHeightDivisor,
          demo::kTerrainDetailRepeat);
      if (status != kOk) {
        problem = "the height field" + where + ": " +
                  (status == kFileRejected ? std::string(demo::kHeightMapFile) + " cannot be read"
                                           : std::string("its grid cannot be allocated"));
        return false;
      }
    }
    // Stands outside the chain above, so a wave surface or height field with frames is started
    // too.
    if (object->GetFrameCount() > 0) object->StartAnimation();
  }
  return true;
}
