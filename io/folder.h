// A folder held open by its descriptor, and what lies beneath it opened
// relative to that descriptor, never through a link that leads out of it.
//
// The folder itself is the one its caller named: links on the way to it are
// followed, and a path of any length opens (one component at a time when
// the whole is longer than the system takes). Beneath it, a relative path
// is resolved with openat2(RESOLVE_BENEATH) where the kernel has it, and
// otherwise one component at a time with O_NOFOLLOW, each link read and
// followed by hand: a link that stays inside works, an absolute link or a
// ".." that climbs out is refused. What is opened is then checked and read
// through that one descriptor, so a name swapped for a link between a look
// and the read can never lead outside.
//
// POSIX (Linux, the browser); on Windows the folder is its path, and the
// names beneath it are checked as written (no "..", nothing absolute).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/input_file.h"

namespace io {

// What a name in a folder is, the name itself not followed when a link.
enum class EntryKind { kMissing, kFile, kFolder, kLink, kOther, kError };

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

class Folder {
 public:
  Folder() = default;
  ~Folder() { Close(); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder(Folder&& o) noexcept;
  Folder& operator=(Folder&& o) noexcept;

  // The folder at `path` ("" is the working folder). False with the reason
  // ("no such folder", "is not a folder", "cannot be read: ...").
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const;
  void Close();
  // The folder as it was named (for messages).
  const std::string& path() const { return path_; }

  // A folder beneath this one. With `make`, missing folders on the way are
  // created; `made`, when given, gets each one made (relative to this
  // folder, outermost first).
  bool OpenFolder(const std::string& relative, Folder& out, std::string& error, bool make = false,
                  std::vector<std::string>* made = nullptr) const;

  // A file beneath this one, for reading: InputFile's results, and
  // kOutside for a path that leads out of the folder.
  InputFile::Opened OpenFile(const std::string& relative, InputFile& file) const;
  // A file in this folder as a user named it: a link is followed wherever
  // it leads (the folder only spares a path too long to open whole).
  InputFile::Opened OpenNamed(const std::string& name, InputFile& file) const;

  // A name in this folder itself ("a", never "a/b").
  EntryKind KindOf(const std::string& name) const;
  bool IdOf(const std::string& name, FileId& id) const;
  // The entries of this folder ("." and ".." left out), in no set order.
  bool List(std::vector<FolderEntry>& entries) const;

  // Changes within folders; false with errno (or the Windows error) kept
  // for ErrorText().
  bool Rename(const std::string& from, const Folder& to, const std::string& toName) const;
  bool Link(const std::string& from, const Folder& to, const std::string& toName) const;
  bool Remove(const std::string& name) const;
  bool RemoveFolder(const std::string& name) const;
  bool MakeFolder(const std::string& name) const;
  // Makes the folder's entries durable (its renames and links).
  bool Sync() const;

  // Creates `name` here for writing; fails when something is there.
  // Returns the descriptor (POSIX) or handle (Windows) as an integer, -1 on
  // failure. The caller closes it with CloseWritable.
  intptr_t CreateNew(const std::string& name) const;
  // A short name nothing here has yet: ".vt-", 8 hexadecimal digits and
  // the suffix.
  std::string UnusedName(const char* suffix) const;
  // A file in this folder with no name (Linux O_TMPFILE), or -1 where the
  // system or the file system has none.
  intptr_t CreateUnnamed() const;
  // Gives an unnamed file its name here; false when the name is taken.
  bool NameUnnamed(intptr_t file, const std::string& name) const;

  // An exclusive lock on the folder, held until Unlock or Close; false at
  // once when another holds it (wouldBlock true) or on an error.
  bool TryLock(bool& wouldBlock) const;
  void Unlock() const;

  std::string ErrorText() const;
  int ErrorCode() const { return error_; }

#ifndef _WIN32
  int fd() const {
    return fd_;
  }
#endif

  // Tests only: resolve names beneath a folder one component at a time,
  // as on a kernel without openat2, instead of with openat2.
  static void ResolveByWalkForTests(bool walk);

 private:
  bool Failed(int error) const;

#ifdef _WIN32
  std::string Full(const std::string& name) const;
  mutable void* lock_ = nullptr;
#else
  int fd_ = -1;
  mutable int lockFd_ = -1;  // a lock file's, where the folder itself takes no lock
  mutable bool locked_ = false;
#endif
  std::string path_;
  mutable int error_ = 0;
};

// Bytes to a descriptor or handle from Folder::CreateNew/CreateUnnamed,
// across short writes; then flushed to the disk. False (ErrorCode set in
// `error`) on failure.
bool WriteAndFlush(intptr_t file, const uint8_t* data, std::size_t size, int& error);
void CloseWritable(intptr_t file);
// Which file an open descriptor or handle is.
bool IdOfWritable(intptr_t file, FileId& id);

// The words a relative path is made of, '/' (and on Windows '\\')
// separated, empty ones and "." dropped.
std::vector<std::string> PathWords(const std::string& relative);

}  // namespace io
