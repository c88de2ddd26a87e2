// A fresh folder of a test's own under the temporary folder (TMPDIR where it
// is set), removed with everything in it when the value goes: also when an
// assertion ends the test early, and whatever the test did to the tree on
// the way (folders made unreadable or unwritable, FIFOs, links, paths
// longer than the system takes at once). Only the process that made the
// folder removes it: a forked child that exits leaves it to its parent.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
 public:
  // The folder is named vantor-<tag>-<random>; path() is empty when none
  // could be made.
  explicit TempFolder(const std::string& tag);
  ~TempFolder();
  // A helper that makes and fills a folder hands it back by moving it.
  TempFolder(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  TempFolder& operator=(TempFolder&&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& str() const { return text_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::string text_;
  long owner_ = 0;
};

// Removes the file or tree at path without following a link out of it and
// without opening anything that is not a folder; folders without read,
// write or search permission are opened up first. Nothing is reported: what
// cannot be removed stays.
void RemoveTree(const std::filesystem::path& path);
