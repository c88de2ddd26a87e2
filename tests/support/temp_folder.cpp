#include "support/temp_folder.h"

#include <random>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

long ThisProcess() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

#ifndef _WIN32
// Empties the folder open as `fd` and closes it. Each step is relative to
// the folder above it, so depth is no limit, and a link is removed as the
// link it is.
void EmptyFolder(int fd) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int at = dirfd(dir);
  for (const std::string& name : names) {
    struct stat st;
    if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // A folder the test closed: read, write and search it again.
      if ((st.st_mode & S_IRWXU) != S_IRWXU) fchmodat(at, name.c_str(), st.st_mode | S_IRWXU, 0);
      const int sub = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) EmptyFolder(sub);
      unlinkat(at, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(at, name.c_str(), 0);
    }
  }
  closedir(dir);
}
#else
// Windows: folders opened up for the walk, read-only files made writable
// (Windows deletes neither otherwise); links are not followed.
void OpenUp(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || fs::is_symlink(status)) return;
  if (fs::is_directory(status)) {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      OpenUp(it->path());
  } else if (fs::is_regular_file(status)) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  }
}
#endif

}  // namespace

void RemoveTree(const fs::path& path) {
  if (path.empty()) return;
#ifndef _WIN32
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if ((st.st_mode & S_IRWXU) != S_IRWXU) chmod(path.c_str(), st.st_mode | S_IRWXU);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) EmptyFolder(fd);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
#else
  OpenUp(path);
  std::error_code ec;
  fs::remove_all(path, ec);
#endif
}

TempFolder::TempFolder(const std::string& tag) : owner_(ThisProcess()) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return;
  static std::mt19937_64 random{std::random_device{}()};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += kDigits[random() % 36];
    const fs::path dir = base / ("vantor-" + tag + "-" + suffix);
    // create_directory is false when the name exists already: take another.
    if (fs::create_directory(dir, ec)) {
      path_ = dir;
      text_ = dir.string();
      return;
    }
    if (ec) return;
  }
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::move(other.path_)), text_(std::move(other.text_)), owner_(other.owner_) {
  other.path_.clear();
  other.text_.clear();
}

TempFolder::~TempFolder() {
  if (ThisProcess() == owner_) RemoveTree(path_);
}
