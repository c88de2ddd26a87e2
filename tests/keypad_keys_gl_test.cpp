// The numeric keypad's keys as the window procedure receives them: the digits
// and '.' follow NumLock the way Windows reports them, the operator keys do
// not. Expected codes are the Windows virtual-key values written out.
#include "app/platform_sdl.h"
#include "support/gl_test_context.h"

namespace {

// Key names are known once the platform's video has started; GLTest's
// window starts it.
using KeypadKeys = GLTest;

TEST_F(KeypadKeys, DigitsAndPointFollowNumLock) {
  const struct {
    const char* name;
    uint32_t numLockOn, numLockOff;
  } keys[] = {
      {"Keypad 0", 0x60, 0x2D},  // VK_NUMPAD0 / VK_INSERT
      {"Keypad 1", 0x61, 0x23},  // VK_END
      {"Keypad 2", 0x62, 0x28},  // VK_DOWN
      {"Keypad 3", 0x63, 0x22},  // VK_NEXT (Page Down)
      {"Keypad 4", 0x64, 0x25},  // VK_LEFT
      {"Keypad 5", 0x65, 0x0C},  // VK_CLEAR
      {"Keypad 6", 0x66, 0x27},  // VK_RIGHT
      {"Keypad 7", 0x67, 0x24},  // VK_HOME
      {"Keypad 8", 0x68, 0x26},  // VK_UP
      {"Keypad 9", 0x69, 0x21},  // VK_PRIOR (Page Up)
      {"Keypad .", 0x6E, 0x2E},  // VK_DECIMAL / VK_DELETE
      // The operator keys and Enter mean the same either way.
      {"Keypad -", 0x6D, 0x6D},  // VK_SUBTRACT: toggles the cursor like M
      {"Keypad +", 0x6B, 0x6B},
      {"Keypad *", 0x6A, 0x6A},
      {"Keypad /", 0x6F, 0x6F},
      {"Keypad Enter", 0x0D, 0x0D},
      // Keys off the keypad do not look at NumLock.
      {"Left", 0x25, 0x25},
      {"PageUp", 0x21, 0x21},
      {"4", '4', '4'},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(platform::VirtualKeyForName(k.name, true), k.numLockOn) << k.name << ", NumLock on";
    EXPECT_EQ(platform::VirtualKeyForName(k.name, false), k.numLockOff)
        << k.name << ", NumLock off";
  }
}

}  // namespace
