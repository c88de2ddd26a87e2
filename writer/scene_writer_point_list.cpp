// Record of the point-list set (12).
#include "writer/scene_writer.h"

// Every list carries its own count, so the point total is not stored. An empty list still takes
// two words, its zero count and the closing 0, and an empty set ends after the zero list count.
void WritePointListRecord(ByteWriter& w, const std::string& name, const Vec3& position,
                          const std::vector<std::vector<Vec3>>& lists) {
  w.Name(name);
  w.Vec(position);
  w.U32(static_cast<uint32_t>(lists.size()));
  for (const std::vector<Vec3>& list : lists) {
    w.U32(static_cast<uint32_t>(list.size()));
    for (const Vec3& p : list) w.Vec(p);
    w.U32(0);
  }
}

void AddPointListSet(SceneFileWriter& file, const std::string& name, const Vec3& position,
                     const std::vector<std::vector<Vec3>>& lists) {
  ByteWriter w;
  WritePointListRecord(w, name, position, lists);
  file.AddObject(ObjectKind::kPointListSet, w.bytes);
}
