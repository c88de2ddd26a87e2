// The window procedure: keys become camera commands on the scene's current
// camera (which reloads the view), M toggles the cursor, Escape and the
// close box destroy the window and post the quit message.
#include <cmath>

#include "app/app_window.h"
#include "app/settings.h"
#include "app/window_proc.h"
#include "core/allocation.h"
#include "render/camera.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "venues/venue.h"

using namespace platform;

namespace {

void DrainMessages() {
  Message m;
  while (PeekMessage(m)) {
  }
}

class WindowKeys : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    DrainMessages();
    g_window = &appWindow;
    g_venue = &venue;
  }
  void TearDown() override {
    g_venue = nullptr;
    g_window = nullptr;
    g_useMouse = 1;
    GLTest::TearDown();
  }
  // A camera in slot 0 whose view vector (0, 0.5, 2) is not of unit length.
  Camera& PlaceCamera() {
    g_scene->AddCamera(Vec3(1, 2, 3), Vec3(1, 2.5f, 5), Vec3(0, 1, 0));
    return *g_scene->cameras[0];
  }
  void Key(uint32_t vk) { WindowProc(nullptr, WM_KEYDOWN, vk, 1); }

  AppWindow appWindow;  // no handle of its own: only its fields are used
  Venue venue;
};

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(WindowKeys, KeysMoveTheCurrentCamera) {
  const float a = static_cast<float>(M_PI / 64);
  const struct {
    const char* name;
    uint32_t key;
    Vec3 eyeMove;
    Vec3 target;  // where the target ends up
  } cases[] = {
      {"Page Up rises 3", VK_PRIOR, Vec3(0, 3, 0), Vec3(1, 5.5f, 5)},
      {"Page Down sinks 3", VK_NEXT, Vec3(0, -3, 0), Vec3(1, -0.5f, 5)},
      {"Up moves 15 view vectors", VK_UP, Vec3(0, 7.5f, 30), Vec3(1, 10, 35)},
      {"Down moves back 15", VK_DOWN, Vec3(0, -7.5f, -30), Vec3(1, -5, -25)},
      {"Left turns the target about y", VK_LEFT, Vec3(0, 0, 0),
       Vec3(1 + 2 * std::sin(a), 2.5f, 3 + 2 * std::cos(a))},
      {"Right turns the other way", VK_RIGHT, Vec3(0, 0, 0),
       Vec3(1 - 2 * std::sin(a), 2.5f, 3 + 2 * std::cos(a))},
      {"Home does nothing", VK_HOME, Vec3(0, 0, 0), Vec3(1, 2.5f, 5)},
      {"End does nothing", VK_END, Vec3(0, 0, 0), Vec3(1, 2.5f, 5)},
      {"a letter does nothing", 'A', Vec3(0, 0, 0), Vec3(1, 2.5f, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delete g_scene;
    g_scene = new Scene();
    Camera& camera = PlaceCamera();
    Key(c.key);
    ExpectNear(camera.eye, Vec3(1, 2, 3) + c.eyeMove);
    ExpectNear(camera.target, c.target);
    ExpectNear(camera.up, Vec3(0, 1, 0));
  }
}

TEST_F(WindowKeys, PageUpRisesAlongWorldYWhateverTheViewDirection) {
  g_scene->AddCamera(Vec3(0, 0, 0), Vec3(0, 5, 1), Vec3(0, 1, 0));  // looking steeply up
  Key(VK_PRIOR);
  ExpectNear(g_scene->cameras[0]->eye, Vec3(0, 3, 0));
  ExpectNear(g_scene->cameras[0]->target, Vec3(0, 8, 1));
}

TEST_F(WindowKeys, LeftThenRightReturnsTheTarget) {
  Camera& camera = PlaceCamera();
  for (int i = 0; i < 10; ++i) Key(VK_LEFT);
  for (int i = 0; i < 10; ++i) Key(VK_RIGHT);
  ExpectNear(camera.eye, Vec3(1, 2, 3));
  ExpectNear(camera.target, Vec3(1, 2.5f, 5));
}

TEST_F(WindowKeys, CommandReloadsTheViewMatrix) {
  g_scene->AddCamera(Vec3(1, 2, 3), Vec3(1, 2, 4), Vec3(0, 1, 0));
  glLoadIdentity();
  Key(VK_PRIOR);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Looking along +z from (1, 5, 3).
  EXPECT_NEAR(m[12], 1.0f, 1e-5);
  EXPECT_NEAR(m[13], -5.0f, 1e-5);
  EXPECT_NEAR(m[14], 3.0f, 1e-5);
}

TEST_F(WindowKeys, CameraKeysWaitForTheVenueAndTheScene) {
  Camera& camera = PlaceCamera();
  g_venue = nullptr;
  Key(VK_UP);
  ExpectNear(camera.eye, Vec3(1, 2, 3));
  g_venue = &venue;
  Scene* scene = g_scene;
  g_scene = nullptr;
  Key(VK_UP);
  EXPECT_EQ(HandleKey(VK_UP), 0);
  g_scene = scene;
  ExpectNear(camera.eye, Vec3(1, 2, 3));
}

TEST_F(WindowKeys, MAndKeypadMinusToggleTheCursor) {
  g_useMouse = 1;
  appWindow.ApplyCursorSetting();
  EXPECT_TRUE(CursorShown());
  const struct {
    uint32_t key;
    int32_t useMouse;
  } presses[] = {{kKeyM, 0}, {kKeyM, 1}, {VK_SUBTRACT, 0}, {VK_SUBTRACT, 1}};
  for (const auto& p : presses) {
    Key(p.key);
    EXPECT_EQ(g_useMouse, p.useMouse);
    EXPECT_EQ(CursorShown(), p.useMouse == 1);
  }
  // Any value but 1 hides; toggling from it shows again only via 0 -> 1.
  g_useMouse = 7;
  appWindow.ApplyCursorSetting();
  EXPECT_FALSE(CursorShown());
  Key(kKeyM);
  EXPECT_EQ(g_useMouse, 0);
}

TEST_F(WindowKeys, ActivateAppFollowsWParam) {
  WindowProc(nullptr, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(appWindow.IsActive(), 1);
  WindowProc(nullptr, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(appWindow.IsActive(), 0);
}

// Escape, and the close request that the close box sends, both destroy the
// window: WM_DESTROY clears the active flag, runs the shutdown and posts quit.
TEST_F(WindowKeys, EscapeAndCloseBoxDestroyTheWindowAndPostQuit) {
  const struct {
    const char* name;
    Message message;
  } cases[] = {
      {"Escape", {nullptr, WM_KEYDOWN, VK_ESCAPE, 1}},
      {"close box", {nullptr, WM_CLOSE, 0, 0}},
  };
  // The shutdown releases the scene; this test's scene is not the shell's.
  Scene* scene = g_scene;
  g_scene = nullptr;
  g_venue = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppWindow* w = NewObject<AppWindow>();
    g_window = w;
    ASSERT_EQ(w->Initialize(800, 600, 32, 0), 0);
    EXPECT_EQ(w->IsActive(), 1) << "a shown offscreen window counts as active";
    EXPECT_STREQ(GetWindowTitle(w->GetHandle()).c_str(), "Vantor Render");
    Message m = c.message;
    m.window = w->GetHandle();
    DispatchMessage(m);
    EXPECT_EQ(w->GetHandle(), nullptr);
    EXPECT_EQ(w->IsActive(), 0);
    Message quit;
    ASSERT_TRUE(PeekMessage(quit));
    EXPECT_EQ(quit.message, WM_QUIT);
    g_window = &appWindow;
    DeleteObject(w);
  }
  g_scene = scene;
}

TEST(VirtualKeys, NamesMapToWindowsCodes) {
  const struct {
    const char* name;
    uint32_t vk;
  } keys[] = {
      {"Escape", VK_ESCAPE},
      {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT},
      {"Left", VK_LEFT},
      {"Up", VK_UP},
      {"Right", VK_RIGHT},
      {"Down", VK_DOWN},
      {"Home", VK_HOME},
      {"End", VK_END},
      {"M", 0x4D},
      {"Keypad -", VK_SUBTRACT},
      {"-", VK_OEM_MINUS},
      {"5", '5'},
      {"F1", VK_F1},
      {"Keypad 0", VK_NUMPAD0},
  };
  for (const auto& k : keys) EXPECT_EQ(VirtualKeyForName(k.name), k.vk) << k.name;
}

}  // namespace
