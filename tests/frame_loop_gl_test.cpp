// The frame loop: once a frame is due, every pass without a message draws a
// frame; WM_QUIT ends it, and so does a missing required object.
#include "app/app_main.h"
#include "app/app_window.h"
#include "objects/scene_object.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "venues/venue.h"

namespace {

// Counts its draws and posts the quit message on the third.
class QuitAfterThree : public SceneObject {
 public:
  int Update() override { return 0; }
  int Load(ByteCursor&, int) override { return 0; }
  int Draw(const Camera&) override {
    if (++draws == 3) platform::PostQuitMessage(0);
    return 0;
  }
  int draws = 0;
};

class FrameLoop : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
    ASSERT_EQ(g_scene->Initialize(), 0);
    g_scene->objects[0] = &probe;
    g_scene->objectCount = 1;
    g_quit = 0;
  }
  void TearDown() override {
    g_scene->objects[0] = nullptr;
    g_scene->objectCount = 0;
    g_glDevice = nullptr;
    g_window = nullptr;
    g_venue = nullptr;
    g_frameDue = 0;
    g_quit = 0;
    GLTest::TearDown();
  }
  QuitAfterThree probe;
  GLDevice device;  // on the test's context; no window, so Swap does nothing
  AppWindow window;
  Venue venue;
};

TEST_F(FrameLoop, DrawsWhileDueUntilAMessageOrObjectEndsIt) {
  const struct {
    const char* name;
    bool device, window, active, venue, due;
    int draws;
  } cases[] = {
      {"due: draws until WM_QUIT", true, true, true, true, true, 3},
      {"inactive window still draws", true, true, false, true, true, 3},
      {"inactive window without venue draws", true, true, false, false, true, 3},
      {"active window without venue ends", true, true, true, false, true, 0},
      {"no GL device ends", false, true, true, true, true, 0},
      {"no window ends", true, false, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe.draws = 0;
    g_quit = 0;
    g_frameDue = c.due ? 1 : 0;
    g_glDevice = c.device ? &device : nullptr;
    window.SetActive(c.active ? 1 : 0);
    g_window = c.window ? &window : nullptr;
    g_venue = c.venue ? &venue : nullptr;
    RunFrameLoop();
    EXPECT_EQ(probe.draws, c.draws);
    EXPECT_EQ(g_quit, 1);
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
  }
}

TEST_F(FrameLoop, QuitMessageEndsTheLoopBeforeAnyFrameIsDue) {
  g_frameDue = 0;
  g_glDevice = &device;
  g_window = &window;
  g_venue = &venue;
  platform::PostQuitMessage(0);
  RunFrameLoop();
  EXPECT_EQ(g_quit, 1);
  EXPECT_EQ(probe.draws, 0);
}

}  // namespace
