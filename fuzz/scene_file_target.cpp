// Scene files through Scene::LoadSceneBytes on a real GL context (llvmpipe on
// SDL's offscreen driver), the way a venue loads them, then one frame.
#include "app/platform.h"
#include "core/allocation.h"
#include "core/status.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "tools/common/headless_gl.h"
#include "venues/venue_profile.h"

namespace {

// What a load may allocate: a fixed allowance for the objects themselves
// plus a multiple of the file's bytes. Every array is sized by a count that
// was checked against the bytes left, so the arrays together never exceed
// the file; what comes on top is the objects' own size, at most a few times
// the smallest record that creates one.
constexpr unsigned long long kAllowanceBase = 64 * 1024;
constexpr unsigned long long kAllowancePerFileByte = 8;

platform::Window* g_fuzzWindow = nullptr;

void EnsureContext() {
  if (g_fuzzWindow) return;
  // The offscreen drivers, unless the caller chose others.
  g_fuzzWindow = headless_gl::OpenWindow("fuzz");
  FUZZ_CHECK(g_fuzzWindow != nullptr);
  // The fixed state and projection GLDevice::Initialize leaves for the frames.
  GLDevice().SetFixedState(800, 600, 45.0f, 1.0f, 4000.0f);
}

bool KnownStatus(int s) {
  return s == kOk || s == kFileRejected || s == kOutOfMemory;
}

}  // namespace

void FuzzInitialize() {
  EnsureContext();
}

void SceneFileTarget(const uint8_t* data, std::size_t size) {
  EnsureContext();
  // Both profiles draw differently; the input's length picks one, so the
  // same bytes always take the same path.
  SetActiveProfile(size % 2 ? BasketballProfile() : HockeyProfile());

  const long live = allocation::LiveBlocks();
  allocation::Disarm();
  Scene* scene = new Scene();
  g_scene = scene;
  FUZZ_CHECK(scene->Initialize() == kOk);
  const int first = scene->LoadSceneBytes("fuzz.ml", data, size);
  FUZZ_CHECK(KnownStatus(first));
  FUZZ_CHECK(allocation::BytesSinceArm() <= kAllowanceBase + kAllowancePerFileByte * size);
  FUZZ_CHECK(scene->objectCount < static_cast<uint32_t>(Scene::kObjectSlots));
  FUZZ_CHECK(scene->lightCount <= static_cast<uint32_t>(Scene::kLightSlots));
  FUZZ_CHECK(scene->cameraCount <= static_cast<uint32_t>(Scene::kCameraSlots));
  FUZZ_CHECK(scene->textureCount <= static_cast<uint32_t>(Scene::kTextureSlots));
  if (first == kOk) {
    // The same file again: its texture section is now known and skipped.
    const uint32_t textures = scene->textureCount;
    FUZZ_CHECK(KnownStatus(scene->LoadSceneBytes("fuzz.ml", data, size)));
    FUZZ_CHECK(scene->textureCount == textures);
  }

  // One frame from the file's first camera, or from a fixed one.
  if (!scene->cameras[0]) scene->AddCamera(Vec3(0, 10, -50), Vec3(0, 0, 0), Vec3(0, 1, 0));
  if (Camera* c = scene->cameras[0]) c->ApplyView();
  scene->UpdateFrustum();
  scene->Update();
  scene->Draw();
  while (glGetError() != GL_NO_ERROR) {
  }

  delete scene;
  g_scene = nullptr;
  FUZZ_CHECK(allocation::LiveBlocks() == live);
}
