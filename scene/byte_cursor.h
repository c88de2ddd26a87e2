// Read cursor over a scene file held in memory. Every record reader takes it
// by reference and leaves it on the first byte after what it read. Reads never
// go past `end`: a read that would is refused, the cursor stays where it was
// and `exhausted` is set, so a damaged file ends the load with kFileRejected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteCursor {
  const uint8_t* pos = nullptr;
  const uint8_t* end = nullptr;
  bool exhausted = false;

  ByteCursor() = default;
  ByteCursor(const void* data, std::size_t size)
      : pos(static_cast<const uint8_t*>(data)), end(static_cast<const uint8_t*>(data) + size) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(end - pos); }
  bool Ok() const { return !exhausted; }

  // True when count records of `size` bytes fit in what remains. Checked
  // before anything is allocated for them, so a huge count costs nothing.
  bool Holds(uint64_t count, std::size_t size) {
    if (exhausted) return false;
    if (size != 0 && count > Remaining() / size) {
      exhausted = true;
      return false;
    }
    return true;
  }

  bool Bytes(void* out, std::size_t n) {
    if (exhausted || n > Remaining()) {
      exhausted = true;
      return false;
    }
    std::memcpy(out, pos, n);
    pos += n;
    return true;
  }

  bool Skip(uint64_t n) {
    if (exhausted || n > Remaining()) {
      exhausted = true;
      return false;
    }
    pos += n;
    return true;
  }

  // Little-endian scalars (the machines we build for are little-endian too,
  // which the static_asserts on the record structs rely on).
  bool U32(uint32_t& v) { return Bytes(&v, 4); }
  bool I32(int32_t& v) { return Bytes(&v, 4); }
  bool F32(float& v) { return Bytes(&v, 4); }
  template <class T>
  bool Record(T& v) {
    return Bytes(&v, sizeof(T));
  }
};
