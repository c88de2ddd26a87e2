// Where a tool may read a file from outside: inside a folder tree, links
// followed, and whether two names are one file. Reading and writing files
// themselves are io's (io/input_file.h, io/whole_file.h).
#pragma once

#include <string>

namespace safe_file {

// True when path, its links followed, lies in the folder tree of root (the
// root itself included), its links followed too; whole names are compared,
// so "model2/" is not inside "model/".
bool InsideFolderTree(const std::string& root, const std::string& path);

// Why path is not a regular file inside the folder tree under root, with
// links followed on both sides: "is outside the model's folder", "no such
// file", "is a folder, not a file", ... Empty when it is one.
std::string ConfinementProblem(const std::string& root, const std::string& path);

// True when a and b name the same existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace safe_file
