#include "files/file_window.h"

#include <cstring>
#include <string>

#include "core/allocation.h"
#include "core/status.h"
#include "files/data_path.h"

FileWindow::~FileWindow() {
  allocation::Release(window_);
}

int FileWindow::Open(const char* path, ByteCursor& cursor) {
  cursor = ByteCursor();
  allocation::Release(window_);
  window_ = nullptr;
  if (!path || OpenDataFile(path, file_) != io::InputFile::Opened::kFile) return kFileRejected;
  // The first piece, or the whole of a smaller file: a file read whole
  // costs what it did.
  const uint64_t first = file_.Size() < ByteCursor::kPiece ? file_.Size() : ByteCursor::kPiece;
  capacity_ = static_cast<std::size_t>(first);
  window_ = static_cast<uint8_t*>(allocation::Allocate(capacity_));
  if (!window_) return kOutOfMemory;
  cursor.more = this;
  cursor.pos = cursor.end = window_;
  cursor.unread = file_.Size();
  Fill(cursor, 0);
  return kOk;
}

int FileWindow::OpenListed(const char* listedName, ByteCursor& cursor) {
  const int status = Open(WithSlashes(listedName).c_str(), cursor);
  if (status != kFileRejected) return status;
  return Open(ResolveDataPath(listedName).c_str(), cursor);
}

bool FileWindow::Fill(ByteCursor& cursor, std::size_t n) {
  const std::size_t kept = static_cast<std::size_t>(cursor.end - cursor.pos);
  if (n > kept + cursor.unread) return false;
  // A piece past what is asked for, as far as the file goes.
  uint64_t want = n < ByteCursor::kPiece ? ByteCursor::kPiece : n;
  if (want > kept + cursor.unread) want = kept + cursor.unread;
  const std::size_t size = static_cast<std::size_t>(want);
  if (size > capacity_) {
    uint8_t* larger = static_cast<uint8_t*>(allocation::Allocate(size));
    if (!larger) {
      cursor.outOfMemory = true;
      return false;
    }
    std::memcpy(larger, cursor.pos, kept);
    allocation::Release(window_);
    window_ = larger;
    capacity_ = size;
  } else if (kept > 0) {
    std::memmove(window_, cursor.pos, kept);
  }
  // A file that shrinks while it is read ends early (the readers then find
  // it cut short); one that grows is read up to the size it had.
  const std::size_t got = file_.Read(window_ + kept, size - kept);
  cursor.unread -= got;
  cursor.endOffset += got;
  cursor.pos = window_;
  cursor.end = window_ + kept + got;
  if (got < size - kept) cursor.unread = 0;
  return kept + got >= n;
}

bool FileWindow::Beyond(ByteCursor& cursor, uint8_t* out, uint64_t n) {
  cursor.pos = cursor.end = window_;
  if (n > cursor.unread) return false;
  if (out) {
    const std::size_t got = file_.Read(out, static_cast<std::size_t>(n));
    cursor.unread -= got;
    cursor.endOffset += got;
    if (got < n) cursor.unread = 0;
    return got == n;
  }
  cursor.unread -= n;
  cursor.endOffset += n;
  return file_.Seek(cursor.endOffset);
}
