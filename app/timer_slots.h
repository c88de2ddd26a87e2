// The periodic timers' table, behind both platforms' SetTimer and KillTimer.
// Each timer has a slot whose mutex its callback holds while it runs, so
// KillTimer waits for a call that is already running (neither SDL_RemoveTimer
// nor timeKillEvent does). Slots are never freed, and a slot's id changes on
// reuse, so a late call from the system for a killed timer finds another id
// and does nothing.
#pragma once

#include <cstdint>
#include <mutex>

#include "app/platform.h"

namespace platform {

class TimerSlots {
 public:
  // Takes a free slot for callback and user and starts the system's timer
  // with start(id), which returns the system's handle or 0 on failure.
  // Returns the timer's id, 0 when no slot is free or the start failed.
  template <class Start>
  uint32_t Add(TimerCallback callback, uintptr_t user, Start start) {
    std::lock_guard<std::mutex> table(mutex_);
    for (uint32_t i = 0; i < kSlots; ++i) {
      Slot& slot = slots_[i];
      std::lock_guard<std::mutex> lock(slot.mutex);
      if (slot.id != 0) continue;
      slot.generation += 1;
      const uint32_t id = slot.generation * kSlots + i;
      slot.id = id;
      slot.callback = callback;
      slot.user = user;
      slot.system = start(id);
      if (slot.system == 0) {
        slot.id = 0;
        return 0;
      }
      return id;
    }
    return 0;
  }

  // Frees id's slot once a call that is running has returned. Returns the
  // system's handle for the caller to stop, 0 when id is not a running timer.
  uintptr_t Remove(uint32_t id) {
    if (id == 0) return 0;
    std::lock_guard<std::mutex> table(mutex_);
    Slot& slot = slots_[id % kSlots];
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.id != id) return 0;
    slot.id = 0;
    const uintptr_t system = slot.system;
    slot.system = 0;
    return system;
  }

  // One tick, on the system's timer thread: runs id's callback with the
  // given id and message words while holding the slot. False when id is no
  // longer a running timer.
  bool Run(uint32_t id, uint32_t callbackId, uint32_t message) {
    Slot& slot = slots_[id % kSlots];
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.id != id) return false;
    slot.callback(callbackId, message, slot.user, 0, 0);
    return true;
  }

 private:
  struct Slot {
    std::mutex mutex;
    uint32_t id = 0;  // 0: free
    uint32_t generation = 0;
    uintptr_t system = 0;
    TimerCallback callback = nullptr;
    uintptr_t user = 0;
  };
  static constexpr uint32_t kSlots = 16;

  std::mutex mutex_;
  Slot slots_[kSlots];
};

}  // namespace platform
