// The numeric keypad's digit keys and its '.' key as Windows reports them,
// which is what the window procedure expects on every platform: with NumLock
// on, the digits and the separator (VK_NUMPAD0..9, VK_DECIMAL); with it off,
// the navigation keys printed under them, the same codes as the main arrows,
// Page Up and so on. The keypad's operator keys and Enter mean the same
// either way and are not here. Each backend finds a key's place in this one
// table from its own events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/platform.h"

namespace platform {

struct KeypadKey {
  const char* name;     // as VirtualKeyForName takes it
  uint32_t numLockOn;   // the code with NumLock on
  uint32_t numLockOff;  // the code with NumLock off
};

// In place order: kKeypadKeys[d] is the digit key d, kKeypadKeys[kKeypadPoint]
// the '.' key.
inline constexpr KeypadKey kKeypadKeys[] = {
    {"Keypad 0", VK_NUMPAD0 + 0, VK_INSERT}, {"Keypad 1", VK_NUMPAD0 + 1, VK_END},
    {"Keypad 2", VK_NUMPAD0 + 2, VK_DOWN},   {"Keypad 3", VK_NUMPAD0 + 3, VK_NEXT},
    {"Keypad 4", VK_NUMPAD0 + 4, VK_LEFT},   {"Keypad 5", VK_NUMPAD0 + 5, VK_CLEAR},
    {"Keypad 6", VK_NUMPAD0 + 6, VK_RIGHT},  {"Keypad 7", VK_NUMPAD0 + 7, VK_HOME},
    {"Keypad 8", VK_NUMPAD0 + 8, VK_UP},     {"Keypad 9", VK_NUMPAD0 + 9, VK_PRIOR},
    {"Keypad .", VK_DECIMAL, VK_DELETE},
};
inline constexpr std::size_t kKeypadKeyCount = sizeof kKeypadKeys / sizeof kKeypadKeys[0];
inline constexpr std::size_t kKeypadPoint = 10;

// The code of the key at `place` in the table under the NumLock state.
constexpr uint32_t KeypadVirtualKey(std::size_t place, bool numLock) {
  return numLock ? kKeypadKeys[place].numLockOn : kKeypadKeys[place].numLockOff;
}

}  // namespace platform
