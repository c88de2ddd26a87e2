// venue_export: a venue folder, loaded as its program loads it, as one glTF
// 2.0 binary for modelling tools.
#include <string>

#include "tools/common/export_main.h"
#include "tools/common/tool_args.h"

// Describes the command line and leaves the work to RunExport. `info` has to be filled in
// completely before `args` is constructed from it.
int main(int argc, char** argv) {
  tool_args::ToolInfo info;
  info.name = "venue_export";
  info.usage = "DIR --venue hockey|basketball --out VENUE.glb";
  // Adjacent literals are joined at compile time, so the summary needs no storage of its own,
  // unlike the details below.
  info.summary =
      "Loads the venue in DIR exactly as its program does (its load list, the\n"
      "engine's loaders, the start camera) and writes what it draws as a glTF 2.0\n"
      "binary: one node per scene file holding one node per object, named as in\n"
      "the scene file, with every mesh kind's triangles where the program draws\n"
      "them (polygon quads split, articulated meshes in the pose shown, octree\n"
      "leaves together, backdrops around the start eye), the textures as PNG with\n"
      "the loader's wrap modes and alpha modes from their pixels (MASK, BLEND),\n"
      "markers, point lists and lights as empty nodes, and the cameras as glTF\n"
      "cameras with the program's clip distances. Each object's node carries in\n"
      "its extras what glTF has no place for (vantor_kind, vantor_fade,\n"
      "vantor_outline, vantor_backdrop, vantor_two_sided, vantor_lit, vantor_slots,\n"
      "vantor_position, vantor_scene_file, vantor_group, ...): Blender keeps them\n"
      "as custom properties, and venue_import writes each object back as its kind.\n"
      "The coordinates are converted so the venue looks the same in Blender.";
  info.options = {
      {"venue", "V", "hockey or basketball: whose load list to read"},
      {"out", "FILE", "the .glb file to write"},
  };
  // The details include a shared text and are therefore put together at run time. `info` keeps
  // only a pointer to the characters, so the string is static and const: it lives until the
  // program ends and its buffer does not move.
  static const std::string details =
      "Vertex-array meshes, height fields and wave surfaces are left out, each\n"
      "named on standard error. glTF lights are not written (no program switches\n"
      "a light on); each light is an empty node with its kind in its extras.\n"
      "\n" +
      std::string(kExportNamesAndWriting) +
      "Exit status: 0 written, 1 the folder or the file could not be used, 2 usage\n"
      "error.\n";
  info.details = details.c_str();
  // Equal limits demand exactly one positional argument, the folder DIR.
  info.minPositional = 1;
  info.maxPositional = 1;
  tool_args::Arguments args(info);
  // When Parse returns false, nothing is exported and the exit status is the one `args` holds.
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return RunExport(args, true); });
}
