// The shared body of venue_export and scene_export: start the engine on what
// the tool names, collect what it draws, write the glTF binary.
#pragma once

namespace tool_args {
class Arguments;
}

// kind: "venue" (positional DIR, --venue) or "scene" (positional FILE.ml).
int RunExport(tool_args::Arguments& args, bool wholeVenue);
