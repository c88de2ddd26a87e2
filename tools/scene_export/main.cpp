// scene_export: one scene file, read by the engine's loader, as a glTF 2.0
// binary for modelling tools.
#include <string>

#include "tools/common/export_main.h"
#include "tools/common/tool_args.h"

// Describes the command line, parses it, and lets RunExport do the work. Passing false for
// wholeVenue selects the single-file export; the lambda's result, passed through RunGuarded,
// becomes the exit status.
int main(int argc, char** argv) {
  tool_args::ToolInfo info;
  info.name = "scene_export";
  info.usage = "FILE.ml --out FILE.glb [--venue hockey|basketball]";
  info.summary =
      "Loads one scene file with the engine's loader and writes what it draws as\n"
      "a glTF 2.0 binary, like venue_export does for a whole venue. Only the\n"
      "file's own textures are there: the Targa images of its group are not\n"
      "loaded, so faces that name them come out untextured.";
  info.options = {
      {"out", "FILE", "the .glb file to write"},
      {"venue", "V", "hockey (default) or basketball: the program whose settings apply"},
  };
  // The string is static so that the pointer taken from c_str below stays valid for the whole run.
  static const std::string details =
      std::string(kExportNamesAndWriting) +
      "Exit status: 0 written, 1 the file could not be read or written, 2 usage error.\n";
  info.details = details.c_str();
  // Minimum and maximum are both 1: exactly one scene file per run.
  info.minPositional = 1;
  info.maxPositional = 1;
  tool_args::Arguments args(info);
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return RunExport(args, false); });
}
