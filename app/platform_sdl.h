// Part of the SDL platform seam, beyond what app/platform.h declares: the key
// translation under a given NumLock state, for the tests of the key path.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of a key given by its SDL name, under the given
// NumLock state, as the message loop translates a key event. The keypad's
// digits and '.' ("Keypad 4", "Keypad .") follow NumLock as on Windows: on,
// they are VK_NUMPAD0..9 and VK_DECIMAL; off, VK_INSERT, VK_END, VK_DOWN,
// VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR and VK_DELETE.
uint32_t VirtualKeyForName(const char* keyName, bool numLock);

}  // namespace platform
