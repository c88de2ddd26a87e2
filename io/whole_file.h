// A file written so that nothing is lost when the write fails half way, and
// nothing is left when the program is killed while it writes.
//
// The new bytes go to a temporary file in the target's folder, are flushed
// to the disk, and only then renamed over the target; the folder is synced
// after. On Linux the temporary file has no name until then (O_TMPFILE), and
// a file that is not there yet is linked straight under its own name, so no
// other name is ever seen; elsewhere its name is short (".vt-XXXXXXXX.tmp"),
// so any name the system takes can be a target. Linux and Windows (where
// the rename is MoveFileEx's, which replaces the target).
//
// Several files changed together go through VenueTransaction
// (tools/common/venue_transaction.h), which builds on the same steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/folder.h"

namespace io {

// False with "cannot write PATH: reason"; the old file, if any, is as it
// was. mode: the file's permission bits (POSIX), or -1 for those of any new
// file (0666 less the umask).
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                int mode = -1);

// Why `name` in `folder` may not be written over, or "" when it may: only a
// regular file or nothing is replaced ("is a folder, not a file", "is a
// link; ...", "is not a regular file ..."), and never a file this run has
// read (RecordInputs).
std::string TargetProblem(const Folder& folder, const std::string& name);

#ifndef _WIN32
// Writes the whole block to a descriptor, across short writes and EINTR.
// False (errno set) when a write fails.
bool WriteAll(int fd, const uint8_t* data, size_t size);
#endif

}  // namespace io
