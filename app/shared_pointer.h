// A process-wide pointer that one thread writes and another reads: each load
// sees the latest store. Reads like a plain pointer (if (g_window),
// g_window->IsActive()) so callers on the main thread need not care.
#pragma once

#include <atomic>

template <class T>
class SharedPointer {
 public:
  SharedPointer& operator=(T* p) {
    value_.store(p);
    return *this;
  }
  operator T*() const { return value_.load(); }
  T* operator->() const { return value_.load(); }
  T* Get() const { return value_.load(); }

 private:
  std::atomic<T*> value_{nullptr};
};
