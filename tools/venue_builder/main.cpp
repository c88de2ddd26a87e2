// venue_builder: writes the sample venues, our own procedurally modelled and
// textured stand-ins for the programs' data folders.
#include <filesystem>
#include <string>

#include "tools/common/demo_venue.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_builder/venues.h"
#include "venues/venue_profile.h"

namespace {

// Builds the tool's name, usage text and option list, which main hands to the argument parser
// before anything is parsed. The range and choices quoted here are plain text; Run repeats them in
// its own checks, so change both together.
tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_builder";
  info.usage = "--out DIR [--venue hockey|basketball|demo|all] [--scale N]";
  info.summary =
      "Writes the sample venues under DIR: Hockey/ (6 scene files, 64 image loads)\n"
      "and BasketBall/ (3 scene files, 75 image loads) with exactly the file names\n"
      "and texture order of the programs' load lists (backslashes become '/', names\n"
      "that differ only in letter case share one file), and Demo/ with the object\n"
      "kinds the programs only show after operations they never call.\n"
      "The content is our own and the same bytes on every run.";
  info.options = {
      {"out", "DIR", "folder to write into (created when missing)"},
      {"venue", "V", "hockey, basketball, demo or all (default all)"},
      {"scale", "N", "multiply the seating rows by N (1 to 64, default 1)\nfor benchmarks"},
  };
  // Static because info.details keeps only a pointer into this string: a local one would be
  // destroyed on return and leave the pointer dangling.
  static const std::string details =
      "Run a program from DIR to see its venue: cd DIR && hockey_arena.\n"
      "\n"
      "The files of a run are one change of DIR.\n" +
      std::string(kChangeHelp) +
      "\n"
      "Exit status: 0 written, 1 a file could not be written (then no file is\n"
      "replaced: every old one keeps its bytes), 2 usage error.\n";
  info.details = details.c_str();
  return info;
}

// Every venue asked for is written, or, when a file cannot be, none: the
// old files stay as they were.
int Run(const tool_args::Arguments& args) {
  std::string out, venue = "all";
  int scale = 1;
  // The tests run left to right and stop at the first failure, so nothing on disk has been touched
  // when a usage error returns. venue and scale already hold their defaults, "all" and 1.
  if (!args.Required("out") || !args.NonEmpty("out", out) ||
      !args.Choice("venue", {"hockey", "basketball", "demo", "all"}, venue) ||
      !args.Int("scale", 1, 64, scale))
    return tool_args::kExitUsage;
  // DIR is created when missing, but a file of that name is not replaced.
  std::error_code ec;
  // The error_code overloads do not throw. If exists itself fails it yields false, and the path
  // goes on to Begin.
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_directory(out, ec))
    return args.Fail("--out " + out + ": is not a folder");

  VenueTransaction change;
  std::string error;
  TransactionOptions options;
  options.onWait = [&](const std::string& message) { args.Warn(message); };
  if (!change.Begin(out, error, options)) return args.Fail(error);
  if (venue == "all" || venue == "hockey") {
    // The build is local to this block, so its memory is released before the next venue is
    // modelled.
    VenueBuild hockey(HockeyProfile());
    BuildHockey(hockey, scale);
    if (!hockey.Add(out, HockeyImage, change, error)) return args.Fail(error);
  }
  if (venue == "all" || venue == "basketball") {
    VenueBuild basketball(BasketballProfile());
    BuildBasketball(basketball, scale);
    if (!basketball.Add(out, BasketballImage, change, error)) return args.Fail(error);
  }
  // The demo takes no scale. The && skips AddDemo for a single other venue.
  if ((venue == "all" || venue == "demo") && !AddDemo(out, change, error)) return args.Fail(error);
  // Every failure above returns before this call, so with "all" a failing basketball leaves hockey
  // uncommitted too.
  if (!change.Commit(error)) return args.Fail(error);
  return tool_args::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  // When Parse returns false, Run never starts.
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return Run(args); });
}
