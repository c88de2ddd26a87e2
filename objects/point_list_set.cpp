#include "objects/point_list_set.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"

int PointListSet::Destroy() {
  for (int i = 0; i < kMaxLists; ++i) {
    FreeArray(pointLists[i]);
    pointCounts[i] = 0;
  }
  listCount = 0;
  return 0;
}

// Unlike the other kinds, the current frame and the countdown are left alone,
// and the position is absolute (homePosition stays at the origin).
int PointListSet::SetFrameRange(int first, int last) {
  firstFrame = static_cast<uint32_t>(first);
  lastFrame = static_cast<uint32_t>(last);
  return 0;
}

int PointListSet::SetFrameDelay(float delay) {
  frameDelay = delay;
  return 0;
}

int PointListSet::GetPosition(Vec3& out) const {
  out = position;
  return 0;
}

int PointListSet::SetPosition(const Vec3& v) {
  position = v;
  return 0;
}

// Lists past the 32 slots are read over (the cursor still ends after the
// record) but not kept, and listCount says how many were kept. A list whose
// array cannot be allocated ends the load with kOutOfMemory; the lists read
// before it stay for Destroy.
int PointListSet::Load(ByteCursor& cursor, int) {
  Destroy();
  char field[kNameSize];
  if (!cursor.Bytes(field, sizeof field)) return kFileRejected;
  std::memcpy(name, field, sizeof name);
  name[sizeof name - 1] = '\0';
  if (!cursor.Record(position)) return kFileRejected;
  uint32_t lists;
  if (!cursor.U32(lists)) return kFileRejected;
  listCount = lists < static_cast<uint32_t>(kMaxLists) ? lists : kMaxLists;
  for (uint32_t i = 0; i < lists; ++i) {
    uint32_t n;
    if (!cursor.U32(n) || !cursor.Holds(n, sizeof(Vec3))) return kFileRejected;
    if (i < static_cast<uint32_t>(kMaxLists)) {
      Vec3* points = NewArray<Vec3>(n);
      if (!points) return kOutOfMemory;
      cursor.Bytes(points, static_cast<std::size_t>(n) * sizeof(Vec3));
      pointLists[i] = points;
      pointCounts[i] = n;
    } else {
      cursor.Skip(static_cast<uint64_t>(n) * sizeof(Vec3));
    }
    if (!cursor.Skip(4)) return kFileRejected;
  }
  return kOk;
}
