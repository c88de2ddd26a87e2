#include "tools/venue_import/scene_file_summary.h"

#include "objects/scene_object.h"
#include "scene/allocation.h"
#include "scene/byte_cursor.h"
#include "scene/data_path.h"
#include "scene/file_window.h"
#include "scene/object_factory.h"
#include "scene/status.h"

SceneFileSummary SummariseSceneFile(const std::string& path) {
  SceneFileSummary s;
  // Read in pieces as the records reach them: a file costs what they hold.
  FileWindow window;
  ByteCursor cursor;
  if (window.Open(path.c_str(), cursor) != kOk) return s;
  s.exists = true;
  uint32_t n = 0;
  bool whole = cursor.U32(n);
  for (uint32_t i = 0; whole && i < n; ++i) {
    uint32_t code = 0;
    SceneObject* object = cursor.U32(code) ? CreateObjectOfKind(code) : nullptr;
    if (!object) {
      whole = false;
      break;
    }
    object->Init();
    whole = object->Load(cursor, 0) == kOk && cursor.Ok();
    DeleteObject(object);
    if (whole) ++s.objects;
  }
  if (whole) whole = cursor.U32(s.sectionTextures);
  s.whole = whole;
  return s;
}
