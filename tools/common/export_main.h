// The shared body of venue_export and scene_export: start the engine on what
// the tool names, collect what it draws, write the glTF binary.
#pragma once

namespace tool_args {
class Arguments;
}

// wholeVenue: the positional argument is a venue folder read with --venue's
// load list (venue_export); otherwise it is one scene file (scene_export).
int RunExport(tool_args::Arguments& args, bool wholeVenue);

// What both exporters' --help says of names and of how the file is written.
constexpr const char* kExportNamesAndWriting =
    "Names that are not UTF-8 (of objects, scene files, textures) are written\n"
    "with each byte that is not part of a UTF-8 character read as Latin-1\n"
    "(0xE9 becomes U+00E9), as glTF takes UTF-8 only. The file is written\n"
    "to a temporary file beside it and renamed into place when complete.\n"
    "\n";
