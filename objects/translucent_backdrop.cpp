#include "objects/translucent_backdrop.h"

// A constant: the backdrops sort by kind, not by depth.
int TranslucentBackdrop::GetSortKey() const {
  return -0x10000;
}
