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
    "(0xE9 becomes U+00E9), as glTF takes UTF-8 only. --out may not name a\n"
    "file the export reads. The file is a change of its folder of its own,\n"
    "written to a temporary file and renamed into place when complete; the\n"
    "folder is locked meanwhile (another tool changing it is waited for, up to\n"
    "60 s, VANTOR_LOCK_WAIT=S), and an interrupted change found there is\n"
    "finished or undone first.\n"
    "\n";
