// The SDL seam's key path: an SDL key event, as the video driver would queue
// it, comes out of PeekMessage as WM_KEYDOWN with the Windows virtual-key code
// the window procedure acts on, first presses and auto-repeats alike (repeats
// with bit 30 of lParam set, as Windows marks a key that was already down).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/platform.h"

namespace {

using namespace platform;

intptr_t IgnoreMessages(Window*, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

class PlatformKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindow("keys", 800, 600, true, &IgnoreMessages);
    ASSERT_NE(window, nullptr) << "no offscreen window (SDL_VIDEODRIVER=offscreen?)";
    Message m;
    while (PeekMessage(m)) {
    }
  }
  void TearDown() override { DestroyWindow(window); }

  // Queues a key-down event for the window with keyboard focus (none here:
  // window id 0, which the seam gives to the program's window) and returns the
  // first key message that comes out; message 0 when none does.
  Message Press(SDL_Keycode key, bool repeat) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = 0;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // SDL ends a poll at the marker it queued with the poll before, so an
    // event pushed after that marker comes out of the next round.
    Message m;
    for (int round = 0; round < 3; ++round)
      while (PeekMessage(m))
        if (m.message == WM_KEYDOWN) return m;
    return Message();
  }

  Window* window = nullptr;
};

}  // namespace

TEST_F(PlatformKeys, EveryCommandKeyArrivesWithItsVirtualKeyAndRepeatBit) {
  const struct {
    const char* name;
    SDL_Keycode key;
    uint32_t vk;
  } keys[] = {
      {"Up", SDLK_UP, VK_UP},
      {"Down", SDLK_DOWN, VK_DOWN},
      {"Left", SDLK_LEFT, VK_LEFT},
      {"Right", SDLK_RIGHT, VK_RIGHT},
      {"PageUp", SDLK_PAGEUP, VK_PRIOR},
      {"PageDown", SDLK_PAGEDOWN, VK_NEXT},
      {"M", SDLK_m, 0x4D},
      {"Escape", SDLK_ESCAPE, VK_ESCAPE},
  };
  for (const auto& k : keys)
    for (bool repeat : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (repeat ? " repeated" : " pressed"));
      const Message m = Press(k.key, repeat);
      ASSERT_EQ(m.message, static_cast<uint32_t>(WM_KEYDOWN));
      EXPECT_EQ(m.window, window);
      EXPECT_EQ(m.wParam, k.vk);
      EXPECT_EQ(m.lParam & 0xFFFF, 1) << "repeat count";
      EXPECT_EQ((m.lParam >> 30) & 1, repeat ? 1 : 0) << "previous key state";
    }
}

TEST_F(PlatformKeys, KeysWithoutAVirtualKeyGiveNoMessage) {
  EXPECT_EQ(Press(SDLK_F24, false).message, 0u);
}
