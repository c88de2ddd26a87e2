// A test's hold on a program at a chosen step of a write. With
// VANTOR_TEST_STOP=STEP:N in the environment, the Nth time the process
// reaches STEP it stops itself (SIGSTOP): a test that waits for the stop
// knows for certain where the program is, and can kill it there or let it
// go on (SIGCONT). Without the variable, and on systems without SIGSTOP,
// nothing happens.
//
// The steps: "commit" (every file of a write is complete, nothing named or
// renamed yet), "rename" (before each rename that puts a file in place),
// "done" (every rename of a change done, its journal not yet closed),
// "open NAME" (before a file is opened beneath a folder, NAME as given),
// "search" (venue_import's model reader, before it lists the model's
// folder tree for textures).
#pragma once

namespace io {

void StopPoint(const char* step);

}  // namespace io
