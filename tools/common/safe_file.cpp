#include "tools/common/safe_file.h"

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

namespace safe_file {

namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  return error == ENOENT || error == ENOTDIR
             ? "no such file"
             : std::string("cannot be read: ") + std::strerror(error);
}

std::string KindProblem(unsigned mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (!S_ISREG(mode)) return "is not a regular file";
  return std::string();
}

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

#ifdef _WIN32

// The system's text for an error code, without its closing full stop, as
// strerror gives it.
std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && std::strchr("\r\n .", message.back())) message.pop_back();
  return message;
}

#else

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

#ifndef _WIN32
bool ReadRegular(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = Reason(errno);
    ::close(fd);
    return false;
  }
  error = KindProblem(st.st_mode);
  if (error.empty() && static_cast<uint64_t>(st.st_size) > maxBytes)
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (!error.empty()) {
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // A file that shrinks while it is read gives the bytes that were there;
  // one that grows is read up to the size it had.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}
#endif

bool InsideFolderTree(const std::string& root, const std::string& path) {
  std::error_code ec;
  const fs::path top = fs::weakly_canonical(root.empty() ? "." : root, ec);
  if (ec) return false;
  const fs::path file = fs::weakly_canonical(path, ec);
  if (ec) return false;
  // Inside: the root's components are the first components of the file's.
  auto t = top.begin(), f = file.begin();
  for (; t != top.end(); ++t, ++f) {
    if (t->empty()) continue;  // a trailing separator
    if (f == file.end() || *t != *f) return false;
  }
  return true;
}

std::string ConfinementProblem(const std::string& root, const std::string& path) {
  if (!InsideFolderTree(root, path)) return "is outside the model's folder";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Reason(errno);
  return KindProblem(st.st_mode);
}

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

bool FileSet::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(path);
    file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot write " + path + ": " + SystemMessage(GetLastError());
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
    error = "cannot write " + path + ": " + SystemMessage(failure);
    DeleteFileA(temporary.c_str());
    return false;
  }
  pending_.push_back({-1, temporary, path});
  return true;
}

bool FileSet::Commit(std::string& error) {
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!MoveFileExA(pending_[i].temporary.c_str(), pending_[i].target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = "cannot write " + pending_[i].target + ": " + SystemMessage(GetLastError());
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
      return false;
    }
  }
  pending_.clear();
  return true;
}

#else

bool FileSet::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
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
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) failure = errno ? errno : EIO;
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

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  FileSet set;
  return set.Add(path, bytes, error) && set.Commit(error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace safe_file
