/*
 * Keeps the undo steps of imports within bounds and takes the newest import into a scene file
 * back. A step is tied to its scene file only by its label, the file's path relative to the folder
 * that keeps the step, so keeping and undoing must both build it with ImportLabel.
 * KeepImportsInBounds expects this import's step to be stored already; UndoLastImport searches
 * from the file's home folder upwards. Both answer in lines of text for the user.
 */
#include "tools/venue_import/import_history.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"
#include "venues/venue_profile.h"

namespace {

namespace fs = std::filesystem;

// Gives two spellings of one path the same form, so that labels made from them match. An empty
// path means the current folder; symbolic links are not resolved.
fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  return fs::absolute(p.empty() ? fs::path(".") : p, ec).lexically_normal();
}

// Counts a megabyte as 1,000,000 bytes: 2,500,000 gives "2.5 MB" and 25,000,000 gives "25 MB".
std::string Megabytes(uint64_t bytes) {
  char text[32];
  const double mb = static_cast<double>(bytes) / 1e6;
  std::snprintf(text, sizeof text, mb < 10 ? "%.1f MB" : "%.0f MB", mb);
  return text;
}

// "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

// The steps with exactly this label, still in the order UndoSteps gives, so back() is the newest.
std::vector<UndoStep> StepsOf(const std::string& folder, const std::string& label) {
  std::vector<UndoStep> steps = UndoSteps(folder);
  steps.erase(std::remove_if(steps.begin(), steps.end(),
                             [&](const UndoStep& s) { return s.label != label; }),
              steps.end());
  return steps;
}

// Begins each import's label and tells imports from other steps. Steps already kept under another
// word would no longer be found. Where it is cut off again, sizeof counts the closing zero, hence
// the - 1.
constexpr const char kLabelWord[] = "import ";

}  // namespace

// The folder that holds the venue's folders, if a load list names the file by its last two parts,
// ignoring case: for a listed BasketBall\Hou.ml, "data/BasketBall/Hou.ml" gives "data". Any other
// file's home is the folder it lies in. An empty result becomes ".".
std::string HomeFolderOf(const fs::path& sceneFile) {
  const std::string tail =
      sceneFile.parent_path().filename().string() + "\\" + sceneFile.filename().string();
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()})
    for (const VenueGroup& group : profile->loadList)
      if (strcasecmp(group.sceneFile, tail.c_str()) == 0) {
        const fs::path venue = sceneFile.parent_path().parent_path();
        return venue.empty() ? "." : venue.string();
      }
  const fs::path folder = sceneFile.parent_path();
  return folder.empty() ? "." : folder.string();
}

// With folder "venue", the file "venue/Glass/Bowl.ml" gives "import Glass/Bowl.ml". The same file
// has another label in another folder, so a label is only good together with its folder.
std::string ImportLabel(const std::string& folder, const fs::path& sceneFile) {
  return kLabelWord + Absolute(sceneFile).lexically_relative(Absolute(folder)).generic_string();
}

std::vector<std::string> KeepImportsInBounds(const std::string& folder, const fs::path& sceneFile,
                                             std::size_t maxImports, uint64_t maxBytes) {
  std::vector<std::string> lines;
  std::vector<UndoStep> steps = UndoSteps(folder);
  uint64_t bytes = 0;
  for (const UndoStep& s : steps) bytes += s.bytes;
  // Oldest first; the newest, this import's, always stays.
  while (steps.size() > 1 && (steps.size() > maxImports || bytes > maxBytes)) {
    const UndoStep oldest = steps.front();
    std::string error;
    // A step that cannot be dropped ends the trimming, even with the bounds still exceeded; newer
    // steps are not dropped in its place. Otherwise, steps of 60, 50 and 30 MB under a bound of
    // 100 MB lose the first, and the remaining 80 MB stay.
    if (!DropUndoStep(folder, oldest.number, error)) break;
    steps.erase(steps.begin());
    bytes -= oldest.bytes;
    const std::string what = oldest.label.rfind(kLabelWord, 0) == 0
                                 ? "the import into " + oldest.label.substr(sizeof kLabelWord - 1)
                                 : oldest.label;
    lines.push_back("undo: the oldest step kept, " + what + " (" + Megabytes(oldest.bytes) +
                    "), let go: a folder keeps the last " + std::to_string(maxImports) +
                    " imports and at most " + Megabytes(maxBytes) +
                    " of old files; that import can no longer be undone");
  }
  const std::string label = ImportLabel(folder, sceneFile);
  // Read from the folder again after the trimming, so steps just let go are not counted as ones
  // that can be undone.
  const size_t own = StepsOf(folder, label).size();
  // The newest step must carry this file's label, or the promise below would point at some other
  // import.
  if (steps.empty() || steps.back().label != label) {
    lines.insert(lines.begin(), "undo: this import could not be kept as an undo step in " + folder +
                                    "/.vantor-undo; it cannot be undone");
    return lines;
  }
  // Goes in front of the lines about dropped steps, so the user reads first how to undo this
  // import.
  lines.insert(
      lines.begin(),
      "undo: venue_import --undo --out " + sceneFile.string() +
          " puts back what this import changed (" + folder + "/.vantor-undo keeps " +
          tool_args::Counted(steps.size(), "import") + ", " + Megabytes(bytes) +
          (own > 1 ? "; " + std::to_string(own) + " of them into this file, undone one by one"
                   : "") +
          ")");
  return lines;
}

