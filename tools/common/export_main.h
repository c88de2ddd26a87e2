// The shared body of venue_export and scene_export: start the engine on what
// the tool names, collect what it draws, write the glTF binary.
#pragma once

namespace tool_args {
class Arguments;
}

// wholeVenue: the positional argument is a venue folder read with --venue's
// load list (venue_export); otherwise it is one scene file (scene_export).
int RunExport(tool_args::Arguments& args, bool wholeVenue);
