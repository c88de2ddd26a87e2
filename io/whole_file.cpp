#include "io/whole_file.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/stop_point.h"
#include "io/system_error.h"

namespace io {

namespace {

namespace fs = std::filesystem;

// A temporary name beside the target, so the rename stays on one file
// system; the process id and a count make it unique among programs writing
// at once.
std::string TemporaryName(const std::string& target) {
  static unsigned count = 0;
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const long process = ::getpid();
#endif
  return target + ".tmp" + std::to_string(process) + "-" + std::to_string(count++);
}

#ifndef _WIN32

// A limit on the size of files (RLIMIT_FSIZE) ends a write with EFBIG
// instead of ending the tool, so the temporary file can be removed and the
// failure named.
void KeepFileSizeSignalFromEndingTheTool() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

// An unnamed file in the target's folder, or -1 where the file system has
// none (or /proc, through which it is given its name, is not mounted).
int OpenUnnamed(const std::string& target) {
#ifdef O_TMPFILE
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  if (!canName) return -1;
  std::string folder = fs::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
  (void)target;
  return -1;
#endif
}

int OpenNamed(const std::string& target, std::string& temporary) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) temporary.clear();
  return fd;
}

// Links an unnamed file into its folder under the target's own name; false
// when anything is there already (or the link fails).
bool GiveName(int fd, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Links an unnamed file into its folder under a temporary name. False
// (errno set) when the link fails.
bool GiveName(int fd, const std::string& target, std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryName(target);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
}

#endif

}  // namespace

FileSet::~FileSet() {
  for (const Pending& p : pending_) {
#ifdef _WIN32
    DeleteFileA(p.temporary.c_str());
#else
    if (p.unnamed >= 0) ::close(p.unnamed);
    if (!p.temporary.empty()) ::unlink(p.temporary.c_str());
#endif
  }
}

#ifdef _WIN32

bool FileSet::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                  int mode) {
  (void)mode;  // Windows files have no permission bits to keep
  std::string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(path);
    file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write " + path + ": " + SystemErrorText(GetLastError());
    return false;
  }
  // Flushed before it can be renamed: a rename must never put a file in
  // place whose bytes are not all on the disk.
  DWORD failure = 0;
  for (size_t done = 0; done < bytes.size() && failure == 0;) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr) || n == 0)
      failure = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += n;
  }
  if (failure == 0 && !FlushFileBuffers(file)) failure = GetLastError();
  if (!CloseHandle(file) && failure == 0) failure = GetLastError();
  if (failure != 0) {
    error = "cannot write " + path + ": " + SystemErrorText(failure);
    DeleteFileA(temporary.c_str());
    return false;
  }
  pending_.push_back({-1, temporary, path});
  return true;
}

bool FileSet::Commit(std::string& error) {
  StopPoint("commit");
  for (size_t i = 0; i < pending_.size(); ++i) {
    StopPoint("rename");
    if (!MoveFileExA(pending_[i].temporary.c_str(), pending_[i].target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = "cannot write " + pending_[i].target + ": " + SystemErrorText(GetLastError());
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
      return false;
    }
  }
  pending_.clear();
  return true;
}

#else

bool FileSet::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                  int mode) {
  KeepFileSizeSignalFromEndingTheTool();
  Pending entry{-1, std::string(), path};
  // An unnamed file holds a descriptor until Commit; past this many in one
  // set the rest take names at once, so a large set cannot run out of them.
  constexpr std::ptrdiff_t kMostUnnamed = 256;
  const bool unnamed = std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) {
                         return p.unnamed >= 0;
                       }) < kMostUnnamed;
  int fd = unnamed ? OpenUnnamed(path) : -1;
  if (fd < 0) fd = OpenNamed(path, entry.temporary);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Flushed before it can be renamed: a rename must never put a file in
  // place whose bytes are not all on the disk.
  int failure = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size()) ||
      (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) || ::fsync(fd) != 0)
    failure = errno ? errno : EIO;
  if (entry.temporary.empty() && failure == 0) {
    entry.unnamed = fd;  // kept open: it has no name until Commit
  } else if (::close(fd) != 0 && failure == 0) {
    failure = errno;
  }
  if (failure != 0) {
    error = "cannot write " + path + ": " + std::strerror(failure);
    if (!entry.temporary.empty()) ::unlink(entry.temporary.c_str());
    return false;
  }
  pending_.push_back(entry);
  return true;
}

bool FileSet::Commit(std::string& error) {
  StopPoint("commit");
  // A single new file takes its name at once: no other name is ever seen.
  if (pending_.size() == 1 && pending_[0].unnamed >= 0 &&
      GiveName(pending_[0].unnamed, pending_[0].target)) {
    ::close(pending_[0].unnamed);
    pending_.clear();
    return true;
  }
  // Every unnamed file is given its temporary name before anything is
  // renamed, so a link that fails leaves every old file as it was.
  for (Pending& p : pending_) {
    if (p.unnamed < 0) continue;
    if (!GiveName(p.unnamed, p.target, p.temporary)) {
      error = "cannot write " + p.target + ": " + std::strerror(errno);
      return false;
    }
    ::close(p.unnamed);
    p.unnamed = -1;
  }
  for (size_t i = 0; i < pending_.size(); ++i) {
    StopPoint("rename");
    if (std::rename(pending_[i].temporary.c_str(), pending_[i].target.c_str()) != 0) {
      error = "cannot write " + pending_[i].target + ": " + std::strerror(errno);
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
      return false;
    }
  }
  pending_.clear();
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

#endif

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                int mode) {
  FileSet set;
  return set.Add(path, bytes, error, mode) && set.Commit(error);
}

}  // namespace io
