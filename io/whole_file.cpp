/*
 * Replaces a file's contents in one step, so a reader sees either the old bytes or the new ones.
 * WriteWhole opens the parent folder, has TargetProblem vet the name, then fills a temporary file.
 * A single error code and the temporary name carry the outcome through to one shared cleanup at
 * the end. WriteAll is a separate POSIX loop over a descriptor.
 */
#include "io/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "io/input_file.h"
#include "io/stop_point.h"
#include "io/system_error.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace io {

std::string TargetProblem(const Folder& folder, const std::string& name) {
  switch (folder.KindOf(name)) {
    case EntryKind::kMissing: return std::string();
    case EntryKind::kFile: break;
    case EntryKind::kFolder: return "is a folder, not a file";
    case EntryKind::kLink:
      return "is a link; links are not written through (name the file it leads to)";
    case EntryKind::kOther: return "is not a regular file (a FIFO, a device or a socket)";
    case EntryKind::kError: return "cannot be looked at: " + folder.ErrorText();
  }
  FileId id;
  const std::vector<FileId>& inputs = InputsRead();
  // Inputs are matched by FileId rather than by name, so a differently spelled path to the same
  // file is still caught.
  if (folder.IdOf(name, id) && std::find(inputs.begin(), inputs.end(), id) != inputs.end())
    return "is a file this run read; it is not written over (give another name)";
  return std::string();
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                int mode) {
  const std::filesystem::path whole(path);
  const std::string name = whole.filename().string();
  Folder folder;
  // A path ending in a slash, such as "out/", has an empty filename and is refused before any
  // folder is opened.
  if (name.empty() || !folder.Open(whole.parent_path().string(), error)) {
    error = "cannot write " + path + ": " + (name.empty() ? "is a folder, not a file" : error);
    return false;
  }
  if (const std::string problem = TargetProblem(folder, name); !problem.empty()) {
    error = path + ": " + problem;
    return false;
  }
  auto failed = [&](int code) {
    error = "cannot write " + path + ": " + SystemErrorText(code);
    return false;
  };
  // Empty means the open file has no name yet; the commit and cleanup steps below branch on this.
  std::string temporary;
  intptr_t file = folder.CreateUnnamed();
  if (file == -1) {
    temporary = folder.UnusedName(".tmp");
    file = folder.CreateNew(temporary);
    if (file == -1) return failed(folder.ErrorCode());
  }
  int code = 0;
  bool written = true;
#ifndef _WIN32
  // fchmod ignores the umask, so the file gets exactly the bits in mode.
  if (mode >= 0 && ::fchmod(static_cast<int>(file), static_cast<mode_t>(mode)) != 0) {
    code = errno;
    written = false;
  }
#else
  (void)mode;  // Windows files have no permission bits to keep
#endif
  written = written && WriteAndFlush(file, bytes.data(), bytes.size(), code);
  StopPoint("commit");
  if (written && temporary.empty()) {
    // A file not there yet takes its own name at once; one that is, a
    // short temporary name to be renamed over it.
    if (folder.NameUnnamed(file, name)) {
      CloseWritable(file);
      folder.Sync();
      return true;
    }
    temporary = folder.UnusedName(".tmp");
    written = folder.NameUnnamed(file, temporary);
    if (!written) {
      code = folder.ErrorCode();
      // No name was made, so the cleanup must not try to remove one.
      temporary.clear();
    }
  }
  CloseWritable(file);
  if (written) {
    StopPoint("rename");
    written = folder.Rename(temporary, folder, name);
    if (!written) code = folder.ErrorCode();
  }
  if (!written) {
    if (!temporary.empty()) folder.Remove(temporary);
    return failed(code);
  }
  folder.Sync();
  return true;
}

#ifndef _WIN32
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    // After a short write of 4 bytes out of 10, the loop resumes at byte 4 with 6 left.
    size -= static_cast<size_t>(n);
  }
  return true;
}
#endif

}  // namespace io
