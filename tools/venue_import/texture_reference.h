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
#pragma once

#include <filesystem>
#include <string>

struct TextureFile {
  enum class Found { kFile, kPlaceholder, kMissing };
  Found found = Found::kMissing;
  std::string path;  // the file to read (kFile)
  // kFile: how it was found when not where the reference says ("" when it
  // was); otherwise why there is no image.
  std::string note;
};

TextureFile FindTextureFile(const std::string& modelFolder, const std::string& reference);

// Every file the look-up hands out has passed safe_file::InsideFolderTree.
