// The scene's per-frame passes as the shell drives them: all culls before all
// updates, the draw groups and their depth functions per program, the frame
// counter in the window title, and AddCamera's slot rules.
#include <cstring>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "core/allocation.h"
#include "core/status.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/profile_param.h"
#include "venues/venue_profile.h"

namespace {

std::vector<std::string> g_log;

// Records each pass it sees and the depth function its draw runs under.
class Probe : public SceneObject {
 public:
  explicit Probe(std::string n = "") : tag(std::move(n)) {}
  int Cull(const Frustum&) override {
    g_log.push_back("cull " + tag);
    return 0;
  }
  int Update() override {
    g_log.push_back("update " + tag);
    return 0;
  }
  int Draw(const Camera&) override {
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    ++draws;
    return 0;
  }
  int Load(ByteCursor&, int) override { return 0; }
  std::string tag;
  GLint depthFunc = 0;
  int draws = 0;
};

using ScenePasses = GLTest;

TEST_F(ScenePasses, EveryCullComesBeforeAnyUpdate) {
  Probe light0("light0"), light2("light2"), object0("object0"), object1("object1");
  g_scene->lights[0] = &light0;
  g_scene->lights[2] = &light2;  // slot 1 empty: skipped
  g_scene->lightCount = 3;
  g_scene->objects[0] = &object0;
  g_scene->objects[1] = &object1;
  g_scene->objectCount = 2;
  ASSERT_EQ(g_scene->Initialize(), 0);
  g_log.clear();
  EXPECT_EQ(g_scene->Update(), 0);
  const std::vector<std::string> expected = {"cull light0",    "cull light2",   "cull object0",
                                             "cull object1",   "update light0", "update light2",
                                             "update object0", "update object1"};
  EXPECT_EQ(g_log, expected);
  g_scene->lights[0] = g_scene->lights[2] = nullptr;
  g_scene->objects[0] = g_scene->objects[1] = nullptr;
}

class DrawGroups : public GLTest, public ::testing::WithParamInterface<const VenueProfile*> {
 protected:
  void TearDown() override {
    for (auto& o : g_scene->objects) o = nullptr;
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }
};

TEST_P(DrawGroups, LeadingGroupAndRestUseTheProgramsDepthFunctions) {
  const VenueProfile& profile = *GetParam();
  SetActiveProfile(profile);
  const int lead = profile.leadingGroupSize;
  const GLint leadFunc = profile.leadingDepthFunc ? profile.leadingDepthFunc : GL_LEQUAL;
  std::vector<Probe> probes(30);
  for (int i = 0; i < 30; ++i) g_scene->objects[i] = &probes[i];
  g_scene->objects[lead - 2] = nullptr;  // empty slots are skipped
  g_scene->objects[lead + 1] = nullptr;
  g_scene->objectCount = 30;

  glDepthFunc(GL_LEQUAL);  // as the GL device leaves it
  EXPECT_EQ(g_scene->Draw(), 0);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    if (!g_scene->objects[i]) {
      EXPECT_EQ(probes[i].draws, 0);
      continue;
    }
    EXPECT_EQ(probes[i].draws, 1);
    EXPECT_EQ(probes[i].depthFunc, i < lead ? leadFunc : static_cast<GLint>(profile.restDepthFunc));
  }
  GLint after = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &after);
  EXPECT_EQ(after, static_cast<GLint>(profile.restDepthFunc)) << "left in place between frames";
}

