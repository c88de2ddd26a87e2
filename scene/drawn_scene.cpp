/*
 * Runs the objects' draw steps against a GlRecorder and returns what each one sent. Frame passes
 * one recorder through Scene::DrawObjects, so GL state carries over from object to object, while
 * Collect gives each object a new recorder and a default starting state. Both fill their results
 * through RecordObject, which notes the recorder's state before and after the steps.
 */
#include "scene/drawn_scene.h"

#include "objects/scene_object.h"
#include "render/camera.h"
#include "scene/scene.h"

namespace {

// The object's draw steps into `out`, from where `recorder` stands. An object
// that was not made from a type code has no steps to record.
void RecordObject(GlRecorder& recorder, uint32_t slot, SceneObject& object, const Camera& camera,
                  DrawnObject& out) {
  out.slot = slot;
  out.kind = object.kind();
  out.name = object.name;
  out.entry = recorder.state();
  // Set only while this object's steps run: Frame's vector may move its elements when the next one
  // is added, so the pointer must be dropped before that.
  recorder.Into(&out);
  const KindInfo* kind = KindInfoOf(object.kind());
  if (kind && kind->recordDraw) kind->recordDraw(object, camera, recorder);
  recorder.Into(nullptr);
  out.exit = recorder.state();
  // An object that sent no triangles, only lines for instance, counts as unlit; the empty test
  // also guards front().
  out.lit = !out.triangles.empty() && out.states[out.triangles.front().state].lighting;
}

}  // namespace

std::vector<DrawnObject> DrawnScene::Frame(const Scene& scene, const Camera& camera,
                                           const GlFollowedState& start,
                                           const GlRecorder::Options& options) {
  GlRecorder recorder(options);
  recorder.Start(start);
  std::vector<DrawnObject> objects;
  scene.DrawObjects(recorder, [&](uint32_t slot, SceneObject& object, bool leading) {
    objects.emplace_back();
    RecordObject(recorder, slot, object, camera, objects.back());
    objects.back().leading = leading;
  });
  return objects;
}

DrawnObject DrawnScene::CollectObject(SceneObject& object, const Camera& camera) {
  GlRecorder::Options whole;
  whole.drawsCulled = true;
  whole.drawsFaded = true;
  GlRecorder recorder(whole);
  recorder.Start(GlFollowedState());
  DrawnObject out;
  RecordObject(recorder, 0, object, camera, out);
  return out;
}

std::vector<DrawnObject> DrawnScene::Collect(const Scene& scene, const Camera& camera) {
  std::vector<DrawnObject> objects;
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots);
       ++i) {
    // Empty slots are skipped, so positions in the result can differ from slots: with slots 0 and
    // 2 filled, element 1 carries slot 2.
    if (!scene.objects[i]) continue;
    objects.push_back(CollectObject(*scene.objects[i], camera));
    objects.back().slot = i;
  }
  return objects;
}
