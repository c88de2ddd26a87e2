// Every owned array and every object is obtained here, so that running out of
// memory is a status callers see (kOutOfMemory) and tests can make the Nth
// allocation fail. Blocks also keep a live count, which tests use to prove
// that a failed or completed load leaks nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace allocation {

// Raw block of `bytes`; null on exhaustion or when a fault is armed for it.
void* Allocate(std::size_t bytes);
void Release(void* block);

// count * size with overflow reported as exhaustion.
void* AllocateArray(std::size_t count, std::size_t size);

// Fault injection. FailAt(n, andAfter): the nth allocation from now (1-based)
// fails, and with andAfter every one after it as well. Disarm() clears it.
void FailAt(long n, bool andAfter);
void Disarm();
long CallsSinceArm();  // allocations attempted since the last FailAt/Disarm
long LiveBlocks();     // blocks obtained and not yet released
bool FaultHit();       // an armed fault has fired since the last FailAt
// Bytes handed out since the last FailAt/Disarm (fuzz targets hold a load to
// what its file could fill with this).
unsigned long long BytesSinceArm();

}  // namespace allocation

// Typed helpers. Objects are constructed in place in a block from Allocate.
template <class T, class... Args>
T* NewObject(Args&&... args) {
  void* p = allocation::Allocate(sizeof(T));
  if (!p) return nullptr;
  return new (p) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteObject(T* obj) {
  if (!obj) return;
  obj->~T();
  allocation::Release(obj);
}

// Arrays of trivially copyable records; the contents are not initialised.
template <class T>
T* NewArray(std::size_t count) {
  return static_cast<T*>(allocation::AllocateArray(count, sizeof(T)));
}

template <class T>
void FreeArray(T*& array) {
  allocation::Release(array);
  array = nullptr;
}
