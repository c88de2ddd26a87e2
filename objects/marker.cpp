/*
 * Loads a named point, giving it the same current and home position; a short record changes
 * nothing.
 */
#include "objects/marker.h"

#include <cstring>

#include "core/status.h"
#include "files/byte_cursor.h"

int Marker::Load(ByteCursor& cursor, int) {
  MarkerRecord r;
  if (!cursor.Record(r)) return kFileRejected;
  std::memcpy(name, r.name, sizeof name);
  name[sizeof name - 1] = '\0';
  homePosition = r.position;
  position = homePosition;
  return kOk;
}
