#include "tools/common/venue_export.h"

#include <set>

#include "objects/light.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "tools/common/gltf_export.h"

bool VenueExport::Write(const Scene& scene, const Vec3& eye,
                        const std::vector<std::string>& fileOfSlot, const std::string& name,
                        const std::string& path, std::vector<std::string>& notes,
                        std::string& error) {
  ExportScene out;
  out.name = name;
  std::set<int32_t> slots;
  for (DrawnObject& o : DrawnScene::Collect(scene, eye)) {
    if (!o.skipped.empty()) {
      notes.push_back("object " + std::to_string(o.slot) + " \"" + o.name + "\" (" +
                      KindName(o.kindCode) + "): " + o.skipped);
      continue;
    }
    if (o.slot < fileOfSlot.size()) o.file = fileOfSlot[o.slot];
    for (const DrawnTriangle& t : o.triangles) slots.insert(t.textureSlot);
    out.objects.push_back(std::move(o));
  }
  for (int32_t slot : slots) {
    SlotTexture t;
    if (SceneTextures::Read(scene, slot, t)) out.textures.push_back(std::move(t));
  }
  for (uint32_t i = 0; i < scene.lightCount && i < static_cast<uint32_t>(Scene::kLightSlots); ++i)
    if (const SceneObject* light = scene.lights[i]) {
      ExportPoint p;
      p.name = light->name;
      light->GetPosition(p.position);
      out.lights.push_back(p);
    }
  for (uint32_t i = 0; i < static_cast<uint32_t>(Scene::kCameraSlots); ++i)
    if (const Camera* camera = scene.cameras[i]) {
      ExportCamera c;
      c.name = "camera " + std::to_string(i);
      c.eye = camera->eye;
      c.target = camera->target;
      c.up = camera->up;
      out.cameras.push_back(c);
    }
  return GltfExport::Write(out, path, error);
}
