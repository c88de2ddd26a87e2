// The exporters' path after the engine's loader: a scene file loaded into a
// scene on a real GL context (as scene_export loads one), then
// VenueExport::Write: the gatherer of what each kind draws, the textures
// read back from GL, the glTF writer and the pass that adds the extras,
// into a .glb written as a change of a folder of its own. What must hold
// whatever the bytes: the export names why it failed, or leaves a file that
// begins with the glTF binary header and whose length is the one the
// header gives, and nothing else in the folder.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/status.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "tools/common/venue_export.h"
#include "venues/venue_profile.h"

namespace {

uint32_t U32At(const std::vector<char>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

}  // namespace

void ExportTarget(const uint8_t* data, std::size_t size) {
  FuzzInitialize();
  const VenueProfile& profile = size % 2 ? BasketballProfile() : HockeyProfile();
  SetActiveProfile(profile);
  Scene* scene = new Scene();
  g_scene = scene;
  FUZZ_CHECK(scene->Initialize() == kOk);
  scene->LoadSceneBytes("fuzz.ml", data, size);
  const Vec3 eye = scene->cameras[0] ? scene->cameras[0]->eye : profile.startEye;
  const std::vector<std::string> fileOfSlot(scene->objectCount, "fuzz.ml");
  const std::string path = FuzzFolder() + "/fuzz.glb";
  std::filesystem::remove(path);
  std::vector<std::string> notes;
  std::string error;
  if (VenueExport::Write(*scene, eye, fileOfSlot, profile, "fuzz", path, notes, error)) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> glb{std::istreambuf_iterator<char>(in), {}};
    FUZZ_CHECK(glb.size() >= 12 && std::memcmp(glb.data(), "glTF", 4) == 0);
    FUZZ_CHECK(U32At(glb, 8) == glb.size());
  } else {
    FUZZ_CHECK(!error.empty());
  }
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder())) {
    (void)entry;
    ++entries;
  }
  FUZZ_CHECK(entries <= 1);
  while (glGetError() != GL_NO_ERROR) {
  }
  delete scene;
  g_scene = nullptr;
}
