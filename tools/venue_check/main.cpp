// venue_check: walks a program's load list in a venue folder as the program
// does and says what will not load or not show as expected.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_path.h"
#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_checker.h"
#include "tools/venue_builder/venues.h"
#include "venues/venue_profile.h"

namespace {

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_check";
  info.usage = "DIR [--venue hockey|basketball] | --list [--venue V]";
  info.summary =
      "Walks the load list of a program in DIR as the program does: for each scene\n"
      "file the name the program asks for, the file it resolves to (letter case\n"
      "ignored, as the programs resolve names) or \"missing\" (with \"found at\" when\n"
      "a file of that name is in another folder of the venue), whether the engine's\n"
      "loader reads it to the end, and its objects; for each image the texture\n"
      "slot it takes, its size and depth, and one verdict with every reason it\n"
      "will not show as expected: another format under a .tga name (PNG, JPEG,\n"
      "BMP, GIF, ... named by its first bytes), a depth other than 24 or 32 bits or\n"
      "a palette (refused), rows stored bottom row first (shown upside down;\n"
      "ImageMagick writes Targa files so), a size that is not a power of two\n"
      "(rescaled at load), a file that is missing or refused (the group's later\n"
      "images move down one slot), a slot past the texture table's last (127),\n"
      "counted over the whole load list (the file's own textures there are not\n"
      "created, its images are refused). Octree and vertex-array meshes use their\n"
      "texture slots as stored: when a file or image before them takes another\n"
      "number of slots than in the sample venue, so that their faces show other\n"
      "images, the check names the object, its slots and the file that moved them.\n"
      "A venue made of some of the files only: the groups of which nothing is\n"
      "there are named on one line and are no failure.";
  info.options = {
      {"venue", "V", "hockey or basketball (default: each whose folder is in DIR)"},
      {"list", nullptr, "print the load lists (of V, or both) and exit"},
  };
  info.details =
      "Exit status: 0 everything that is there loads and shows as made (groups of\n"
      "which no file is there are skipped, as the program skips them); 1 the report\n"
      "names a problem (a file missing, damaged or refused, an image that will show\n"
      "upside down or in wrong colours, faces that use slots as stored showing\n"
      "other images), no file of the load list is there, or DIR holds no venue;\n"
      "2 usage error.\n";
  // No folder is allowed here because --list takes none; Run asks for DIR itself in the other
  // case.
  info.minPositional = 0;
  info.maxPositional = 1;
  return info;
}

// The slots each file takes in the sample venue of the profile.
std::vector<int> SampleSlots(const VenueProfile& profile) {
  // The sample venue is built in memory only to count its textures; nothing is written. Scale 1
  // keeps this cheap, as a larger scale only adds seating rows.
  VenueBuild build(profile);
  // The profile is recognised by its address, so callers must pass the object HockeyProfile()
  // returns. A copy of it would be built as basketball.
  if (&profile == &HockeyProfile())
    BuildHockey(build, 1);
  else
    BuildBasketball(build, 1);
  return build.SlotCounts();
}

}  // namespace

static int Run(tool_args::Arguments& args, int argc, char** argv) {
  if (!args.Parse(argc, argv)) return args.ExitCode();
  std::string venue;
  if (!args.Choice("venue", {"hockey", "basketball"}, venue)) return tool_args::kExitUsage;
  std::vector<const VenueProfile*> profiles;
  // Each test excludes the other venue, so an empty choice keeps both profiles, and at least one
  // is left in every case.
  if (venue != "basketball") profiles.push_back(&HockeyProfile());
  if (venue != "hockey") profiles.push_back(&BasketballProfile());
  // Listing needs neither a folder nor the engine, so it is settled before DIR is looked at.
  if (args.Has("list")) {
    if (!args.Positional().empty()) return args.UsageError("--list takes no folder");
    for (const VenueProfile* p : profiles) std::fputs(VenueChecker::ListText(*p).c_str(), stdout);
    return tool_args::kExitOk;
  }
  if (args.Positional().empty()) return args.UsageError("give the venue folder DIR");
  const std::string dir = args.Positional()[0];
  if (const std::string problem = tool_args::FolderProblem(dir); !problem.empty())
    return args.Fail(dir + ": " + problem);
  // Without --venue, only venues whose folder exists are checked, so a folder holding one of them
  // does not fail for lack of the other. A venue named outright skips this and is checked even if
  // its folder is absent.
  if (venue.empty()) {
    std::vector<const VenueProfile*> present;
    for (const VenueProfile* p : profiles) {
      // The folder the program's listed names resolve into: one of any
      // spellings that differ in letter case only.
      const std::string folder = p == &HockeyProfile() ? "/Hockey" : "/BasketBall";
      // With an error code, a path that cannot be examined counts as no folder instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_directory(ResolveDataPath((dir + folder).c_str()), ec))
        present.push_back(p);
    }
    if (present.empty())
      return args.Fail(
          dir + ": holds neither Hockey/ nor BasketBall/ (give --venue to check one anyway)");
    profiles = present;
  }

  EngineSession session;
  // The session is started with a copy of the profile whose load list is emptied, so the start is
  // given no scene files; the list itself is walked later, by VenueChecker::Check. profiles[0]
  // exists here, since an empty result has already returned above. The copy also leaves the shared
  // profile untouched, whose list and address are still needed below.
  VenueProfile empty = *profiles[0];
  empty.loadList.clear();
  std::string error;
  if (!session.Start(empty, dir, error)) return args.Fail(error);
  // Every problem the report prints fails the check.
  bool asMade = true;
  for (const VenueProfile* p : profiles) {
    // The sample's slot counts are the yardstick for meshes that store absolute slots: the checker
    // compares them with what the files in DIR take.
    const std::vector<int> sample = SampleSlots(*p);
    const VenueReport report = VenueChecker::Check(*p, &sample);
    std::printf("%s venue in %s:\n%s", p->name, tool_args::Escaped(dir).c_str(),
                VenueChecker::ReportText(report).c_str());
    const std::vector<std::string> failures = VenueChecker::Failures(report);
    // The report goes to standard output first, then each failure is passed on as a warning of its
    // own.
    for (const std::string& failure : failures) args.Warn(failure);
    // Once false it stays false, but the loop goes on, so a problem in the first venue does not
    // hide the report on the second.
    asMade = asMade && failures.empty();
  }
  std::printf("%s\n", asMade ? "everything loads"
                             : "some files will not load or show as expected (see above)");
  return asMade ? tool_args::kExitOk : tool_args::kExitFailure;
}

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  // Run is handed over as a callable, so RunGuarded makes the call and supplies the exit status.
  // The lambda captures by reference, which holds because args and the parameters outlive the
  // call.
  return tool_args::RunGuarded(args, [&] { return Run(args, argc, argv); });
}
