// Files written so that nothing is lost when a write fails half way.
//
// Each file goes to a temporary file in its target's folder, is flushed to
// the disk, and only then renamed over the target. A set of files (a scene
// file and its images) is renamed only when every one of them is complete,
// so a failure leaves every old file as it was. On Linux the temporary file
// has no name until the set is committed (O_TMPFILE), so a program killed
// while it writes leaves nothing behind; elsewhere, and on file systems
// without unnamed files, it is NAME.tmp<process>-<count>.
//
// Builds for Linux and Windows, where the rename is MoveFileEx's, which
// replaces the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace io {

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
  // mode: the file's permission bits (POSIX), or -1 for those of any new
  // file (0666 less the umask).
  bool Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
           int mode = -1);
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

// One file through a FileSet of its own. A file that is not there yet
// takes its own name straight away (Linux), so not even a temporary name
// is ever seen.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                int mode = -1);

#ifndef _WIN32
// Writes the whole block to a descriptor, across short writes and EINTR.
// False (errno set) when a write fails.
bool WriteAll(int fd, const uint8_t* data, size_t size);
#endif

}  // namespace io
