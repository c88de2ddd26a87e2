// venue_export: a venue folder, loaded as its program loads it, as one glTF
// 2.0 binary for modelling tools.
#include "tools/common/export_main.h"
#include "tools/common/tool_args.h"

int main(int argc, char** argv) {
  tool_args::ToolInfo info;
  info.name = "venue_export";
  info.usage = "DIR --venue hockey|basketball --out VENUE.glb";
  info.summary =
      "Loads the venue in DIR exactly as its program does (its load list, the\n"
      "engine's loaders, the start camera) and writes what it draws as a glTF 2.0\n"
      "binary: one node per object, named as in the scene file, with every mesh\n"
      "kind's triangles where the program draws them (polygon quads split,\n"
      "articulated meshes in the pose shown, octree leaves together, backdrops\n"
      "around the start eye), the textures as PNG with the loader's wrap modes,\n"
      "markers as empty nodes, lights as point lights, cameras as cameras. The\n"
      "coordinates are converted so the venue looks the same in Blender.";
  info.options = {
      {"venue", "V", "hockey or basketball: whose load list to read"},
      {"out", "FILE", "the .glb file to write"},
  };
  info.details =
      "Point lists, vertex-array meshes, height fields and wave surfaces are left\n"
      "out, each named on standard error.\n"
      "\n"
      "Names that are not UTF-8 (of objects, scene files, textures) are written\n"
      "with each byte that is not part of a UTF-8 character read as Latin-1\n"
      "(0xE9 becomes \"\\u00e9\"), as glTF takes UTF-8 only. The file is written\n"
      "to a temporary file beside it and renamed into place when complete.\n"
      "\n"
      "Exit status: 0 written, 1 the folder or the file could not be used, 2 usage\n"
      "error.\n";
  info.minPositional = 1;
  info.maxPositional = 1;
  tool_args::Arguments args(info);
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return RunExport(args, true); });
}
