/*
 * Converts decimal text by accumulating in 64 bits, so 4294967296 is refused instead of wrapping
 * to 0; *value changes only on success.
 */
#include "app/setting_value.h"

namespace platform {

bool ParseSettingValue(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace platform
