#include "tools/common/venue_export.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <typeinfo>

#include "objects/camera_backdrop.h"
#include "objects/light.h"
#include "objects/mesh_object.h"
#include "objects/point_list_set.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "tools/common/gltf_export.h"
#include "venues/venue_profile.h"

namespace {

std::string Numbers(std::initializer_list<float> values) {
  std::string out;
  char number[32];
  for (float v : values) {
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v));
    out += (out.empty() ? "" : " ") + std::string(number);
  }
  return out;
}

const char* SlotRuleText(uint32_t code) {
  switch (TextureSlotRuleOf(code)) {
    case TextureSlotRule::kAddsTextureBase: return "adds the texture base";
    case TextureSlotRule::kAsStored: return "as stored";
    default: return "none";
  }
}

// The engine's fields of one object that glTF has no place for, as the
// node's extras (flat keys, which Blender keeps as custom properties).
std::string ObjectExtras(const SceneObject& object, const DrawnObject& drawn,
                         const VenueProfile& profile, const Vec3& eye) {
  nlohmann::json x;
  const uint32_t code = drawn.kindCode;
  x["vantor_kind"] = KindName(code) ? KindName(code) : "?";
  x["vantor_code"] = code;
  x["vantor_scene_file"] = drawn.file;
  int group = -1;
  for (size_t g = 0; g < profile.loadList.size(); ++g)
    if (drawn.file == profile.loadList[g].sceneFile) group = static_cast<int>(g);
  x["vantor_group"] = group;
  x["vantor_object_slot"] = drawn.slot;
  x["vantor_leading_group"] = static_cast<int>(drawn.slot) < profile.leadingGroupSize;
  x["vantor_slots"] = SlotRuleText(code);
  x["vantor_lit"] = drawn.lit;
  x["vantor_fade"] = code == 1 || code == 6;
  x["vantor_outline"] = code == 0 || object.showBounds == 1;
  x["vantor_backdrop"] = code == 2 || code == 3;
  x["vantor_translucent"] = code == 2;
  bool twoSided = false;
  for (const DrawnTriangle& t : drawn.triangles) twoSided = twoSided || t.twoSided;
  x["vantor_two_sided"] = twoSided;
  Vec3 p = object.position;
  Quat q = object.rotation;
  if (const CameraBackdrop* backdrop = CameraBackdropOf(object)) backdrop->CurrentPose(p, q);
  x["vantor_position"] = Numbers({p.x, p.y, p.z});
  x["vantor_rotation"] = Numbers({q.x, q.y, q.z, q.w});
  if (code == 2 || code == 3) x["vantor_eye"] = Numbers({eye.x, eye.y, eye.z});
  if (const auto* points = KindCast<PointListSet>(&object)) {
    std::string counts, all;
    for (uint32_t l = 0;
         l < points->listCount && l < static_cast<uint32_t>(PointListSet::kMaxLists); ++l) {
      counts += (l ? " " : "") + std::to_string(points->pointCounts[l]);
      for (uint32_t k = 0; k < points->pointCounts[l]; ++k) {
        const Vec3& v = points->pointLists[l][k];
        all += (all.empty() ? "" : " ") + Numbers({v.x, v.y, v.z});
      }
    }
    x["vantor_point_counts"] = counts;
    x["vantor_points"] = all;
  }
  return x.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool VenueExport::Write(const Scene& scene, const Vec3& eye,
                        const std::vector<std::string>& fileOfSlot, const VenueProfile& profile,
                        const std::string& name, const std::string& path,
                        std::vector<std::string>& notes, std::string& error) {
  ExportScene out;
  out.name = name;
  std::set<int32_t> slots;
  for (DrawnObject& o : DrawnScene::Collect(scene, eye)) {
    if (o.slot < fileOfSlot.size()) o.file = fileOfSlot[o.slot];
    const SceneObject& object = *scene.objects[o.slot];
    if (o.kindCode == 12) {
      // Never drawn, but it holds its object slot (which decides the
      // leading group) and its points: an empty node with the lists.
      o.skipped.clear();
      o.isPoint = true;
      o.point = object.position;
    }
    if (!o.skipped.empty()) {
      notes.push_back("object " + std::to_string(o.slot) + " \"" + o.name + "\" (" +
                      KindName(o.kindCode) + "): " + o.skipped);
      continue;
    }
    for (const DrawnTriangle& t : o.triangles) slots.insert(t.textureSlot);
    out.objectExtras.push_back(ObjectExtras(object, o, profile, eye));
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
      nlohmann::json x;
      x["vantor_kind"] = KindName(light->kind());
      x["vantor_light_slot"] = i;
      p.extras = x.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out.lights.push_back(p);
    }
  for (uint32_t i = 0; i < static_cast<uint32_t>(Scene::kCameraSlots); ++i)
    if (const Camera* camera = scene.cameras[i]) {
      ExportCamera c;
      c.name = "camera " + std::to_string(i);
      c.eye = camera->eye;
      c.target = camera->target;
      c.up = camera->up;
      c.zNear = profile.zNear;
      c.zFar = profile.zFar;
      out.cameras.push_back(c);
    }
  return GltfExport::Write(out, path, error);
}
