// Data files are named the way the venue lists spell them: relative to the
// working directory, with backslashes, in whatever letter case the list uses
// (one image is listed as both "FoxOval.tga" and "foxoval.tga"). These helpers
// map such a name onto the case-sensitive file system and read a file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/input_file.h"

// The name with '/' for each '\\', nothing else changed.
std::string WithSlashes(const char* path);

// Backslashes become '/'. Each component that does not exist with exactly
// that spelling is replaced by the directory entry that matches it ignoring
// ASCII letter case (the lowest such name, so the choice is stable). Once a
// component matches nothing the rest is kept as written; opening the result
// then fails as it would have for the name as given.
std::string ResolveDataPath(const char* path);

// Tools that read a venue someone else made keep to the folder it is in:
// with this on, a relative path is opened beneath the working folder and
// never through a link that leads out of it (such a file does not open).
// The programs leave it off and read what the names lead to.
void ConfineDataFilesToWorkingFolder(bool on);

// Opens a data file for reading (as given; resolve it first), as
// ReadWholeFile does.
io::InputFile::Opened OpenDataFile(const char* path, io::InputFile& file);

// Why a data file does not open, in a few words for a tool's message ("no
// such file", "is not a regular file", "leads outside the venue's folder
// (the tools do not follow a link out of it)", ...); "" when it opens.
std::string DataFileProblem(const char* path);

// Reads the file at `path` (opened as given; resolve it first) into one block
// from allocation::Allocate, which the caller frees with allocation::Release.
// kOk; kFileRejected when it cannot be opened or is not a regular file;
// kOutOfMemory when the block cannot be obtained. On failure data is null.
int ReadWholeFile(const char* path, uint8_t*& data, std::size_t& size);

// Reads the data file a venue list names. The name as listed (with '/' for
// '\\') is read when a regular file opens under it: ResolveDataPath keeps
// such a name as it is. Only otherwise is the name resolved and read, so a
// listed name costs one look-up in the usual case. Statuses as ReadWholeFile.
int ReadDataFile(const char* listedName, uint8_t*& data, std::size_t& size);
