// Files from outside read so that nothing blocks or runs away, and files
// written so that nothing is lost when a write fails half way.
//
// Reading: a path is opened with O_NONBLOCK (a FIFO or a device never holds
// the tool in open()) and checked on the open descriptor with fstat, so the
// file read is the file checked: a regular file, at most a given size.
//
// Writing: each file goes to a temporary file in its target's folder, is
// flushed to the disk, and only then renamed over the target. A set of files
// (a scene file and its images) is renamed only when every one of them is
// complete, so a failure leaves every old file as it was. On Linux the
// temporary file has no name until the set is committed (O_TMPFILE), so a
// tool killed while it writes leaves nothing behind; elsewhere, and on file
// systems without unnamed files, it is NAME.tmp<process>-<count>.
//
// Writing builds for Windows too, where the rename is MoveFileEx's, which
// replaces the target; reading outside files is the Linux tools' alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace safe_file {

#ifndef _WIN32
// The whole of a regular file of at most maxBytes bytes. False with the
// reason, in a few words for a message ("is a folder, not a file", "is not a
// regular file", "is larger than N bytes", "cannot be read: ...").
bool ReadRegular(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error);
#endif

// True when path, its links followed, lies in the folder tree of root (the
// root itself included), its links followed too; whole names are compared,
// so "model2/" is not inside "model/".
bool InsideFolderTree(const std::string& root, const std::string& path);

// Why path is not a regular file inside the folder tree under root, with
// links followed on both sides: "is outside the model's folder", "no such
// file", "is a folder, not a file", ... Empty when it is one.
std::string ConfinementProblem(const std::string& root, const std::string& path);

// Files written together: Add writes each one in full to its temporary file
// (in the target's folder, which must exist) and flushes it to the disk;
// Commit renames them all into place. Files not committed are removed with
// the set.
class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;
  ~FileSet();

  // False with "cannot write PATH: reason"; nothing of that file is left.
  bool Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
  // False with the reason when a rename fails (the files renamed before it
  // stay renamed; the rest keep their old bytes).
  bool Commit(std::string& error);

 private:
  struct Pending {
    int unnamed;            // an O_TMPFILE descriptor, or -1
    std::string temporary;  // the temporary file's name, when it has one
    std::string target;
  };
  std::vector<Pending> pending_;
};

// One file through a FileSet of its own.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

#ifndef _WIN32
// Writes the whole block to a descriptor, across short writes and EINTR.
// False (errno set) when a write fails.
bool WriteAll(int fd, const uint8_t* data, size_t size);
#endif

// True when a and b name the same existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace safe_file
