#include "tools/venue_import/texture_reference.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <deque>

#include "files/data_path.h"
#include "io/stop_point.h"
#include "tools/common/image_codec.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "D:/...", "/..." and "//server/..." name a place on some machine, not a
// place relative to the model.
bool IsAbsolute(const std::string& slashed) {
  if (!slashed.empty() && slashed[0] == '/') return true;
  return slashed.size() >= 2 && std::isalpha(static_cast<unsigned char>(slashed[0])) &&
         slashed[1] == ':';
}

// The words of a relative path with "." gone and ".." taken back; false
// when a ".." climbs above the start.
bool Normalised(const std::string& slashed, std::string& out) {
  std::vector<std::string> kept;
  for (const std::string& word : io::PathWords(slashed)) {
    if (word != "..") {
      kept.push_back(word);
      continue;
    }
    if (kept.empty()) return false;
    kept.pop_back();
  }
  out.clear();
  for (const std::string& word : kept) out += (out.empty() ? "" : "/") + word;
  return true;
}

}  // namespace

void TextureSearch::ListTree() {
  listed_ = true;
  if (onListing_) onListing_(true);
  io::StopPoint("search");
  List();
  if (onListing_) onListing_(false);
}

void TextureSearch::List() {
  // Breadth first, each level's folders in name order, so that the first
  // file of a name is the nearest; linked folders are not entered.
  std::deque<std::pair<std::string, int>> folders{{"", 0}};
  size_t visited = 0;
  while (!folders.empty()) {
    const auto [relative, depth] = folders.front();
    folders.pop_front();
    if (++visited > kMaxFolders) {
      cut_ = true;
      return;
    }
    io::Folder folder;
    std::string ignored;
    std::vector<io::FolderEntry> entries;
    if (!root_.OpenFolder(relative, folder, ignored) || !folder.List(entries)) continue;
    std::sort(entries.begin(), entries.end(),
              [](const io::FolderEntry& a, const io::FolderEntry& b) { return a.name < b.name; });
    for (const io::FolderEntry& e : entries) {
      const std::string path = relative.empty() ? e.name : relative + "/" + e.name;
      if (e.kind == io::EntryKind::kFolder) {
        if (depth == kMaxDepth)
          cut_ = true;
        else
          folders.emplace_back(path, depth + 1);
        continue;
      }
      // Files, and links that may lead to one inside (opening decides).
      byLowerPath_.emplace(Lower(path), path);
      byLowerName_[Lower(e.name)].push_back(path);
    }
  }
}

std::string TextureSearch::Listed(const std::string& slashed) const {
  const auto found = byLowerPath_.find(Lower(slashed));
  return found == byLowerPath_.end() ? std::string() : found->second;
}

TextureFile TextureSearch::Find(const std::string& reference) {
  TextureFile out;
  const std::string slashed = WithSlashes(reference.c_str());
  const size_t cut = slashed.rfind('/');
  const std::string name = cut == std::string::npos ? slashed : slashed.substr(cut + 1);
  if (strcasecmp(name.c_str(), "$texture_dummy.bmp") == 0) {
    out.found = TextureFile::Found::kPlaceholder;
    out.note = "Assimp's placeholder for a material without an image";
    return out;
  }
  auto opens = [&](const std::string& relative) {
    io::InputFile file;
    return !relative.empty() && root_.OpenFile(relative, file) == io::InputFile::Opened::kFile;
  };
  const bool absolute = IsAbsolute(slashed);
  std::string written;
  // Checked on the spelling first, so that nothing outside the tree is
  // even looked at.
  const bool outside = !absolute && !Normalised(slashed, written);
  if (!absolute && !outside) {
    // As written (a link inside the tree is followed), then in any letter
    // case, from the listing.
    if (opens(written)) {
      out.found = TextureFile::Found::kFile;
      out.path = written;
      return out;
    }
    if (!listed_) ListTree();
    if (const std::string listed = Listed(written); opens(listed)) {
      out.found = TextureFile::Found::kFile;
      out.path = listed;
      return out;
    }
  }
  if (!listed_) ListTree();
  if (!name.empty() && name != "." && name != "..") {
    const auto same = byLowerName_.find(Lower(name));
    if (same != byLowerName_.end())
      for (const std::string& path : same->second)
        if (opens(path)) {
          out.found = TextureFile::Found::kFile;
          out.path = path;
          out.note = "read " + path + " from the model's folder";
          return out;
        }
  }
  out.note = absolute  ? "an absolute path, and there is no " + name + " in the model's folder tree"
             : outside ? "it lies outside the model's folder, which is not read, and there is no " +
                             name + " in the model's folder tree (copy the image beside the model)"
                       : "no such file in the model's folder tree";
  if (cut_)
    out.note += " (the search of the folder tree stopped at " + std::to_string(kMaxDepth) +
                " levels or " + std::to_string(kMaxFolders) + " folders)";
  return out;
}

bool TextureSearch::Decode(const TextureFile& file, RgbaImage& image, std::string& error) const {
  io::InputFile in;
  if (root_.OpenFile(file.path, in) != io::InputFile::Opened::kFile) {
    error = in.Problem();
    return false;
  }
  return ImageCodec::DecodeFile(in, image, error);
}
