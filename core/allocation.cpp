/*
 * Wraps malloc and free with atomic counters so that a chosen allocation can be made to fail.
 * Attempts are numbered before memory is requested; arming or disarming restarts the numbering but
 * leaves the live count alone.
 */
#include "core/allocation.h"

#include <atomic>
#include <cstdlib>

namespace allocation {
namespace {
std::atomic<long> g_calls{0};
std::atomic<long> g_live{0};
std::atomic<long> g_failAt{0};  // 0 = disarmed
std::atomic<bool> g_failAfter{false};
std::atomic<bool> g_hit{false};
std::atomic<unsigned long long> g_bytes{0};

bool ShouldFail() {
  const long call = ++g_calls;
  const long at = g_failAt.load();
  if (at == 0) return false;
  // After FailAt(3, false), call 3 fails and call 4 is let through again; with andAfter true, call
  // 4 fails too.
  if (call == at || (g_failAfter.load() && call > at)) {
    g_hit = true;
    return true;
  }
  return false;
}
}  // namespace

void* Allocate(std::size_t bytes) {
  if (ShouldFail()) return nullptr;
  // malloc(0) may return null, which would look like exhaustion, so an empty request asks for one
  // byte.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p) {
    ++g_live;
    g_bytes += bytes;
  }
  return p;
}

void Release(void* block) {
  if (!block) return;
  --g_live;
  std::free(block);
}

void* AllocateArray(std::size_t count, std::size_t size) {
  // Dividing keeps the test itself from wrapping, as count * size could.
  if (size != 0 && count > SIZE_MAX / size) {
    ShouldFail();  // still counts as an attempt, so fault numbering stays stable
    return nullptr;
  }
  return Allocate(count * size);
}

void FailAt(long n, bool andAfter) {
  g_calls = 0;
  g_bytes = 0;
  g_hit = false;
  g_failAfter = andAfter;
  g_failAt = n;
}

void Disarm() {
  g_failAt = 0;
  g_failAfter = false;
  g_calls = 0;
  g_bytes = 0;
  g_hit = false;
}

long CallsSinceArm() {
  return g_calls.load();
}
long LiveBlocks() {
  return g_live.load();
}
bool FaultHit() {
  return g_hit.load();
}
unsigned long long BytesSinceArm() {
  return g_bytes.load();
}

}  // namespace allocation
