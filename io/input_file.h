// A file from outside, opened so that nothing blocks and read through the
// descriptor that was checked. The engine's data files, the settings file
// and every file a tool reads come in this way, on Linux, Windows and in
// the browser.
//
// A path is opened without blocking (on POSIX O_NONBLOCK: a FIFO or a device
// never holds the reader in open()), and what it is (a regular file, its
// size) is taken from the open descriptor, so a name swapped for something
// else between a check and the read changes nothing: the file read is the
// file checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace io {

// Which file a name leads to: equal for two names of one file (links, hard
// links, another spelling).
struct FileId {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
  bool operator<(const FileId& o) const {
    return device != o.device ? device < o.device : inode < o.inode;
  }
};

class InputFile {
 public:
  // What Open found. Only kFile leaves the file open. kOutside: the name
  // leads out of the folder it was opened beneath (Folder::OpenFile).
  enum class Opened { kFile, kAbsent, kFolder, kNotRegular, kOutside, kError };

  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  Opened Open(const std::string& path);
  bool IsOpen() const;
  void Close();

  // The size the file had when it was opened, and which file it is.
  uint64_t Size() const { return size_; }
  const FileId& Id() const { return id_; }

  // Up to n bytes from the current place, across short reads and EINTR:
  // fewer only at the end of the file or on an error (Failed() then says so).
  std::size_t Read(void* into, std::size_t n);
  // Moves the current place to `offset` from the start.
  bool Seek(uint64_t offset);
  bool Failed() const { return error_ != 0; }
  // The system's code for the last failure (errno on POSIX), 0 for none.
  int ErrorCode() const { return error_; }

  // Why the last open or read failed, in a few words for a message
  // ("no such file", "is a folder, not a file", "is not a regular file",
  // "leads outside its folder", "cannot be read: Permission denied").
  std::string Problem() const;

 private:
  friend class Folder;
  Opened Fail(Opened what, int error);
#ifndef _WIN32
  // Takes a descriptor just opened (or -1 with errno set) and checks it.
  Opened Adopt(int fd);
#endif

#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  uint64_t size_ = 0;
  FileId id_;
  Opened opened_ = Opened::kAbsent;
  int error_ = 0;  // errno, or the system's error code on Windows
};

// Every file opened through InputFile while the record is on, so that a
// tool can refuse to write over a file it read in the same run. Off unless
// a tool turns it on.
void RecordInputs(bool on);
const std::vector<FileId>& InputsRead();
void AddInputRead(const FileId& id);

// True when a and b open as one and the same regular file (links
// followed, another spelling, a hard link).
bool SameFile(const std::string& a, const std::string& b);

// The whole of a regular file of at most maxBytes bytes. False with the
// reason in a few words (InputFile::Problem's, or "is larger than N bytes").
// A file that shrinks while it is read gives the bytes that were there; one
// that grows is read up to the size it had.
bool ReadRegular(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error);
// The same through a file already open.
bool ReadRegular(InputFile& file, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error);

}  // namespace io
