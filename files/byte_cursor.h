// Read cursor over a scene file. Every record reader takes it by reference
// and leaves it on the first byte after what it read. Reads never go past
// the end of the file: a read that would is refused, the cursor stays where
// it was and `exhausted` is set, so a damaged file ends the load with
// kFileRejected.
//
// The bytes between pos and end are in memory. A cursor over a file read in
// pieces (FileWindow) has a Source that brings the file's further bytes in
// as the readers reach them, so a load costs memory for what the records
// hold, not for the size of the file; bytes stepped over are never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteCursor {
  // The rest of a file beyond `end`.
  class Source {
   public:
    // Makes at least n bytes from pos on lie in memory (moving pos and
    // end); false when the file holds fewer or cannot be read, or when the
    // window cannot grow to n (then cursor.outOfMemory is set).
    virtual bool Fill(ByteCursor& cursor, std::size_t n) = 0;
    // The n bytes beyond end, read into `out` (or stepped over when out is
    // null); the cursor's window is empty afterwards.
    virtual bool Beyond(ByteCursor& cursor, uint8_t* out, uint64_t n) = 0;

   protected:
    ~Source() = default;
  };

  // Pieces the cursor asks its source for, whatever a reader wants.
  static constexpr std::size_t kPiece = 64 * 1024;

  const uint8_t* pos = nullptr;
  const uint8_t* end = nullptr;
  bool exhausted = false;
  bool outOfMemory = false;  // a source's window could not grow
  Source* more = nullptr;
  uint64_t unread = 0;     // bytes of the file beyond end
  uint64_t endOffset = 0;  // where end lies in the file

  ByteCursor() = default;
  ByteCursor(const void* data, std::size_t size)
      : pos(static_cast<const uint8_t*>(data)),
        end(static_cast<const uint8_t*>(data) + size),
        endOffset(size) {}

  std::size_t Remaining() const {
    const uint64_t left = static_cast<uint64_t>(end - pos) + unread;
    return left > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(left);
  }
  // Where the cursor is in the file.
  uint64_t Offset() const { return endOffset - static_cast<uint64_t>(end - pos); }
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
    if (!exhausted && n <= static_cast<std::size_t>(end - pos)) {
      std::memcpy(out, pos, n);
      pos += n;
      return true;
    }
    return BytesBeyond(static_cast<uint8_t*>(out), n);
  }

  bool Skip(uint64_t n) {
    if (!exhausted && n <= static_cast<uint64_t>(end - pos)) {
      pos += n;
      return true;
    }
    return BytesBeyond(nullptr, n);
  }

  // The next n bytes in one piece of memory, valid until the cursor next
  // moves, and the cursor past them; null (exhausted) when fewer remain.
  const uint8_t* Span(std::size_t n) {
    if (exhausted || n > Remaining() ||
        (n > static_cast<std::size_t>(end - pos) && !(more && more->Fill(*this, n)))) {
      exhausted = true;
      return nullptr;
    }
    const uint8_t* at = pos;
    pos += n;
    return at;
  }

  // Steps over everything that is left.
  void SkipToEnd() {
    endOffset += unread;
    unread = 0;
    pos = end;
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

 private:
  // A read or a step that reaches past the bytes in memory: small ones
  // fill the window a piece at a time, large ones go straight to the file.
  bool BytesBeyond(uint8_t* out, uint64_t n) {
    if (exhausted || n > Remaining()) {
      exhausted = true;
      return false;
    }
    const std::size_t here = static_cast<std::size_t>(end - pos);
    if (n < kPiece) {
      if (!more->Fill(*this, static_cast<std::size_t>(n))) {
        exhausted = true;
        return false;
      }
      if (out) std::memcpy(out, pos, static_cast<std::size_t>(n));
      pos += n;
      return true;
    }
    if (out) std::memcpy(out, pos, here);
    pos = end;
    if (!more->Beyond(*this, out ? out + here : nullptr, n - here)) {
      exhausted = true;
      return false;
    }
    return true;
  }
};
