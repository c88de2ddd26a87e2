#include "scene/scene.h"

#include <cstdio>

#include "app/app_window.h"
#include "app/platform.h"
#include "core/allocation.h"
#include "core/status.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "render/gl_api.h"
#include "render/gl_sink.h"
#include "venues/venue_profile.h"

Scene* g_scene = nullptr;

Scene::Scene() : clock(&platform::Milliseconds) {}

// Walks whole tables instead of trusting the counts, because AddCamera fills slots without raising
// cameraCount. Deleting the texture names needs the GL context to be still current.
Scene::~Scene() {
  DeleteObject(frustum);
  frustum = nullptr;
  for (auto& c : cameras) {
    DeleteObject(c);
    c = nullptr;
  }
  cameraCount = 0;
  for (auto& o : objects) {
    DeleteObject(o);
    o = nullptr;
  }
  objectCount = 0;
  for (auto& l : lights) {
    DeleteObject(l);
    l = nullptr;
  }
  lightCount = 0;
  for (auto& t : textures)
    if (t.glName != kNoTexture) {
      glDeleteTextures(1, &t.glName);
      t.glName = kNoTexture;
    }
}

int Scene::Initialize() {
  frustum = NewObject<Frustum>();
  if (!frustum) return kOutOfMemory;
  UpdateFrustum();
  return kOk;
}

int Scene::UpdateFrustum() {
  if (frustum) frustum->Extract();
  return 0;
}

// Counts beyond the tables (a damaged file cannot raise them, but a caller
// could) never index past the slots.
static uint32_t Visited(uint32_t count, int slots) {
  // With 1024 slots, a count of 1030 gives 1024 and a count of 5 stays 5.
  return count < static_cast<uint32_t>(slots) ? count : static_cast<uint32_t>(slots);
}

int Scene::Update() {
  const uint32_t nl = Visited(lightCount, kLightSlots), no = Visited(objectCount, kObjectSlots);
  // Without a frustum (Initialize not run) there is nothing to cull against.
  if (frustum) {
    for (uint32_t i = 0; i < nl; ++i)
      if (lights[i]) lights[i]->Cull(*frustum);
    for (uint32_t i = 0; i < no; ++i)
      if (objects[i]) objects[i]->Cull(*frustum);
  }
  // Updates start only after every cull is done, and they run even without a frustum.
  for (uint32_t i = 0; i < nl; ++i)
    if (lights[i]) lights[i]->Update();
  for (uint32_t i = 0; i < no; ++i)
    if (objects[i]) objects[i]->Update();
  return 0;
}

Scene::DrawOrder Scene::Order() const {
  const VenueProfile& profile = ActiveProfile();
  return DrawOrder{static_cast<uint32_t>(profile.leadingGroupSize),
                   Visited(objectCount, kObjectSlots), profile.leadingDepthFunc,
                   profile.restDepthFunc};
}

int Scene::Draw() {
  const Camera& view = View();
  GlSink gl;
  DrawObjects(gl, [&view](uint32_t, SceneObject& object, bool) { object.Draw(view); });
  CountFrame();
  return 0;
}

// The title shows the frames drawn since the last update, the triggering one
// included, once a little more than a second has passed. Elapsed time is taken
// in unsigned milliseconds, so it stays right across the clock's wrap.
int Scene::CountFrame() {
  const uint32_t now = clock();
  framesCounted += 1;
  // The first frame sets the title at once. Across the wrap, a last time of 0xFFFFFF00 and a now
  // of 0x300 differ by 0x400, or 1024 ms, which is enough to update.
  if (!titleShown || now - lastTitleTime > 1000u) {
    titleShown = true;
    lastTitleTime = now;
    std::snprintf(title, sizeof title, "Frame Per Second: %d", static_cast<int>(framesCounted));
    if (g_window) g_window->SetTitle(title);
    framesCounted = 0;
  }
  return 0;
}

const Camera& Scene::View() const {
  static const Camera kDefaultView;  // stands in while the current slot is empty
  const Camera* camera = Current();
  return camera ? *camera : kDefaultView;
}

// Null for an index out of range as well as for an empty slot; the camera commands rely on this to
// do nothing.
Camera* Scene::Current() const {
  if (currentCamera < 0 || currentCamera >= kCameraSlots) return nullptr;
  return cameras[currentCamera];
}

// Returns the index of the first empty slot, now filled, or kOutOfMemory or kNoSlot. The current
// camera and the view stay as they were.
int Scene::AddCamera(const Vec3& eye, const Vec3& target, const Vec3& up) {
  for (int i = 0; i < kCameraSlots; ++i) {
    if (cameras[i]) continue;
    Camera* c = NewObject<Camera>();
    if (!c) return kOutOfMemory;
    c->SetEye(eye);
    c->SetTarget(target);
    c->SetUp(up);
    cameras[i] = c;
    return i;
  }
  return kNoSlot;
}

int Scene::RotateCamera(float angle, float x, float y, float z) {
  if (Camera* c = Current()) {
    c->Rotate(angle, x, y, z);
    c->ApplyView();
    // Comes after ApplyView: Extract is given no camera, so the new view must already be in place.
    UpdateFrustum();
  }
  return 0;
}

int Scene::MoveCamera(float distance, int vertical) {
  if (Camera* c = Current()) {
    c->Move(distance, vertical);
    c->ApplyView();
    UpdateFrustum();
  }
  return 0;
}

int Scene::SetCameraEye(const Vec3& v) {
  if (Camera* c = Current()) {
    c->SetEye(v);
    c->ApplyView();
    UpdateFrustum();
  }
  return 0;
}

int Scene::SetCameraTarget(const Vec3& v) {
  if (Camera* c = Current()) {
    c->SetTarget(v);
    c->ApplyView();
    UpdateFrustum();
  }
  return 0;
}
