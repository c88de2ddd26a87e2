// venue_optimize: a venue folder written back with fewer texture changes per
// frame and the same picture (tools/venue_optimize/venue_optimizer.h).
#include <cstdio>
#include <string>

#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_optimize/venue_optimizer.h"

namespace {

// The four figures follow the two-line heading Run prints: texture changes before and after, then
// batches before and after. The label is padded to 22 characters but never cut, so a longer one
// would push its row out of line.
void PrintCost(const char* what, const FrameCost& before, const FrameCost& after) {
  std::printf("  %-22s %9.1f %9.1f %9.1f %9.1f\n", what, before.textureChanges,
              after.textureChanges, before.batches, after.batches);
}

// Arguments are checked before the venue is loaded, and the report is printed only once
// OptimizeVenue has succeeded.
int Run(const tool_args::Arguments& args) {
  // Indexing is valid because main sets minPositional to 1 and Run is reached only after Parse
  // succeeds.
  std::string dir = args.Positional()[0];
  std::string venue;
  if (!args.Choice("venue", {"hockey", "basketball"}, venue)) return tool_args::kExitUsage;
  // ProfileNamed's result is dereferenced below, so a missing name has to stop here.
  if (venue.empty()) return args.UsageError("--venue is required");
  if (const std::string problem = tool_args::FolderProblem(dir); !problem.empty())
    return args.Fail(dir + ": " + problem);
  OptimizeOptions options;
  // A dry run still rearranges the loaded faces and walks the frames again, so its "after" figures
  // are measured too; the transaction's Begin, Write and Commit are what it skips.
  options.write = !args.Has("dry-run");
  OptimizeReport report;
  std::string error;
  // A failure can come after the report is partly filled, for example when the states left between
  // objects differ, so nothing of it is printed then.
  if (!OptimizeVenue(*ProfileNamed(venue), dir, options, report, error)) return args.Fail(error);
  if (args.Has("quiet")) return tool_args::kExitOk;

  std::printf("venue_optimize: %s in %s\n", venue.c_str(), tool_args::Escaped(dir).c_str());
  std::printf("  per frame              changes   changes   batches   batches\n");
  std::printf("                          before     after    before     after\n");
  PrintCost("start view", report.startBefore, report.startAfter);
  char path[64];
  // Path costs are sums divided by the number of frames, hence the decimal: 1230 changes over 100
  // frames print as 12.3.
  std::snprintf(path, sizeof path, "path (mean of %d)", report.pathFrames);
  PrintCost(path, report.pathBefore, report.pathAfter);
  for (const std::string& line : report.changed)
    std::printf("  changed: %s\n", tool_args::Escaped(line).c_str());
  // Besides objects left alone, these lines name scene files that could not be read; neither makes
  // the run fail.
  for (const std::string& line : report.kept)
    std::printf("  kept: %s\n", tool_args::Escaped(line).c_str());
  // Files are listed in both modes as soon as one run of faces was reordered, and the reason in
  // unchanged is set only when none was.
  if (report.files.empty()) {
    std::printf("  nothing written: %s; every file is as it was\n", report.unchanged.c_str());
  } else {
    for (const std::string& f : report.files)
      std::printf("  %s %s\n", options.write ? "wrote" : "would write",
                  tool_args::Escaped(f).c_str());
  }
  return tool_args::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::ToolInfo info;
  info.name = "venue_optimize";
  info.usage = "DIR --venue hockey|basketball [--dry-run]";
  info.summary =
      "Loads the venue in DIR as its program loads it and writes its scene files\n"
      "back with the faces of some objects in another order, so that a frame\n"
      "changes texture less often, where the picture cannot change. The faces of\n"
      "a polygon mesh, of an octree leaf or of a backdrop are put in texture\n"
      "order only when, from the start view, along venue_bench's camera path and\n"
      "with every octree leaf and fading object drawn, all of them are drawn\n"
      "opaque (blending off, or a blend of source alpha 1: an unlit colour of\n"
      "alpha 1 on a texture without a texel below full alpha) and depth-tested\n"
      "under GL_LESS or GL_LEQUAL, so never in hockey's leading group. Even then\n"
      "faces that lie in one plane and overlap keep their order (the depth test\n"
      "ties them), as do the first face (its lit flag sets lighting) and the\n"
      "last (its texture stays bound for the next object). Blended faces, faces\n"
      "drawn without the depth test or in the leading group, the fading kinds,\n"
      "faces naming an empty texture slot and every other kind are never moved;\n"
      "images, texture slots, vertices and every other byte stay as they are.\n"
      "It prints the texture changes and batches per frame from the start view\n"
      "and along the camera path before and after, and what it did to each\n"
      "object or why it left it. A venue it cannot improve is left byte for byte\n"
      "as it was, with the reason.";
  // Run looks these names up by the same spelling; a null second field marks an option without a
  // value.
  info.options = {
      {"venue", "V", "hockey or basketball: whose load list and draw order to use"},
      {"dry-run", nullptr, "measure and report, write nothing"},
      {"quiet", nullptr, "print nothing unless it fails"},
  };
  // Static, because info receives only a pointer to its characters.
  static const std::string details =
      std::string("The scene files it reads in DIR are the ones it writes back.\n") + kChangeHelp +
      "\n"
      "Exit status: 0 done (written, or nothing to improve), 1 the venue could not\n"
      "be started, read or written (nothing changed), 2 usage error.\n";
  info.details = details.c_str();
  info.minPositional = 1;
  info.maxPositional = 1;
  tool_args::Arguments args(info);
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return Run(args); });
}
