#include "venues/venue.h"

#include "scene/scene.h"
#include "venues/venue_profile.h"

int Venue::Load() {
  Scene* scene = g_scene;
  if (!scene) return 0;
  const VenueProfile& profile = ActiveProfile();
  // A missing or rejected file is skipped; its images still take the slots
  // after whatever the scene file brought, one per image, in list order.
  for (const VenueGroup& group : profile.loadList) {
    scene->LoadSceneFile(group.sceneFile);
    for (const char* image : group.targaFiles)
      scene->LoadTargaTexture(image, profile.targaClamp, nullptr);
  }
  target = profile.startTarget;
  up = profile.startUp;
  // When the files brought cameras, the added one lands in a later slot and
  // the two commands below re-aim the file's camera in slot 0 instead.
  scene->AddCamera(profile.startEye, target, up);
  scene->SetCameraTarget(target);
  scene->SetCameraEye(profile.startEye);
  return 0;
}

int Venue::Release() {
  return 0;
}
