/*
 * Gives every scene file its texture numbers while it is built, then writes scene files and images
 * as one change. VenueBuild::Next takes the previous file's texture count to set the next file's
 * base, so a file's embedded textures must all be added before the following file is started. Add
 * refuses a build that has not started every listed file.
 */
#include "tools/venue_builder/venue_output.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "files/data_path.h"
#include "tools/common/section_texture.h"
#include "tools/common/targa_writer.h"

namespace {

[[noreturn]] void ModelError(const std::string& what) {
  std::fprintf(stderr, "venue_builder: %s\n", what.c_str());
  std::abort();
}

}  // namespace

std::string LowerCase(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 may be,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string BaseName(const std::string& listPath) {
  const size_t cut = listPath.find_last_of("\\/");
  return cut == std::string::npos ? listPath : listPath.substr(cut + 1);
}

int SceneFileBuild::Embed(const RgbaImage& image) {
  // Targa indices are counted from the end of the embedded textures, so one more texture now would
  // shift every index already handed out.
  if (numberingFixed_) ModelError("embedded texture added after a Targa index was used");
  writer.textures.push_back(SectionTexture(image));
  return static_cast<int>(writer.textures.size()) - 1;
}

int SceneFileBuild::Targa(const std::string& fileName, int occurrence) {
  numberingFixed_ = true;
  const std::string wanted = LowerCase(fileName);
  int seen = 0;
  for (size_t i = 0; i < group_.targaFiles.size(); ++i) {
    if (LowerCase(BaseName(group_.targaFiles[i])) != wanted) continue;
    // With 3 embedded textures and a list of a, b, a, occurrence 1 of a is at i = 2 and gets index
    // 5.
    if (seen++ == occurrence) return static_cast<int>(writer.textures.size() + i);
  }
  ModelError(std::string(group_.sceneFile) + " lists no image " + fileName);
}

int SceneFileBuild::TextureCount() const {
  return static_cast<int>(writer.textures.size() + group_.targaFiles.size());
}

SceneFileBuild& VenueBuild::Next(const char* sceneFile) {
  const size_t k = files_.size();
  if (k >= profile_.loadList.size() || std::string(profile_.loadList[k].sceneFile) != sceneFile)
    ModelError(std::string("scene file out of list order: ") + sceneFile);
  // Files with 5 and 3 textures give the bases 0, 5 and 8.
  if (!files_.empty()) nextBase_ += files_.back().TextureCount();
  files_.emplace_back(profile_.loadList[k], nextBase_);
  files_.back().writer.keptKinds = keptKinds_;
  return files_.back();
}

std::vector<int> VenueBuild::SlotCounts() const {
  std::vector<int> counts;
  for (const SceneFileBuild& f : files_) counts.push_back(f.TextureCount());
  return counts;
}

bool VenueBuild::Add(const std::string& outDir, const ImageMaker& images, VenueTransaction& change,
                     std::string& error) const {
  namespace fs = std::filesystem;
  if (files_.size() != profile_.loadList.size()) {
    error = "not every scene file of the load list was built";
    return false;
  }
  std::set<std::string> written;  // lower-case relative paths
  auto prepare = [&](const std::string& relative) {
    return (fs::path(outDir) / relative).string();
  };
  for (const SceneFileBuild& file : files_) {
    if (!change.Write(prepare(WithSlashes(file.group().sceneFile)), file.writer.Bytes(), error))
      return false;
    for (const char* image : file.group().targaFiles) {
      const std::string relative = WithSlashes(image);
      // The test comes before the image is made, so a repeated path is neither drawn nor written
      // twice. It includes the folder, while the maker gets only the bare name.
      if (!written.insert(LowerCase(relative)).second) continue;
      if (!change.Write(prepare(relative), EncodeTarga(images(LowerCase(BaseName(image)))), error))
        return false;
    }
  }
  return true;
}

bool VenueBuild::Write(const std::string& outDir, const ImageMaker& images,
                       std::string& error) const {
  VenueTransaction change;
  // Each step runs only if the one before succeeded, so Commit is not reached after a failed
  // write.
  return change.Begin(outDir, error) && Add(outDir, images, change, error) && change.Commit(error);
}
