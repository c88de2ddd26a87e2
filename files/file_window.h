// A data file read in bounded pieces for a ByteCursor. The cursor holds a
// window of the file (a piece of 64 KiB, or more for a record that must lie
// in one piece of memory, such as a texture's pixels); the file's further
// bytes come in as the record readers reach them, and the bytes they step
// over are never read. A scene file padded to gigabytes, or a sparse one,
// costs what its records hold. The window comes from the one allocation
// function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/byte_cursor.h"
#include "io/input_file.h"

class FileWindow : public ByteCursor::Source {
 public:
  FileWindow() = default;
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // Opens a data file as given (resolve it first; see OpenDataFile) and
  // puts its first piece into `cursor`. kOk; kFileRejected when it does not
  // open or is not a regular file; kOutOfMemory when the first piece finds
  // no memory.
  int Open(const char* path, ByteCursor& cursor);
  // The same for a name as a venue list gives it: as listed when that
  // opens, else resolved (ReadDataFile's rule).
  int OpenListed(const char* listedName, ByteCursor& cursor);

  uint64_t Size() const { return file_.Size(); }

  bool Fill(ByteCursor& cursor, std::size_t n) override;
  bool Beyond(ByteCursor& cursor, uint8_t* out, uint64_t n) override;

 private:
  io::InputFile file_;
  uint8_t* window_ = nullptr;
  std::size_t capacity_ = 0;
};
