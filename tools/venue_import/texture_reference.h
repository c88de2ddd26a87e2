// Finds the image file a model's material names, the way the programs find
// their own data files (backslashes or slashes, "." and ".." as written,
// letter case ignored), without ever looking outside the model's folder
// tree: the folder holding the model and everything under it.
//
// A reference is tried as written, relative to the model's folder; a
// reference that is absolute (another machine's "D:\models\wood.jpg",
// "/home/them/wood.jpg"), leaves the tree or names nothing is then looked up
// by its file name beside the model and in the folders under it, nearest
// first. Assimp's "$texture_dummy.bmp" stands for "no image".
//
// The folder tree is listed once per import, when the first reference needs
// it, and every name is looked up in that list. Every file handed out is
// then opened beneath the model's folder through its descriptor (never
// through a link out of it) and read through that one descriptor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "io/folder.h"
#include "tools/common/rgba_image.h"

struct TextureFile {
  enum class Found { kFile, kPlaceholder, kMissing };
  Found found = Found::kMissing;
  std::string path;  // the file to read (kFile), relative to the model's folder
  // kFile: how it was found when not where the reference says ("" when it
  // was); otherwise why there is no image.
  std::string note;
};

class TextureSearch {
 public:
  // root: the model's folder, open for as long as the search is used;
  // onListing is told when the listing of the tree begins (true) and ends.
  explicit TextureSearch(const io::Folder& root,
                         std::function<void(bool listing)> onListing = nullptr)
      : root_(root), onListing_(std::move(onListing)) {}

  TextureFile Find(const std::string& reference);
  // The image of a file Find handed out. False with the reason.
  bool Decode(const TextureFile& file, RgbaImage& image, std::string& error) const;

  // The folder tree is listed up to this depth and this many folders, so
  // that a model in a large folder (a home directory) costs a bounded walk.
  static constexpr int kMaxDepth = 8;
  static constexpr size_t kMaxFolders = 2000;

 private:
  void ListTree();
  void List();
  // The listed file a path spelled with '/' names, letter case ignored.
  std::string Listed(const std::string& slashed) const;

  const io::Folder& root_;
  std::function<void(bool)> onListing_;
  bool listed_ = false;
  bool cut_ = false;                                // the listing stopped at one of its bounds
  std::map<std::string, std::string> byLowerPath_;  // lower-case relative path -> path
  std::map<std::string, std::vector<std::string>> byLowerName_;  // name -> paths, nearest first
};
