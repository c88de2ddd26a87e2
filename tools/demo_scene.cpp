/*
 * Builds the profile of the demo and readies its loaded objects for drawing. DemoProfile comes
 * first, since its load list brings in the scene file and the images; PrepareDemoScene then finds
 * those images by name in the scene's texture table and passes their slots to the wave surfaces
 * and height fields. Both use the same name constants, which is what ties the two steps together.
 */
#include "tools/demo_scene.h"

#include <cmath>
#include <cstring>

#include "objects/height_field.h"
#include "scene/data_path.h"
#include "scene/scene.h"
#include "scene/status.h"
#include "surfaces/wave_surface.h"

namespace {

constexpr int kWaveGrid = WaveSurface::kFieldSize;  // 16 x 16: one field height per vertex
constexpr float kWaveTextureRepeat = 1.0f;
constexpr float kWaveAmplitude = 0.0008f;
constexpr int kMaxHeightMapSide = 256;
constexpr float kGroundRepeat = 1.0f;
constexpr float kHeightDivisor = 8.0f;
constexpr float kDetailRepeat = 1.0f;

// Compares the whole name exactly, including case and backslashes, and returns the first match. An
// image that is not in the table gives -1, which PrepareDemoScene passes on unchanged.
int SlotOfImage(const Scene& scene, const char* name) {
  for (uint32_t i = 0; i < scene.textureCount && i < Scene::kTextureSlots; ++i)
    if (std::strcmp(scene.textures[i].fileName, name) == 0) return static_cast<int>(i);
  return -1;
}

// Truncates to whole units and caps the result: 12.7 gives 12, 0.4 gives 0 and 300 gives 256. The
// negated test also sends NaN to 0, and the cap is checked before the cast so that a huge extent
// never reaches int.
int Extent(float low, float high) {
  const float d = high - low;
  if (!(d >= 1.0f)) return 0;
  return d >= kMaxHeightMapSide ? kMaxHeightMapSide : static_cast<int>(d);
}

}  // namespace

const VenueProfile& DemoProfile() {
  // Built once, on the first call. Fields not set here keep the hockey profile's values.
  static const VenueProfile profile = [] {
    VenueProfile p = HockeyProfile();
    p.name = "demo";
    p.startEye = Vec3(0.0f, 60.0f, 40.0f);
    // Down and towards -z; the view vector (0, -0.625, -0.75) is exact in
    // binary, so key moves land on exact points.
    p.startTarget = Vec3(0.0f, 59.375f, 39.25f);
    p.loadList = {
        {kDemoSceneFile, {kDemoWaterImage, kDemoGroundImage, kDemoDetailImage, kDemoBannerImage}}};
    return p;
  }();
  return profile;
}

bool PrepareDemoScene(Scene& scene, std::string& problem) {
  const int water = SlotOfImage(scene, kDemoWaterImage);
  const int ground = SlotOfImage(scene, kDemoGroundImage);
  const int detail = SlotOfImage(scene, kDemoDetailImage);
  const std::string heightMap = ResolveDataPath(kDemoHeightMap);
  // Stops at the first object that cannot be set up; objects in lower slots are already configured
  // by then, and later ones are untouched.
  for (uint32_t i = 0; i < scene.objectCount && i < Scene::kObjectSlots; ++i) {
    SceneObject* object = scene.objects[i];
    if (!object) continue;
    if (auto* wave = dynamic_cast<WaveSurface*>(object)) {
      if (wave->Configure(wave->boundsMin, kWaveGrid, kWaveGrid, water, kWaveTextureRepeat,
                          kWaveAmplitude) != kOk) {
        problem = "wave surface in slot " + std::to_string(i) + " cannot be configured";
        return false;
      }
    } else if (auto* field = dynamic_cast<HeightField*>(object)) {
      const int nx = Extent(field->boundsMin.x, field->boundsMax.x);
      const int nz = Extent(field->boundsMin.z, field->boundsMax.z);
      const int status = field->LoadHeightMap(heightMap.c_str(), &field->boundsMin, nx, nz, ground,
                                              detail, kGroundRepeat, kHeightDivisor, kDetailRepeat);
      if (status != kOk) {
        // Only kFileRejected blames the height map; every other failure is reported as an
        // allocation problem.
        problem = "height field in slot " + std::to_string(i) + ": " +
                  (status == kFileRejected ? std::string(kDemoHeightMap) + " cannot be read"
                                           : std::string("grid cannot be allocated"));
        return false;
      }
    }
    if (object->GetFrameCount() > 0) object->StartAnimation();
  }
  return true;
}