bool UndoLastImport(const fs::path& sceneFile, bool evenIfChanged, std::vector<std::string>& lines,
                    std::vector<std::string>& warnings, std::string& error) {
  // The nearest folder at or above the scene file's home that keeps an
  // import into it: an import whose images lay above the home changed the
  // folder above both.
  std::string folder;
  std::vector<UndoStep> own;
  for (fs::path f = Absolute(HomeFolderOf(sceneFile));; f = f.parent_path()) {
    // The home keeps the spelling the user gave, for the messages; the folders above it are
    // absolute. The label is made anew for each folder because it is relative to it.
    const std::string here =
        f == Absolute(HomeFolderOf(sceneFile)) ? HomeFolderOf(sceneFile) : f.string();
    own = StepsOf(here, ImportLabel(here, sceneFile));
    if (!own.empty()) {
      folder = here;
      break;
    }
    // Only the root is its own parent. Testing this after the search lets the root be searched
    // too.
    if (f == f.parent_path()) break;
  }
  if (own.empty()) {
    error = "nothing to undo: no import into " + sceneFile.string() + " is kept in " +
            HomeFolderOf(sceneFile) +
            " or a folder above it (each import keeps its undo step in .vantor-undo of the "
            "folder it changes)";
    return false;
  }
  const UndoStep step = own.back();
  std::vector<std::string> changed;
  PutBackOptions options;
  options.evenIfChangedSince = evenIfChanged;
  options.changedSince = &changed;
  if (!PutBackUndoStep(folder, step.number, error, options)) {
    // With no changed files to explain, or with evenIfChanged set, the error from PutBackUndoStep
    // is passed on as it is.
    if (changed.empty() || evenIfChanged) return false;
    // Who changed them: a later import that is kept, or someone else.
    std::vector<std::string> later, elsewhere;
    for (const std::string& file : changed) {
      std::string by;
      // Runs through all later steps without stopping, so the last one that lists the file gives
      // its label. If none does, by stays empty and the file counts as changed elsewhere, as it
      // does when that label is not an import's.
      for (const UndoStep& s : UndoSteps(folder))
        if (s.number > step.number && (std::count(s.replaced.begin(), s.replaced.end(), file) ||
                                       std::count(s.created.begin(), s.created.end(), file)))
          by = s.label;
      if (by.rfind(kLabelWord, 0) == 0) {
        const std::string into = (fs::path(folder) / by.substr(sizeof kLabelWord - 1)).string();
        // Several changed files may come from imports into one scene file; it is named once.
        if (std::find(later.begin(), later.end(), into) == later.end()) later.push_back(into);
      } else {
        elsewhere.push_back(file);
      }
    }
    error = "the import into " + sceneFile.string() + " is not undone: " + Listed(changed) +
            (changed.size() == 1 ? " has" : " have") + " changed since it wrote " +
            (changed.size() == 1 ? "it" : "them");
    if (!later.empty())
      error += ". A later import wrote " + std::string(elsewhere.empty() ? "" : "some of ") +
               (changed.size() == 1 ? "it" : "them") +
               ": undo it first (venue_import --undo --out " + Listed(later) + ")";
    if (!elsewhere.empty())
      error += std::string(later.empty() ? ". " : "; ") + Listed(elsewhere) +
               (elsewhere.size() == 1 ? " was" : " were") +
               " changed by hand or by another tool: keep a copy of what you want of " +
               (elsewhere.size() == 1 ? "it" : "them") +
               ", then --force puts the old files back over it";
    return false;
  }
  // Reached only after the files were put back, so these warnings speak of changes that are
  // already lost.
  for (const std::string& file : changed)
    warnings.push_back("--force: " + file +
                       " had changed since the import; those changes are lost");
  std::vector<std::string> back, removed;
  for (const std::string& f : step.replaced) back.push_back(f);
  for (const std::string& f : step.created) removed.push_back(f);
  std::string line = sceneFile.string() + ": the last import into it undone";
  if (!back.empty()) line += "; put back as they were: " + Listed(back);
  if (!removed.empty()) line += "; removed, as the import made them: " + Listed(removed);
  lines.push_back(line);
  // own was read before the undo and still counts the step just undone: 3 kept then means 2 left.
  const size_t left = own.size() - 1;
  lines.push_back(left == 0 ? "no earlier import into it is kept"
                            : tool_args::Counted(left, "earlier import") +
                                  " into it can be undone in turn");
  return true;
}
