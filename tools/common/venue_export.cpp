/*
 * Walks the scene's object slots in order, turning each object into its drawn triangles plus a
 * JSON string of extras, stored at the same index of two parallel lists. The texture slots those
 * triangles name collect in a set on the way, so textures are read only once the object walk is
 * over. Lights and cameras come from their own tables, and the filled ExportScene goes to
 * GltfExport::Write in a single call, whose result is the caller's.
 */
#include "tools/common/venue_export.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "objects/camera_backdrop.h"
#include "objects/point_list_set.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "scene/drawn_scene.h"
#include "scene/object_factory.h"
#include "scene/scene.h"
#include "tools/common/gltf_export.h"
#include "venues/venue_profile.h"

namespace {

// Nine significant digits bring a finite float back exactly when parsed: 0.1f becomes
// "0.100000001", and {1, 0.5, -2} becomes "1 0.5 -2". An empty list gives "".
std::string Numbers(std::initializer_list<float> values) {
  std::string out;
  char number[32];
  for (float v : values) {
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v));
    out += (out.empty() ? "" : " ") + std::string(number);
  }
  return out;
}

const char* SlotRuleText(ObjectKind kind) {
  switch (TextureSlotRuleOf(kind)) {
    case TextureSlotRule::kAddsTextureBase: return "adds the texture base";
    case TextureSlotRule::kAsStored: return "as stored";
    default: return "none";
  }
}

// Where an object stands, read before its draw (an outlined mesh's draw
// moves it to the origin): its position and rotation, a backdrop's current
// pose.
struct Placement {
  Vec3 position;
  Quat rotation;
};

Placement PlacementOf(const SceneObject& object) {
  Placement p{object.position, object.rotation};
  if (const CameraBackdrop* backdrop = CameraBackdropOf(object))
    backdrop->CurrentPose(p.position, p.rotation);
  return p;
}

bool IsBackdrop(ObjectKind kind) {
  return kind == ObjectKind::kTranslucentBackdrop || kind == ObjectKind::kBackdrop;
}

// The engine's fields of one object that glTF has no place for, as the
// node's extras (flat keys, which Blender keeps as custom properties).
std::string ObjectExtras(const SceneObject& object, const Placement& placed,
                         const DrawnObject& drawn, const VenueProfile& profile, const Vec3& eye) {
  nlohmann::json x;
  const ObjectKind kind = drawn.kind;
  x["vantor_kind"] = KindName(kind);
  x["vantor_code"] = TypeCode(kind);
  x["vantor_scene_file"] = drawn.file;
  // Stays -1 when no load list entry names the object's file. The loop has no break, so if two
  // groups name the same scene file the later one wins.
  int group = -1;
  for (size_t g = 0; g < profile.loadList.size(); ++g)
    if (drawn.file == profile.loadList[g].sceneFile) group = static_cast<int>(g);
  x["vantor_group"] = group;
  x["vantor_object_slot"] = drawn.slot;
  // With a leading group of 3, slots 0, 1 and 2 are in it and slot 3 is not.
  x["vantor_leading_group"] = static_cast<int>(drawn.slot) < profile.leadingGroupSize;
  x["vantor_slots"] = SlotRuleText(kind);
  x["vantor_lit"] = drawn.lit;
  x["vantor_fade"] = kind == ObjectKind::kFadingMesh || kind == ObjectKind::kFadingPanel;
  x["vantor_outline"] = kind == ObjectKind::kOutlinedMesh || object.showBounds == 1;
  x["vantor_backdrop"] = IsBackdrop(kind);
  x["vantor_translucent"] = kind == ObjectKind::kTranslucentBackdrop;
  // One two-sided triangle marks the whole object; an object without triangles is not two-sided.
  bool twoSided = false;
  for (const DrawnTriangle& t : drawn.triangles) twoSided = twoSided || t.twoSided;
  x["vantor_two_sided"] = twoSided;
  const Vec3& p = placed.position;
  const Quat& q = placed.rotation;
  x["vantor_position"] = Numbers({p.x, p.y, p.z});
  x["vantor_rotation"] = Numbers({q.x, q.y, q.z, q.w});
  if (IsBackdrop(kind)) x["vantor_eye"] = Numbers({eye.x, eye.y, eye.z});
  if (const auto* points = KindCast<PointListSet>(&object)) {
    // The points of all lists run together in one string, and the counts are what splits them
    // again: lists of 2 and 3 points give "2 3" and 15 numbers. An empty list still adds its 0 to
    // the counts.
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
  // Compact output. With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the
  // default handler would throw on them.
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
  Camera at;
  at.SetEye(eye);
  // Bounded by the table size as well as the count, so a count above kObjectSlots cannot read past
  // the array.
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
       ++i) {
    SceneObject* object = scene.objects[i];
    if (!object) continue;
    const Placement placed = PlacementOf(*object);
    DrawnObject o = DrawnScene::CollectObject(*object, at);
    o.slot = i;
    if (i < fileOfSlot.size()) o.file = fileOfSlot[i];
    // Markers and point lists draw nothing, but hold their object slots
    // (which decide the leading group) and their points: empty nodes.
    const KindInfo* kind = KindInfoOf(o.kind);
    // notExported doubles as flag and reason: when set, its text ends the note. Leaving here,
    // before the slot set is touched, also keeps the textures only this object uses out of the
    // export.
    if (kind && kind->notExported) {
      notes.push_back("object " + std::to_string(i) + " \"" + o.name + "\" (" + kind->name +
                      "): " + kind->notExported);
      continue;
    }
    for (const DrawnTriangle& t : o.triangles) slots.insert(t.textureSlot);
    // Must come before the push below, which moves o away.
    out.objectExtras.push_back(ObjectExtras(*object, placed, o, profile, eye));
    out.objects.push_back(std::move(o));
  }
  // The set yields each slot once, in ascending order. A slot that Read turns down is left out
  // without a note.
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
      // Empty light slots are skipped, so the position in out.lights can differ from the slot; the
      // extras keep the real one.
      x["vantor_light_slot"] = i;
      p.extras = x.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out.lights.push_back(p);
    }
  // The whole table is scanned, and the name keeps the slot: a lone camera in slot 2 is "camera
  // 2". Clip distances come from the profile, so they are the same for each camera.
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
