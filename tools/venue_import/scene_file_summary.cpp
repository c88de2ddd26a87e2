#include "tools/venue_import/scene_file_summary.h"

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "files/file_window.h"
#include "objects/scene_object.h"
#include "scene/object_factory.h"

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
    if (code == TypeCode(ObjectKind::kOctreeMesh) || code == TypeCode(ObjectKind::kVertexArrayMesh))
      ++s.storedSlotObjects;
    object->Init();
    whole = object->Load(cursor, 0) == kOk && cursor.Ok();
    DeleteObject(object);
    if (whole) ++s.objects;
  }
  // The section loader creates each texture whose header and pixels are
  // all there: width, height, alpha flag (1: four bytes a pixel, else
  // three), environment flag, then the pixels.
  s.objectsWhole = whole;
  uint32_t declared = 0;
  if (whole) whole = cursor.U32(declared);
  for (uint32_t k = 0; whole && k < declared; ++k) {
    uint32_t head[4];
    whole = cursor.U32(head[0]) && cursor.U32(head[1]) && cursor.U32(head[2]) &&
            cursor.U32(head[3]) &&
            cursor.Holds(head[1], uint64_t{head[0]} * (head[2] == 1 ? 4 : 3)) &&
            cursor.Skip(uint64_t{head[0]} * (head[2] == 1 ? 4 : 3) * head[1]);
    if (whole) ++s.sectionTextures;
  }
  s.whole = whole;
  return s;
}
