// venue_check: walks a program's load list in a venue folder as the program
// does and says what will not load or not show as expected.
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/venue_checker.h"
#include "tools/common/tool_args.h"
#include "venues/venue_profile.h"

namespace {

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_check";
  info.usage = "DIR [--venue hockey|basketball] | --list [--venue V]";
  info.summary =
      "Walks the load list of a program in DIR as the program does: for each scene\n"
      "file the name the program asks for, the file it resolves to (letter case\n"
      "ignored, as the programs resolve names) or \"missing\", whether the engine's\n"
      "loader reads it to the end, and its objects; for each image the texture\n"
      "slot it takes, its size and depth, and every reason it will not show as\n"
      "expected: a depth other than 24 or 32 bits (refused), rows stored bottom\n"
      "row first (shown upside down; ImageMagick writes Targa files so), a file\n"
      "that is missing or refused (the group's later images move down one slot).";
  info.options = {
      {"venue", "V", "hockey or basketball (default: each whose folder is in DIR)"},
      {"list", nullptr, "print the load lists (of V, or both) and exit"},
  };
  info.details =
      "Exit status: 0 everything loads, 1 a file is missing, damaged or refused (or\n"
      "DIR holds no venue), 2 usage error.\n";
  info.minPositional = 0;
  info.maxPositional = 1;
  return info;
}

}  // namespace

static int Run(tool_args::Arguments& args, int argc, char** argv) {
  if (!args.Parse(argc, argv)) return args.ExitCode();
  std::string venue;
  if (!args.Choice("venue", {"hockey", "basketball"}, venue)) return tool_args::kExitUsage;
  std::vector<const VenueProfile*> profiles;
  if (venue != "basketball") profiles.push_back(&HockeyProfile());
  if (venue != "hockey") profiles.push_back(&BasketballProfile());
  if (args.Has("list")) {
    if (!args.Positional().empty()) return args.UsageError("--list takes no folder");
    for (const VenueProfile* p : profiles) std::fputs(VenueChecker::ListText(*p).c_str(), stdout);
    return tool_args::kExitOk;
  }
  if (args.Positional().empty()) return args.UsageError("give the venue folder DIR");
  const std::string dir = args.Positional()[0];
  if (const std::string problem = tool_args::FolderProblem(dir); !problem.empty())
    return args.Fail(dir + ": " + problem);
  if (venue.empty()) {
    std::vector<const VenueProfile*> present;
    for (const VenueProfile* p : profiles) {
      const std::string folder = p == &HockeyProfile() ? "Hockey" : "BasketBall";
      // An entry that cannot be looked at (a link that loops, a link into a
      // folder we may not read) is not a venue folder; it never stops the walk.
      std::error_code ec;
      for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
           it.increment(ec)) {
        std::error_code entryError;
        if (it->is_directory(entryError) &&
            strcasecmp(it->path().filename().c_str(), folder.c_str()) == 0)
          present.push_back(p);
      }
    }
    if (present.empty())
      return args.Fail(
          dir + ": holds neither Hockey/ nor BasketBall/ (give --venue to check one anyway)");
    profiles = present;
  }

  EngineSession::UseOffscreenDrivers();
  EngineSession session;
  VenueProfile empty = *profiles[0];
  empty.loadList.clear();
  std::string error;
  if (!session.Start(empty, dir, error)) return args.Fail(error);
  bool allLoad = true;
  for (const VenueProfile* p : profiles) {
    const VenueReport report = VenueChecker::Check(*p);
    std::printf("%s venue in %s:\n%s", p->name, dir.c_str(),
                VenueChecker::ReportText(report).c_str());
    for (const std::string& failure : VenueChecker::Failures(report)) args.Warn(failure);
    allLoad = allLoad && report.AllLoad();
  }
  std::printf("%s\n", allLoad ? "everything loads" : "some files will not load (see above)");
  return allLoad ? tool_args::kExitOk : tool_args::kExitFailure;
}

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  return tool_args::RunGuarded(args, [&] { return Run(args, argc, argv); });
}
