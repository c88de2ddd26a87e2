#include "tools/venue_import/texture_reference.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <vector>

#include "scene/data_path.h"
#include "tools/common/safe_file.h"

namespace fs = std::filesystem;

namespace {

// The folder tree is searched breadth first up to this depth and this many
// folders, so that a model in a large folder (a home directory) costs a
// bounded walk.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxFolders = 2000;

bool StartsWith(const fs::path& root, const fs::path& path) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  const fs::path a = fs::absolute(p, ec);
  return (ec ? p : a).lexically_normal();
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

// "D:/...", "/..." and "//server/..." name a place on some machine, not a
// place relative to the model.
bool IsAbsolute(const std::string& slashed) {
  if (!slashed.empty() && slashed[0] == '/') return true;
  return slashed.size() >= 2 && std::isalpha(static_cast<unsigned char>(slashed[0])) &&
         slashed[1] == ':';
}

// `name` in `folder`, letter case ignored, when it is a regular file inside
// the tree of `root`.
std::string FileIn(const fs::path& root, const fs::path& folder, const std::string& name) {
  const std::string resolved = ResolveDataPath((folder / name).string().c_str());
  if (!IsRegularFile(resolved) || !safe_file::InsideFolderTree(root.string(), resolved)) return "";
  return resolved;
}

// The nearest file of that name in the tree: the root first, then each
// level's folders in name order. Linked folders are not entered.
std::string FindByName(const fs::path& root, const std::string& name, bool& walkCut) {
  std::deque<std::pair<fs::path, int>> folders{{root, 0}};
  size_t visited = 0;
  while (!folders.empty()) {
    const auto [folder, depth] = folders.front();
    folders.pop_front();
    if (++visited > kMaxFolders) {
      walkCut = true;
      return "";
    }
    if (std::string found = FileIn(root, folder, name); !found.empty()) return found;
    if (depth == kMaxDepth) {
      walkCut = true;
      continue;
    }
    std::vector<fs::path> below;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      if (it->is_directory(kind) && !it->is_symlink(kind)) below.push_back(it->path());
    }
    std::sort(below.begin(), below.end());
    for (const fs::path& p : below) folders.emplace_back(p, depth + 1);
  }
  return "";
}

}  // namespace

TextureFile FindTextureFile(const std::string& modelFolder, const std::string& reference) {
  TextureFile out;
  const std::string slashed = WithSlashes(reference.c_str());
  const size_t cut = slashed.rfind('/');
  const std::string name = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
  if (strcasecmp(name.c_str(), "$texture_dummy.bmp") == 0) {
    out.found = TextureFile::Found::kPlaceholder;
    out.note = "Assimp's placeholder for a material without an image";
    return out;
  }
  const fs::path root = Absolute(modelFolder.empty() ? fs::path(".") : fs::path(modelFolder));
  const bool absolute = IsAbsolute(slashed);
  bool outside = false;
  if (!absolute) {
    // Checked on the spelling first, so that nothing outside the tree is
    // even looked at.
    const fs::path candidate = (root / slashed).lexically_normal();
    outside = !StartsWith(root, candidate);
    if (!outside) {
      const std::string resolved = ResolveDataPath(candidate.string().c_str());
      if (IsRegularFile(resolved) && safe_file::InsideFolderTree(root.string(), resolved)) {
        out.found = TextureFile::Found::kFile;
        out.path = resolved;
        return out;
      }
    }
  }
  bool walkCut = false;
  if (!name.empty() && name != "." && name != "..") {
    if (std::string found = FindByName(root, name, walkCut); !found.empty()) {
      out.found = TextureFile::Found::kFile;
      out.path = found;
      out.note =
          "read " + fs::path(found).lexically_relative(root).string() + " from the model's folder";
      return out;
    }
  }
  out.note = absolute  ? "an absolute path, and there is no " + name + " in the model's folder tree"
             : outside ? "it lies outside the model's folder, which is not read, and there is no " +
                             name + " in the model's folder tree (copy the image beside the model)"
                       : "no such file in the model's folder tree";
  if (walkCut)
    out.note += " (searched " + std::to_string(kMaxDepth) + " levels or " +
                std::to_string(kMaxFolders) + " folders deep)";
  return out;
}
