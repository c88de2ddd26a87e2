// A fresh folder of a test's own under the temporary folder, removed with
// everything in it when the value goes, so a suite leaves nothing behind.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "support/run_tool.h"

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) : path_(MakeTempDir(tag)) {}
  ~TempFolder() {
    std::error_code ec;
    // Folders a test made unreadable or unwritable are opened up first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code ignored;
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};
