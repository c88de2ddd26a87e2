#include "objects/backdrop.h"

// A constant: the backdrops sort by kind, not by depth.
int Backdrop::GetSortKey() const {
  return -0x20000;
}
