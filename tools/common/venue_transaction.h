// A change of several files in one folder (a venue's scene files and
// images, an exporter's output), made whole or not at all.
//
// Begin locks the folder: a second writer waits for the first (up to
// VANTOR_LOCK_WAIT seconds, default 60, then refuses naming the folder).
// Write and Remove plan each file: its new bytes go to a temporary file in
// the target's own folder, flushed to the disk (on Linux an unnamed one).
// Commit then checks every target before anything is renamed (a regular
// file or nothing: a folder, a link, a FIFO or a device in a target's place,
// or a file this run read, refuses the whole change), writes the journal,
// keeps every old file under a second name, renames the new files into
// place, syncs the folders and only then lets the old files go. A failure
// at any point puts every old file back.
//
// The journal, .vantor-journal in the locked folder, lists every name the
// change makes. A tool killed during a change leaves it behind, and the
// next tool that reads or writes the folder settles it under the lock:
// a change whose renames were all done is finished, any other is undone,
// so the folder holds the old files whole or the new ones whole, and no
// temporary name. Temporary names are short (".vt-XXXXXXXX.tmp"), so any
// name the system takes can be a target.
//
// A change can keep what it replaced as a numbered undo step in
// .vantor-undo/N/ (the old bytes of each file it changed, and the names of
// those it created, with a label, and a digest of what it left in each);
// PutBackUndoStep makes the files as they were through another change, only
// over files that still hold what the change left, and successive steps
// undo one by one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/folder.h"

// What a writing tool's --help says of how it writes, after a sentence of
// its own that names the folder it changes.
constexpr const char* kChangeHelp =
    "All the files of a change are put in place, or none is. The folder is\n"
    "locked while the tool plans and writes: a second tool that changes it\n"
    "waits for the first, up to 60 s (VANTOR_LOCK_WAIT=S sets the wait), then\n"
    "stops with a message. Only regular files are replaced: a folder, a link,\n"
    "a FIFO or a device where a file is to go, or a file the tool read in this\n"
    "run, stops the change before any file is replaced. A tool stopped during\n"
    "a change (killed, a power cut) leaves its journal, .vantor-journal, in the\n"
    "folder; the next tool that reads or writes the folder finishes the change\n"
    "or undoes it, so the folder holds all the old files or all the new ones.\n";

struct TransactionOptions {
  // Told once, when another tool holds the folder and Begin has to wait.
  std::function<void(const std::string& message)> onWait;
  // Not empty: keep what the commit replaces as an undo step with this label.
  std::string keepAsUndoStep;
};

class VenueTransaction {
 public:
  VenueTransaction();
  ~VenueTransaction();  // what was not committed is removed, the lock let go
  VenueTransaction(const VenueTransaction&) = delete;
  VenueTransaction& operator=(const VenueTransaction&) = delete;

  // Opens `folder` (made, with its parents, when missing), locks it and
  // settles an interrupted change left in it.
  bool Begin(const std::string& folder, std::string& error, const TransactionOptions& options = {});

  // A file to write or to remove: `path` as the tool names it, lying in
  // the folder (a path relative to the working folder, or absolute).
  // Folders on the way are made (and removed again when the change fails).
  bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
  bool Remove(const std::string& path, std::string& error);

  // Everything in place, or nothing: false with "PATH: reason".
  bool Commit(std::string& error);

  // The folder as Begin was given it.
  const std::string& folder() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Seconds a writer waits for another one's lock: VANTOR_LOCK_WAIT, or 60.
double LockWaitSeconds();

// Settles an interrupted change in `folder`, if one is there (taking the
// lock as a writer does). True when there was none or it is settled; false
// with the reason (the folder cannot be written, another tool holds it).
bool SettleInterruptedChange(const std::string& folder, std::string& error,
                             const std::function<void(const std::string&)>& onWait = nullptr);

// Settles what a tool about to read the venue in dataDir finds interrupted
// there: in dataDir itself and in every folder the programs' load lists
// name under it (an import without --venue locks the scene file's folder).
bool SettleVenueFolders(const std::string& dataDir, std::string& error,
                        const std::function<void(const std::string&)>& onWait = nullptr);
// The same for one file a tool reads: its folder and the one above it.
bool SettleAround(const std::string& file, std::string& error,
                  const std::function<void(const std::string&)>& onWait = nullptr);

struct UndoStep {
  unsigned number = 0;
  std::string label;
  std::vector<std::string> replaced, created;  // relative to the folder
  uint64_t bytes = 0;                          // the old files the step keeps
};

// The undo steps kept in `folder`, oldest first.
std::vector<UndoStep> UndoSteps(const std::string& folder);

struct PutBackOptions {
  // Put the old files back even over files that changed after the step's
  // change wrote them (by hand, another tool, or a later change).
  bool evenIfChangedSince = false;
  // When given: the files (relative to the folder) that changed since, be
  // they put back or not.
  std::vector<std::string>* changedSince = nullptr;
};

// Puts every file of step `number` back as it was before that change
// (through a change of its own), then drops the step. Each file must still
// hold what the change left there (the step notes a digest of it); a file
// changed since refuses the whole step, naming it, unless
// `evenIfChangedSince`.
bool PutBackUndoStep(const std::string& folder, unsigned number, std::string& error,
                     const PutBackOptions& options = {});

// Lets step `number` go, its kept files with it (under the folder's lock).
bool DropUndoStep(const std::string& folder, unsigned number, std::string& error);
