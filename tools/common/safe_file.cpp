#include "tools/common/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string KindProblem(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (!S_ISREG(mode)) return "is not a regular file";
  return std::string();
}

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

}  // namespace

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
  for (const Pending& p : pending_) ::unlink(p.temporary.c_str());
}

bool FileSet::Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  KeepFileSizeSignalFromEndingTheTool();
  // Beside the target, so the rename stays on one file system; the process
  // id and a count make the name unique among programs writing at once.
  static unsigned count = 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(count++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Flushed before it can be renamed: a rename must never put a file in
  // place whose bytes are not all on the disk.
  int failure = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) failure = errno ? errno : EIO;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    error = "cannot write " + path + ": " + std::strerror(failure);
    ::unlink(temporary.c_str());
    return false;
  }
  pending_.push_back({temporary, path});
  return true;
}

bool FileSet::Commit(std::string& error) {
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

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  FileSet set;
  return set.Add(path, bytes, error) && set.Commit(error);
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace safe_file
