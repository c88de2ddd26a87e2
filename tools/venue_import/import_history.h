// The imports a venue keeps, so that they can be undone one by one.
//
// Every import is one change of one folder (tools/common/venue_transaction.h)
// and keeps what it replaced there as an undo step, labelled with the scene
// file it wrote. The folder is the venue's for a scene file of a load list
// (DIR for DIR/Hockey/Roof.ml, with --venue or without), so that every
// import into one venue locks the same folder; any other scene file's own
// folder; either widened to the folder above the images it names.
//
// A folder keeps at most kKeptImports steps and kKeptBytes of old files:
// past either, the oldest steps are let go, and the import says which.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The folder the imports of `sceneFile` change: its venue's folder when
// its last two path components name a scene file of a load list, else its
// own folder.
std::string HomeFolderOf(const std::filesystem::path& sceneFile);

// The label of the undo step an import into `sceneFile` keeps in `folder`.
std::string ImportLabel(const std::string& folder, const std::filesystem::path& sceneFile);

constexpr std::size_t kKeptImports = 20;
constexpr uint64_t kKeptBytes = 500'000'000;  // 500 MB

// After an import into `folder`: the oldest steps let go until the folder
// keeps at most kKeptImports of them and kKeptBytes (the newest is always
// kept); then what the import prints of its undo: one line saying how to
// undo it and what the folder keeps, and one per step let go.
std::vector<std::string> KeepImportsInBounds(const std::string& folder,
                                             const std::filesystem::path& sceneFile,
                                             std::size_t maxImports = kKeptImports,
                                             uint64_t maxBytes = kKeptBytes);

// venue_import --undo --out FILE: the newest import into FILE put back, its
// lines printed on standard output. False with the reason (nothing to undo,
// a file changed since, a failure to write); `evenIfChanged` puts the old
// files back over changes made since (each named in `warnings`).
bool UndoLastImport(const std::filesystem::path& sceneFile, bool evenIfChanged,
                    std::vector<std::string>& lines, std::vector<std::string>& warnings,
                    std::string& error);
