// The frame pacing machinery: the manual-reset event, the periodic timer, the
// pacing thread and the shutdown handshake. Also the suite to run under
// ThreadSanitizer (-DVANTOR_TSAN=ON).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/app_main.h"
#include "app/app_window.h"
#include "app/window_proc.h"
#include "core/allocation.h"
#include "venues/venue.h"

using namespace platform;

namespace {

// Waits (yielding) until done() holds; the bound only stops a broken build
// from hanging the suite.
template <class F>
bool Eventually(F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(FramePacingEvent, ManualResetStaysSignalledUntilReset) {
  Event* e = CreateEvent("AnimateEvent", true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForEvent(e, 0), WaitResult::kSignalled);
  EXPECT_EQ(WaitForEvent(e, 0), WaitResult::kSignalled);
  ResetEvent(e);
  EXPECT_EQ(WaitForEvent(e, 1), WaitResult::kTimedOut);
  SetEvent(e);
  EXPECT_EQ(WaitForEvent(e, 0), WaitResult::kSignalled);
  CloseEvent(e);
  EXPECT_EQ(WaitForEvent(nullptr, 0), WaitResult::kFailed);
}

TEST(FramePacingEvent, SetFromAnotherThreadEndsAWait) {
  Event* e = CreateEvent("AnimateEvent", false);
  std::thread setter([e] { SetEvent(e); });
  EXPECT_EQ(WaitForEvent(e, 60000), WaitResult::kSignalled);
  setter.join();
  CloseEvent(e);
}

std::atomic<int> g_ticks{0};
std::atomic<int> g_inTick{0};
void SlowTick(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
  g_inTick.store(1);
  g_ticks.fetch_add(static_cast<int>(user));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  g_inTick.store(0);
}

TEST(FramePacingTimer, KillTimerWaitsForARunningTickAndStopsTheRest) {
  g_ticks = 0;
  const uint32_t id = SetTimer(1, &SlowTick, 1);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Eventually([] { return g_ticks.load() >= 3; }));
  ASSERT_TRUE(Eventually([] { return g_inTick.load() == 1; }));
  KillTimer(id);
  EXPECT_EQ(g_inTick.load(), 0) << "a tick was still running after KillTimer returned";
  const int after = g_ticks.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_ticks.load(), after);
  KillTimer(id);  // a second kill of the same timer does nothing
  KillTimer(0);
}

// The shell's globals around one pacing run: a window object without a
// window (only its active flag is read) and a venue that loaded nothing.
class FramePacing : public ::testing::Test {
 protected:
  void SetUp() override {
    g_frameDue = 0;
    g_stopRequested = 0;
    g_threadRunning = 0;
    window = NewObject<AppWindow>();
    window->SetActive(1);
    g_window = window;
    g_venue = NewObject<Venue>();
  }
  void TearDown() override {
    ShutdownApp();
    g_window = nullptr;
    DeleteObject(window);
    g_frameDue = 0;
    g_stopRequested = 0;
  }
  AppWindow* window = nullptr;
};

TEST_F(FramePacing, ThreadPassesDecideWhetherAFrameIsDue) {
  // PacingThreadProc on this thread: each case ends by itself.
  const struct {
    const char* name;
    bool event, signalled, venue, window, active;
    int frameDue;
  } cases[] = {
      {"signalled event raises the flag", true, true, true, true, true, 1},
      {"inactive window ends at once", true, true, true, true, false, 0},
      {"no window ends at once", true, true, true, false, true, 0},
      {"no venue ends at once", true, true, false, true, true, 0},
      {"no event ends at once", false, true, true, true, true, 0},
      {"time-out raises nothing", true, false, true, true, true, 0},
  };
  Venue* venue = g_venue;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_frameDue = 0;
    g_stopRequested = 1;  // one pass at most
    Event* e = c.event ? CreateEvent("AnimateEvent", c.signalled) : nullptr;
    g_animateEvent = e;
    g_venue = c.venue ? venue : nullptr;
    g_window = c.window ? window : nullptr;
    window->SetActive(c.active ? 1 : 0);
    EXPECT_EQ(PacingThreadProc(nullptr), 1);
    EXPECT_EQ(g_frameDue.load(), c.frameDue);
    EXPECT_EQ(g_threadRunning.load(), 0);
    g_animateEvent = nullptr;
    CloseEvent(e);
  }
  g_venue = venue;
  g_window = window;
  g_stopRequested = 0;
}

TEST_F(FramePacing, StartRaisesFrameDueAndShutdownStopsEverything) {
  ASSERT_EQ(StartFrameTimer(), 0);
  EXPECT_NE(g_timerId, 0u);
  ASSERT_TRUE(Eventually([] { return g_frameDue.load() == 1; }));
  EXPECT_EQ(ShutdownApp(), 0);
  EXPECT_EQ(window->IsActive(), 0);
  EXPECT_EQ(g_timerId, 0u);
  EXPECT_EQ(g_threadRunning.load(), 0);
  EXPECT_EQ(g_animateEvent.load(), nullptr);
  EXPECT_EQ(g_pacingThread, nullptr);
  EXPECT_EQ(g_venue.Get(), nullptr);
  EXPECT_EQ(g_frameDue.load(), 1) << "the latch is never lowered";
}

TEST_F(FramePacing, ShutdownRightAfterStartNeverHangs) {
  // The thread may not have reached its loop yet when the handshake looks.
  for (int i = 0; i < 50; ++i) {
    g_stopRequested = 0;
    window->SetActive(1);
    if (!g_venue) g_venue = NewObject<Venue>();
    ASSERT_EQ(StartFrameTimer(), 0);
    ShutdownApp();
    ASSERT_EQ(g_pacingThread, nullptr);
    ASSERT_EQ(g_threadRunning.load(), 0);
  }
}

TEST_F(FramePacing, DeactivationEndsTheThreadForGood) {
  ASSERT_EQ(StartFrameTimer(), 0);
  ASSERT_TRUE(Eventually([] { return g_frameDue.load() == 1; }));
  WindowProc(nullptr, WM_ACTIVATEAPP, 0, 0);
  ASSERT_TRUE(Eventually([] { return g_threadRunning.load() == 0; }));
  WindowProc(nullptr, WM_ACTIVATEAPP, 1, 0);  // nothing starts it again
  EXPECT_EQ(g_threadRunning.load(), 0);
  EXPECT_EQ(g_frameDue.load(), 1);
  EXPECT_EQ(ShutdownApp(), 0);  // the handshake is skipped at once
  EXPECT_EQ(g_pacingThread, nullptr);
}

}  // namespace
