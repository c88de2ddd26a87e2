// The periodic timers' table itself, without a system timer: what it promises
// to both platforms' SetTimer and KillTimer. Once Remove (KillTimer) has
// returned no callback of that timer is running or will run; an id that was
// killed, or never given, removes nothing and runs nothing; a reused slot
// hands out a new id; the system's handle comes back from Remove.
#include "app/timer_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Calls {
  std::mutex mutex;
  std::vector<uint32_t> id, message;
  std::vector<uintptr_t> user;
};

void Record(uint32_t id, uint32_t message, uintptr_t user, uintptr_t, uintptr_t) {
  Calls& calls = *reinterpret_cast<Calls*>(user);
  std::lock_guard<std::mutex> lock(calls.mutex);
  calls.id.push_back(id);
  calls.message.push_back(message);
  calls.user.push_back(user);
}

void Nothing(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {}

TEST(TimerSlots, RunCallsTheTimersCallbackWithItsUserWordAndRemoveGivesBackTheHandle) {
  platform::TimerSlots table;
  Calls calls;
  uint32_t started = 0;
  const uint32_t id = table.Add(&Record, reinterpret_cast<uintptr_t>(&calls), [&](uint32_t given) {
    started = given;
    return uintptr_t{0x5150};
  });
  ASSERT_NE(id, 0u);
  EXPECT_EQ(started, id) << "the system's timer is started with the table's id";
  EXPECT_TRUE(table.Run(id, 7, 0x113));
  ASSERT_EQ(calls.id.size(), 1u);
  EXPECT_EQ(calls.id[0], 7u);
  EXPECT_EQ(calls.message[0], 0x113u);
  EXPECT_EQ(calls.user[0], reinterpret_cast<uintptr_t>(&calls));
  EXPECT_EQ(table.Remove(id), uintptr_t{0x5150});
  EXPECT_FALSE(table.Run(id, 7, 0x113)) << "a late tick after the kill";
  EXPECT_EQ(calls.id.size(), 1u);
  EXPECT_EQ(table.Remove(id), uintptr_t{0}) << "killed twice";
  EXPECT_EQ(table.Remove(0), uintptr_t{0});
}

TEST(TimerSlots, StaleIdsRemoveAndRunNothingAndReuseChangesTheId) {
  platform::TimerSlots table;
  Calls first, second;
  auto start = [](uint32_t) { return uintptr_t{1}; };
  const uint32_t old = table.Add(&Record, reinterpret_cast<uintptr_t>(&first), start);
  ASSERT_NE(old, 0u);
  ASSERT_EQ(table.Remove(old), uintptr_t{1});
  // The freed slot is taken again, under an id of its own; and again.
  std::vector<uint32_t> ids = {old};
  uint32_t now = 0;
  for (int round = 0; round < 3; ++round) {
    now = table.Add(&Record, reinterpret_cast<uintptr_t>(&second), start);
    ASSERT_NE(now, 0u);
    for (uint32_t before : ids) EXPECT_NE(now, before) << "round " << round;
    ids.push_back(now);
    if (round < 2) {
      ASSERT_EQ(table.Remove(now), uintptr_t{1});
    }
  }
  for (size_t i = 0; i + 1 < ids.size(); ++i) {
    EXPECT_EQ(table.Remove(ids[i]), uintptr_t{0}) << "stale id " << ids[i];
    EXPECT_FALSE(table.Run(ids[i], 1, 2)) << "stale id " << ids[i];
  }
  EXPECT_TRUE(first.id.empty());
  EXPECT_TRUE(second.id.empty()) << "a stale id ran the new timer's callback";
  EXPECT_TRUE(table.Run(now, 1, 2)) << "the stale ids left the live timer alone";
  EXPECT_EQ(second.id.size(), 1u);
  EXPECT_EQ(table.Remove(now), uintptr_t{1});
}

// How many timers a table takes before Add gives 0 (each start succeeds).
std::vector<uint32_t> Fill(platform::TimerSlots& table) {
  std::vector<uint32_t> ids;
  for (;;) {
    const uint32_t id = table.Add(&Nothing, 0, [](uint32_t) { return uintptr_t{9}; });
    if (id == 0 || ids.size() == 1000) return ids;
    ids.push_back(id);
  }
}

TEST(TimerSlots, AFailedStartOrAFullTableGivesZeroAndKeepsTheSlotsFree) {
  platform::TimerSlots fresh;
  const size_t capacity = Fill(fresh).size();
  ASSERT_GE(capacity, 1u);
  ASSERT_LT(capacity, 1000u) << "the table never fills";

  platform::TimerSlots table;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(table.Add(&Nothing, 0, [](uint32_t) { return uintptr_t{0}; }), 0u);
  const std::vector<uint32_t> ids = Fill(table);
  EXPECT_EQ(ids.size(), capacity) << "a failed start left its slot taken";
  ASSERT_EQ(table.Remove(ids[0]), uintptr_t{9});
  const uint32_t again = table.Add(&Nothing, 0, [](uint32_t) { return uintptr_t{9}; });
  EXPECT_NE(again, 0u) << "a removed timer frees its slot";
  for (uint32_t id : ids) EXPECT_NE(again, id);
  EXPECT_EQ(table.Add(&Nothing, 0, [](uint32_t) { return uintptr_t{9}; }), 0u) << "full again";
}

// A tick that is running when KillTimer is called: Remove waits until the
// callback has returned, and no tick runs after it. The callback is held
// inside until Remove has had every chance to return early.
TEST(TimerSlots, RemoveWaitsForARunningCallbackAndNoneRunsAfterIt) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, release = false;
    std::atomic<int> calls{0}, callsAfterRemove{0};
    std::atomic<bool> removed{false};
  } gate;
  auto callback = [](uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    Gate& g = *reinterpret_cast<Gate*>(user);
    if (g.removed) g.callsAfterRemove += 1;
    std::unique_lock<std::mutex> lock(g.mutex);
    if (g.calls++ == 0) {
      g.inside = true;
      g.changed.notify_all();
      g.changed.wait(lock, [&] { return g.release; });
      g.inside = false;
    }
  };
  platform::TimerSlots table;
  const uint32_t id = table.Add(callback, reinterpret_cast<uintptr_t>(&gate),
                                [](uint32_t) { return uintptr_t{3}; });
  ASSERT_NE(id, 0u);
  std::atomic<bool> ticking{true};
  std::thread timerThread([&] {
    while (ticking) table.Run(id, id, 0);
  });
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.inside; });
  }
  std::atomic<bool> removeReturned{false};
  std::thread killer([&] {
    EXPECT_EQ(table.Remove(id), uintptr_t{3});
    gate.removed = true;
    removeReturned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(removeReturned) << "Remove returned while the callback was running";
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.release = true;
    gate.changed.notify_all();
  }
  killer.join();
  EXPECT_TRUE(removeReturned);
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    EXPECT_FALSE(gate.inside) << "Remove returned before the callback did";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ticks keep coming
  ticking = false;
  timerThread.join();
  EXPECT_EQ(gate.callsAfterRemove, 0) << "a tick ran after Remove returned";
}

}  // namespace
