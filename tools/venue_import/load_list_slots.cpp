/*
 * Works out which texture slots a load list takes with the files now on disk, and whether one file
 * rewritten with another number of textures still fits. Reading the disk and judging are kept
 * apart: the first function gathers counts, paths and loadable images per group, and the second
 * lays them out with PlaceGroups twice, as they are and as they would be, and compares the two.
 * Its answer is empty when the change fits, else a text for the user.
 */
#include "tools/venue_import/load_list_slots.h"

#include <algorithm>
#include <filesystem>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "files/data_path.h"
#include "images/targa.h"
#include "scene/scene.h"
#include "tools/common/texture_slots.h"
#include "tools/common/tool_args.h"
#include "tools/venue_import/scene_file_summary.h"

namespace {

// A Targa file the engine's loader takes (it is there and its header and
// size are accepted).
bool LoaderTakes(const std::string& path) {
  // The cursor reads from `data` itself, so the buffer is released only after the decoding,
  // whether that succeeded or not.
  uint8_t* data = nullptr;
  std::size_t size = 0;
  if (ReadWholeFile(path.c_str(), data, size) != kOk) return false;
  ByteCursor cursor(data, size);
  TargaImage image;
  const bool ok = DecodeTarga(cursor, image) == kOk;
  allocation::Release(data);
  return ok;
}

// Slashes are put in first because a POSIX path does not split at a backslash: "Hockey\Roof.ml"
// gives "Roof.ml".
std::string FileName(const char* listed) {
  return std::filesystem::path(WithSlashes(listed)).filename().string();
}

// Textures of the groups from `first` on that fall past the table.
int PastFrom(const std::vector<GroupSlots>& groups, size_t first) {
  int n = 0;
  for (size_t k = first; k < groups.size(); ++k)
    n += groups[k].OwnPastTable() + groups[k].ImagesPastTable();
  return n;
}

}  // namespace

LoadListOnDisk ReadLoadListSlots(const VenueProfile& profile, const std::string& root) {
  LoadListOnDisk disk;
  for (const VenueGroup& group : profile.loadList) {
    const SceneFileSummary file =
        SummariseSceneFile(ResolveDataPath((root + "/" + group.sceneFile).c_str()));
    // A file whose objects do not all load is left before its textures.
    disk.own.push_back(file.objectsWhole ? static_cast<int>(file.sectionTextures) : 0);
    // A row is added for a group without images too, so that `own`, `images` and `readable` keep
    // the same index as the load list.
    disk.images.emplace_back();
    disk.readable.emplace_back();
    for (const char* image : group.targaFiles) {
      disk.images.back().push_back(ResolveDataPath((root + "/" + image).c_str()));
      disk.readable.back().push_back(LoaderTakes(disk.images.back().back()));
    }
  }
  return disk;
}

std::string SlotsPastTheTable(const VenueProfile& profile, size_t index, const LoadListOnDisk& disk,
                              int own, const std::vector<std::string>& written) {
  if (index >= disk.own.size()) return std::string();
  const std::vector<GroupSlots> before = PlaceGroups(disk.own, disk.readable);
  // An image about to be written counts as loadable even if it is missing or damaged on disk now,
  // since it will take a slot once the import is done.
  std::vector<bool> readable = disk.readable[index];
  for (size_t j = 0; j < readable.size(); ++j)
    if (std::find(written.begin(), written.end(), disk.images[index][j]) != written.end())
      readable[j] = true;
  // Places the whole list with `ownTextures` in the changed group and every other group as on
  // disk.
  auto layout = [&](int ownTextures) {
    std::vector<int> counts = disk.own;
    counts[index] = ownTextures;
    std::vector<std::vector<bool>> images = disk.readable;
    images[index] = readable;
    return PlaceGroups(counts, images);
  };
  // Fits: nothing of the file past the end, nothing more of the later files.
  auto fits = [&](const std::vector<GroupSlots>& after) {
    // Later files are measured against what they already lose: with 2 of their textures past the
    // end before the change, 2 after it still fit and 3 do not.
    return after[index].OwnPastTable() + after[index].ImagesPastTable() == 0 &&
           PastFrom(after, index + 1) <= PastFrom(before, index + 1);
  };
  const std::vector<GroupSlots> after = layout(own);
  if (fits(after)) return std::string();

  const GroupSlots& g = after[index];
  const int images = g.Wanted() - g.own;
  // For instance 5 own textures and 3 images from slot 122 would fill 122 to 129; in a table that
  // ends at 127, 2 are past.
  const int past = g.OwnPastTable() + g.ImagesPastTable();
  const char* file = profile.loadList[index].sceneFile;
  std::string text =
      std::string(file) + " would take " + tool_args::Counted(g.Wanted(), "texture slot") + " (" +
      tool_args::Counted(g.own, "texture") + " of its own and " +
      tool_args::Counted(images, "image") + " of its group) from slot " + std::to_string(g.base) +
      ", where the files before it end, but the texture table's last slot is " +
      std::to_string(Scene::kTextureSlots - 1);
  if (past > 0)
    text += ": " + std::to_string(past) + " of them would not load, and the faces that name " +
            (past == 1 ? "it" : "them") + " would show no texture";
  const int later = PastFrom(after, index + 1) - PastFrom(before, index + 1);
  if (later > 0) {
    std::vector<std::string> names;
    for (size_t k = index + 1; k < profile.loadList.size(); ++k)
      names.push_back(FileName(profile.loadList[k].sceneFile));
    std::string list;
    for (size_t k = 0; k < names.size(); ++k)
      list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    text += std::string(past > 0 ? "; and" : ":") + " the files after it (" + list +
            ") would lose " + std::to_string(later) + " more of their textures past the end";
  }
  // `own` itself has just failed, so the search starts one below and lays the list out anew for
  // each count. It ends at -1 when even no texture of its own would fit, which means that the
  // images are the trouble.
  int most = own - 1;
  while (most >= 0 && !fits(layout(most))) --most;
  if (most >= 0)
    text += ". It fits with at most " + tool_args::Counted(most, "texture") + " of its own";
  else
    text += ". The group's " + tool_args::Counted(images, "image") +
            " alone do not fit after the " + std::to_string(g.base) +
            " slots the files before it take: import into an earlier file of the list, or "
            "give the files before it fewer textures";
  return text;
}
