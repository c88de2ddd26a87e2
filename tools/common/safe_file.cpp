/*
 * Judges a path by what it resolves to: canonical paths are compared component by component, and
 * stat tells the file's kind. ConfinementProblem tests the tree first, so a path outside it is
 * reported as such whether or not it exists.
 */
#include "tools/common/safe_file.h"

#include <sys/stat.h>

#include <cerrno>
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

}  // namespace

bool InsideFolderTree(const std::string& root, const std::string& path) {
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist; an empty root stands for
  // the current folder.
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

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  // An error, such as neither file existing, counts as not the same.
  return !ec && same;
}

}  // namespace safe_file