TEST_P(DrawGroups, LeadingGroupIgnoresTheObjectCount) {
  const VenueProfile& profile = *GetParam();
  SetActiveProfile(profile);
  Probe inLead, beyondCount;
  g_scene->objects[profile.leadingGroupSize - 1] = &inLead;
  g_scene->objects[profile.leadingGroupSize + 1] = &beyondCount;
  g_scene->objectCount = 0;
  g_scene->Draw();
  EXPECT_EQ(inLead.draws, 1);
  EXPECT_EQ(beyondCount.draws, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DrawGroups, VANTOR_BOTH_PROFILES);

TEST(DrawGroupProfiles, HockeyAndBasketballConstants) {
  EXPECT_EQ(HockeyProfile().leadingGroupSize, 24);
  EXPECT_EQ(HockeyProfile().leadingDepthFunc, static_cast<unsigned>(GL_ALWAYS));
  EXPECT_EQ(HockeyProfile().restDepthFunc, static_cast<unsigned>(GL_LESS));
  EXPECT_EQ(BasketballProfile().leadingGroupSize, 4);
  EXPECT_EQ(BasketballProfile().restDepthFunc, static_cast<unsigned>(GL_LEQUAL));
}

// The frame counter's title, with the clock injected across the 32-bit wrap.
uint32_t g_now = 0;
uint32_t FakeClock() {
  return g_now;
}

class FrameCounter : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    appWindow.hwnd = platform::CreateWindow("", 800, 600, true);
    g_window = &appWindow;
    g_scene->SetClock(&FakeClock);
  }
  void TearDown() override {
    g_window = nullptr;
    GLTest::TearDown();
  }
  // One frame at time t; the title it set, or "" when it set none.
  std::string FrameAt(uint32_t t) {
    platform::SetWindowTitle(appWindow.hwnd, "");
    g_now = t;
    g_scene->CountFrame();
    return platform::GetWindowTitle(appWindow.hwnd);
  }
  AppWindow appWindow;
};

TEST_F(FrameCounter, TitleCountsFramesOfAlittleMoreThanASecondAcrossTheWrap) {
  const struct {
    uint32_t t;
    const char* title;
  } frames[] = {
      {0xFFFFFC18u, "Frame Per Second: 1"},  // the first frame sets the title at once
      {0xFFFFFFFFu, ""},
      {0x00000000u, ""},  // exactly one second: not yet
      {0x00000001u, "Frame Per Second: 3"},
      {0x000003E9u, ""},
      {0x000003EAu, "Frame Per Second: 2"},
  };
  for (const auto& f : frames) EXPECT_EQ(FrameAt(f.t), f.title) << std::hex << f.t;
}

TEST_F(FrameCounter, FirstFrameAtClockZeroShowsOne) {
  EXPECT_EQ(FrameAt(0), "Frame Per Second: 1");
  EXPECT_EQ(FrameAt(1000), "");
  EXPECT_EQ(FrameAt(1001), "Frame Per Second: 2");
}

// AddCamera fills the first empty slot, touches neither the counts, the
// current slot, the view nor the frustum, and reports a full table or an
// allocation failure.
TEST_F(ScenePasses, AddCameraSlotRules) {
  ASSERT_EQ(g_scene->Initialize(), 0);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  float planes[Frustum::kPlaneCount][4];
  std::memcpy(planes, g_scene->frustum->planes, sizeof planes);

  const Vec3 eye(1, 2, 3), target(4, 5, 6), up(0, 0, 1);
  const struct {
    const char* name;
    unsigned occupied;  // bit i: slot i holds a camera beforehand
    long failAt;        // allocation to fail, 0 = none
    int result;
    int filled;  // slot that gets the camera, -1 none
  } cases[] = {
      {"empty table: slot 0", 0x00, 0, 0, 0},
      {"first empty slot", 0x05, 0, 1, 1},
      {"last slot", 0x7F, 0, 7, 7},
      {"full table", 0xFF, 0, kNoSlot, -1},
      {"allocation fails", 0x01, 1, kOutOfMemory, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < Scene::kCameraSlots; ++i) {
      DeleteObject(g_scene->cameras[i]);
      g_scene->cameras[i] = (c.occupied >> i & 1) ? NewObject<Camera>() : nullptr;
    }
    const long live = allocation::LiveBlocks();
    if (c.failAt) allocation::FailAt(c.failAt, false);
    EXPECT_EQ(g_scene->AddCamera(eye, target, up), c.result);
    allocation::Disarm();
    EXPECT_EQ(allocation::LiveBlocks(), live + (c.filled >= 0 ? 1 : 0));
    for (int i = 0; i < Scene::kCameraSlots; ++i)
      EXPECT_EQ(g_scene->cameras[i] != nullptr, (c.occupied >> i & 1) || i == c.filled) << i;
    if (c.filled >= 0) {
      const Camera& cam = *g_scene->cameras[c.filled];
      EXPECT_EQ(cam.eye.x, 1);
      EXPECT_EQ(cam.target.y, 5);
      EXPECT_EQ(cam.up.z, 1);
    }
    EXPECT_EQ(g_scene->cameraCount, 0u);
    EXPECT_EQ(g_scene->currentCamera, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "no view is loaded";
    EXPECT_EQ(std::memcmp(planes, g_scene->frustum->planes, sizeof planes), 0);
  }
}

}  // namespace
