#include "tools/common/venue_transaction.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "files/data_path.h"
#include "io/input_file.h"
#include "io/stop_point.h"
#include "io/system_error.h"
#include "io/whole_file.h"
#include "tools/common/demo_venue.h"
#include "venues/venue_profile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournal = ".vantor-journal";
constexpr const char* kJournalNew = ".vantor-journal.new";
constexpr const char* kUndoFolder = ".vantor-undo";
constexpr const char* kManifest = "manifest";
constexpr const char* kJournalHeader = "vantor-journal 1";

// A journal is a few lines per file; anything much larger is not ours.
constexpr uint64_t kMaxJournalBytes = 64u << 20;

// One file of a change, as the journal names it.
struct Entry {
  std::string target;  // relative to the locked folder, '/' between words
  std::string temp;    // the new bytes' name in the target's folder; "" to remove the target
  std::string backup;  // the old file's second name there; "" when there was none
  io::FileId id;       // the new file, once named (device and inode 0 before)
};

struct Journal {
  std::vector<std::string> madeFolders;  // made by the change, outermost first
  std::vector<std::string> temps;        // named before the commit: relative paths
  bool committing = false;
  std::vector<Entry> entries;
  unsigned keepStep = 0;  // the undo step the old files go to, 0 for none
  std::string keepLabel;
  bool done = false;
};

// Names in the journal: every byte outside a few safe ones as %HH, so that
// a name with blanks or newlines stays one word.
std::string Encoded(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out.empty() ? "-" : out;
}

bool Decoded(const std::string& s, std::string& out) {
  out.clear();
  if (s == "-") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const std::string hex = s.substr(i + 1, 2);
    if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[1])))
      return false;
    out += static_cast<char>(std::stoi(hex, nullptr, 16));
    i += 2;
  }
  return true;
}

std::string JournalText(const Journal& j) {
  std::string out = std::string(kJournalHeader) + "\n";
  for (const std::string& f : j.madeFolders) out += "folder " + Encoded(f) + "\n";
  for (const std::string& t : j.temps) out += "temp " + Encoded(t) + "\n";
  if (j.committing) {
    out += "commit\n";
    if (j.keepStep) out += "keep " + std::to_string(j.keepStep) + " " + Encoded(j.keepLabel) + "\n";
    for (const Entry& e : j.entries)
      out += "file " + Encoded(e.target) + " " + Encoded(e.temp) + " " + Encoded(e.backup) + " " +
             std::to_string(e.id.device) + ":" + std::to_string(e.id.inode) + "\n";
  }
  if (j.done) out += "done\n";
  return out;
}

bool ParseJournal(const std::string& text, Journal& j) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kJournalHeader) return false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what, a, b, c, id;
    words >> what;
    std::string value;
    if (what == "folder" || what == "temp") {
      if (!(words >> a) || !Decoded(a, value)) return false;
      (what == "folder" ? j.madeFolders : j.temps).push_back(value);
    } else if (what == "commit") {
      j.committing = true;
    } else if (what == "keep") {
      if (!(words >> j.keepStep >> a) || !Decoded(a, j.keepLabel)) return false;
    } else if (what == "file") {
      Entry e;
      if (!(words >> a >> b >> c >> id) || !Decoded(a, e.target) || !Decoded(b, e.temp) ||
          !Decoded(c, e.backup))
        return false;
      const size_t colon = id.find(':');
      if (colon == std::string::npos) return false;
      e.id.device = std::strtoull(id.c_str(), nullptr, 10);
      e.id.inode = std::strtoull(id.c_str() + colon + 1, nullptr, 10);
      j.entries.push_back(e);
    } else if (what == "done") {
      j.done = true;
    } else {
      return false;
    }
  }
  return true;
}

std::pair<std::string, std::string> Split(const std::string& relative) {
  const size_t cut = relative.rfind('/');
  if (cut == std::string::npos) return {std::string(), relative};
  return {relative.substr(0, cut), relative.substr(cut + 1)};
}

bool WriteBytes(const io::Folder& folder, const std::string& name,
                const std::vector<uint8_t>& bytes, int& error) {
  const intptr_t file = folder.CreateNew(name);
  if (file == -1) {
    error = folder.ErrorCode();
    return false;
  }
  const bool written = io::WriteAndFlush(file, bytes.data(), bytes.size(), error);
  io::CloseWritable(file);
  if (!written) folder.Remove(name);
  return written;
}

// The journal written whole under a second name and renamed over the old
// one, so it is always either the last version or the one before.
bool WriteJournal(const io::Folder& root, const Journal& j, std::string& error) {
  const std::string text = JournalText(j);
  root.Remove(kJournalNew);
  int code = 0;
  if (!WriteBytes(root, kJournalNew, std::vector<uint8_t>(text.begin(), text.end()), code) ||
      !root.Rename(kJournalNew, root, kJournal) || !root.Sync()) {
    error = "cannot write the journal " + root.path() + "/" + kJournal + ": " +
            io::SystemErrorText(code ? code : root.ErrorCode());
    root.Remove(kJournalNew);
    return false;
  }
  return true;
}

bool ReadWhole(const io::Folder& folder, const std::string& relative, uint64_t maxBytes,
               std::vector<uint8_t>& bytes, std::string& error) {
  io::InputFile file;
  if (folder.OpenFile(relative, file) != io::InputFile::Opened::kFile) {
    error = file.Problem();
    return false;
  }
  return io::ReadRegular(file, maxBytes, bytes, error);
}

// A copy where a file system takes no second name for a file.
bool CopyBytes(const io::Folder& from, const std::string& name, const io::Folder& to,
               const std::string& toName) {
  std::vector<uint8_t> bytes;
  std::string error;
  int code = 0;
  return ReadWhole(from, name, UINT64_MAX, bytes, error) && WriteBytes(to, toName, bytes, code);
}

bool Exists(const io::Folder& folder, const std::string& name) {
  const io::EntryKind kind = folder.KindOf(name);
  return kind != io::EntryKind::kMissing && kind != io::EntryKind::kError;
}

// What a file holds, in 16 hexadecimal digits (64-bit FNV-1a over its
// bytes): an undo step notes it for each file its change wrote, so that
// putting the step back can tell a file changed since. "-" for no file,
// "?" for a file that cannot be read.
std::string DigestOf(const io::Folder& folder, const std::string& relative) {
  const io::EntryKind kind = folder.KindOf(relative);
  if (kind == io::EntryKind::kMissing) return "-";
  io::InputFile file;
  if (folder.OpenFile(relative, file) != io::InputFile::Opened::kFile) return "?";
  uint64_t hash = 0xcbf29ce484222325ull;
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    const std::size_t n = file.Read(chunk.data(), chunk.size());
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ chunk[i]) * 0x100000001b3ull;
    if (n < chunk.size()) break;
  }
  if (file.Failed()) return "?";
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

bool OpenParent(const io::Folder& root, const std::string& target, io::Folder& parent,
                std::string& name) {
  const auto [folder, base] = Split(target);
  name = base;
  std::string ignored;
  return root.OpenFolder(folder, parent, ignored);
}

// Every old file back, every new one gone, as before the change began;
// what is already as it was is left alone, so it can run again after a
// crash in the middle of it.
void Undo(const io::Folder& root, const Journal& j) {
  for (auto e = j.entries.rbegin(); e != j.entries.rend(); ++e) {
    io::Folder parent;
    std::string name;
    if (!OpenParent(root, e->target, parent, name)) continue;
    if (!e->backup.empty()) {
      // The old file under its second name goes back; a rename onto another
      // name of the same file changes nothing and leaves both, hence the
      // removal after it.
      if (Exists(parent, e->backup)) {
        parent.Rename(e->backup, parent, name);
        parent.Remove(e->backup);
      }
    } else if (!e->temp.empty() && !Exists(parent, e->temp)) {
      // There was no file: the new one, once renamed into place, goes.
      io::FileId id;
      if (e->id.inode != 0 && parent.IdOf(name, id) && id == e->id) parent.Remove(name);
    }
    if (!e->temp.empty()) parent.Remove(e->temp);
    parent.Sync();
  }
  for (const std::string& t : j.temps) {
    io::Folder parent;
    std::string name;
    if (OpenParent(root, t, parent, name)) parent.Remove(name);
  }
  for (auto f = j.madeFolders.rbegin(); f != j.madeFolders.rend(); ++f) {
    io::Folder parent;
    std::string name;
    if (OpenParent(root, *f, parent, name)) parent.RemoveFolder(name);  // only when empty
  }
  root.Remove(kJournal);
  root.Remove(kJournalNew);
  root.Sync();
}

unsigned NextUndoStep(const io::Folder& root) {
  io::Folder steps;
  std::string ignored;
  unsigned highest = 0;
  std::vector<io::FolderEntry> entries;
  if (root.OpenFolder(kUndoFolder, steps, ignored) && steps.List(entries))
    for (const io::FolderEntry& e : entries)
      highest = std::max(highest, static_cast<unsigned>(std::strtoul(e.name.c_str(), nullptr, 10)));
  return highest + 1;
}

// The old files of a complete change: kept as its undo step, or let go.
void Finish(const io::Folder& root, const Journal& j) {
  io::Folder step;
  std::string manifest = "label " + Encoded(j.keepLabel) + "\n";
  std::string ignored;
  const bool keep = j.keepStep != 0 &&
                    root.OpenFolder(std::string(kUndoFolder) + "/" + std::to_string(j.keepStep),
                                    step, ignored, true) &&
                    step.KindOf(kManifest) == io::EntryKind::kMissing;
  for (size_t k = 0; k < j.entries.size(); ++k) {
    const Entry& e = j.entries[k];
    io::Folder parent;
    std::string name;
    if (!OpenParent(root, e.target, parent, name)) continue;
    if (!e.temp.empty()) parent.Remove(e.temp);
    // What the change left there: the new file's digest, or "-" where it
    // removed the file.
    const std::string now = !keep ? "" : e.temp.empty() ? "-" : DigestOf(parent, name);
    if (e.backup.empty()) {
      manifest += "created " + Encoded(e.target) + " " + now + "\n";
      continue;
    }
    // Kept by a rename where the step lies on the same file system, by a
    // copy where it does not; the second name goes either way.
    const std::string kept = std::to_string(k + 1);
    if (keep && Exists(parent, e.backup) && !parent.Rename(e.backup, step, kept))
      CopyBytes(parent, e.backup, step, kept);
    parent.Remove(e.backup);
    manifest += "replaced " + Encoded(e.target) + " " + kept + " " + now + "\n";
  }
  if (keep) {
    int code = 0;
    step.Remove("manifest.new");
    if (WriteBytes(step, "manifest.new", std::vector<uint8_t>(manifest.begin(), manifest.end()),
                   code))
      step.Rename("manifest.new", step, kManifest);
    step.Sync();
  }
  root.Remove(kJournal);
  root.Remove(kJournalNew);
  root.Sync();
}

// True when every file of a committing change is in place: its new file
// under the target's name (or, for a removal, no file there).
bool AllRenamed(const io::Folder& root, const Journal& j) {
  if (!j.committing || j.entries.empty()) return false;
  for (const Entry& e : j.entries) {
    io::Folder parent;
    std::string name;
    if (!OpenParent(root, e.target, parent, name)) return false;
    if (e.temp.empty()) {
      if (Exists(parent, name)) return false;
      continue;
    }
    io::FileId id;
    if (Exists(parent, e.temp) || !parent.IdOf(name, id) || !(id == e.id)) return false;
  }
  return true;
}

// An interrupted change in a locked folder: finished when all its renames
// were done, undone otherwise.
bool Settle(const io::Folder& root, std::string& error) {
  if (root.KindOf(kJournal) == io::EntryKind::kMissing) {
    // Only a journal cut short before it took its name: nothing of the
    // change was named yet.
    if (root.KindOf(kJournalNew) != io::EntryKind::kMissing) root.Remove(kJournalNew);
    return true;
  }
  std::vector<uint8_t> bytes;
  Journal j;
  if (!ReadWhole(root, kJournal, kMaxJournalBytes, bytes, error) ||
      !ParseJournal(std::string(bytes.begin(), bytes.end()), j)) {
    error = root.path() + "/" + kJournal + ": the journal of an interrupted change cannot be read" +
            (error.empty() ? "" : " (" + error + ")") +
            "; nothing is changed until it is moved away";
    return false;
  }
  if (j.done || AllRenamed(root, j))
    Finish(root, j);
  else
    Undo(root, j);
  if (root.KindOf(kJournal) != io::EntryKind::kMissing) {
    error = root.path() + ": an interrupted change cannot be settled: " + root.ErrorText();
    return false;
  }
  return true;
}

bool Lock(const io::Folder& root, std::string& error,
          const std::function<void(const std::string&)>& onWait) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(LockWaitSeconds());
  bool told = false;
  for (;;) {
    bool busy = false;
    if (root.TryLock(busy)) return true;
    if (!busy) {
      error = root.path() + ": cannot be locked: " + root.ErrorText();
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = root.path() + " is being changed by another tool, which has held it for " +
              std::to_string(static_cast<int>(LockWaitSeconds())) +
              " s; try again when it has finished (VANTOR_LOCK_WAIT sets the wait)";
      return false;
    }
    if (!told && onWait)
      onWait(root.path() + " is being changed by another tool; waiting for it to finish");
    told = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The path as a relative path inside folder, '/' between words, or "".
std::string Inside(const std::string& folder, const std::string& path) {
  std::error_code ec;
  const fs::path base = fs::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
  const fs::path file = fs::absolute(path, ec).lexically_normal();
  const fs::path relative = file.lexically_relative(base);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return std::string();
  return relative.generic_string();
}

}  // namespace

struct VenueTransaction::State {
  struct Pending {
    Entry entry;
    io::Folder parent;
    std::string name;       // the target's name in parent
    intptr_t unnamed = -1;  // a new file with no name yet
  };
  io::Folder root;
  std::string folder;
  TransactionOptions options;
  Journal journal;
  bool journalWritten = false;
  bool committed = false;
  std::vector<Pending> pending;
  std::vector<fs::path> madeForIt;  // the folder and those above it Begin made, outermost first

  // What the change has made so far goes (a change that never committed).
  void Abandon() {
    for (Pending& p : pending) {
      if (p.unnamed != -1) io::CloseWritable(p.unnamed);
      p.unnamed = -1;
    }
    if (root.IsOpen() && (journalWritten || !journal.madeFolders.empty() ||
                          !journal.temps.empty() || journal.committing))
      Undo(root, journal);
    journalWritten = false;
    journal = Journal();
    pending.clear();
    root.Close();
    std::error_code ec;
    for (auto f = madeForIt.rbegin(); f != madeForIt.rend(); ++f) fs::remove(*f, ec);
    madeForIt.clear();
  }
};

VenueTransaction::VenueTransaction() : state_(new State) {}

VenueTransaction::~VenueTransaction() {
  if (!state_->committed) state_->Abandon();
}

const std::string& VenueTransaction::folder() const {
  return state_->folder;
}

double LockWaitSeconds() {
  const char* text = std::getenv("VANTOR_LOCK_WAIT");
  char* end = nullptr;
  const double seconds = text ? std::strtod(text, &end) : 0;
  return text && end != text && *end == '\0' && seconds >= 0 ? seconds : 60.0;
}

bool VenueTransaction::Begin(const std::string& folder, std::string& error,
                             const TransactionOptions& options) {
  State& s = *state_;
  s.folder = folder.empty() ? "." : folder;
  s.options = options;
  // Made when missing, and removed again should the change not commit.
  std::error_code ec;
  std::vector<fs::path> missing;
  for (fs::path f = fs::absolute(s.folder, ec).lexically_normal(); !f.empty() && !fs::exists(f, ec);
       f = f.parent_path()) {
    missing.push_back(f);
    if (f == f.parent_path()) break;
  }
  for (auto f = missing.rbegin(); f != missing.rend(); ++f)
    if (fs::create_directory(*f, ec)) s.madeForIt.push_back(*f);
  if (!s.root.Open(s.folder, error)) {
    error = s.folder + ": " + error;
    return false;
  }
  return Lock(s.root, error, options.onWait) && Settle(s.root, error);
}

bool VenueTransaction::Write(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::string& error) {
  State& s = *state_;
  const std::string target = Inside(s.folder, path);
  if (target.empty()) {
    error = "cannot write " + path + ": it lies outside " + s.folder + ", the folder being changed";
    return false;
  }
  // A file named twice keeps the bytes given last.
  for (auto it = s.pending.begin(); it != s.pending.end(); ++it) {
    if (it->entry.target != target) continue;
    if (it->unnamed != -1) io::CloseWritable(it->unnamed);
    if (!it->entry.temp.empty()) it->parent.Remove(it->entry.temp);
    s.pending.erase(it);
    break;
  }
  State::Pending p;
  p.entry.target = target;
  const auto [folderPart, name] = Split(target);
  p.name = name;
  std::vector<std::string> made;
  if (!s.root.OpenFolder(folderPart, p.parent, error, true, &made)) {
    error = "cannot write " + path + ": its folder " + error;
    return false;
  }
  if (!made.empty()) {
    s.journal.madeFolders.insert(s.journal.madeFolders.end(), made.begin(), made.end());
    if (!WriteJournal(s.root, s.journal, error)) return false;
    s.journalWritten = true;
  }
  // An unnamed file holds a descriptor until the commit: past this many the
  // rest take names at once, which the journal lists first.
  constexpr size_t kMostUnnamed = 256;
  const size_t unnamed = static_cast<size_t>(std::count_if(
      s.pending.begin(), s.pending.end(), [](const State::Pending& q) { return q.unnamed != -1; }));
  intptr_t file = unnamed < kMostUnnamed ? p.parent.CreateUnnamed() : -1;
  if (file == -1) {
    p.entry.temp = p.parent.UnusedName(".tmp");
    s.journal.temps.push_back(folderPart.empty() ? p.entry.temp : folderPart + "/" + p.entry.temp);
    if (!WriteJournal(s.root, s.journal, error)) return false;
    s.journalWritten = true;
    file = p.parent.CreateNew(p.entry.temp);
    if (file == -1) {
      error = "cannot write " + path + ": " + p.parent.ErrorText();
      return false;
    }
  }
  int code = 0;
  if (!io::WriteAndFlush(file, bytes.data(), bytes.size(), code) ||
      !io::IdOfWritable(file, p.entry.id)) {
    io::CloseWritable(file);
    if (!p.entry.temp.empty()) p.parent.Remove(p.entry.temp);
    error = "cannot write " + path + ": " + io::SystemErrorText(code);
    return false;
  }
  if (p.entry.temp.empty()) {
    p.unnamed = file;
  } else {
    io::CloseWritable(file);
  }
  s.pending.push_back(std::move(p));
  return true;
}

bool VenueTransaction::Remove(const std::string& path, std::string& error) {
  State& s = *state_;
  const std::string target = Inside(s.folder, path);
  if (target.empty()) {
    error =
        "cannot remove " + path + ": it lies outside " + s.folder + ", the folder being changed";
    return false;
  }
  State::Pending p;
  p.entry.target = target;
  if (!OpenParent(s.root, target, p.parent, p.name)) return true;  // nothing there to remove
  s.pending.push_back(std::move(p));
  return true;
}

bool VenueTransaction::Commit(std::string& error) {
  State& s = *state_;
  io::StopPoint("commit");
  auto fail = [&](const std::string& message) {
    error = message;
    s.Abandon();
    return false;
  };
  // Every target checked before anything is renamed.
  std::vector<State::Pending*> kept;
  for (State::Pending& p : s.pending) {
    const std::string shown = s.folder + "/" + p.entry.target;
    if (const std::string problem = io::TargetProblem(p.parent, p.name); !problem.empty())
      return fail(shown + ": " + problem);
    if (p.parent.KindOf(p.name) == io::EntryKind::kFile)
      p.entry.backup = p.parent.UnusedName(".old");
    // Removing what is not there is nothing to do.
    if (p.entry.temp.empty() && p.unnamed == -1 && p.entry.backup.empty()) continue;
    if (p.unnamed != -1) p.entry.temp = p.parent.UnusedName(".tmp");
    kept.push_back(&p);
  }
  s.journal.committing = true;
  s.journal.entries.clear();
  for (State::Pending* p : kept) s.journal.entries.push_back(p->entry);
  if (!s.options.keepAsUndoStep.empty()) {
    s.journal.keepStep = NextUndoStep(s.root);
    s.journal.keepLabel = s.options.keepAsUndoStep;
  }
  if (!WriteJournal(s.root, s.journal, error)) return fail(error);
  s.journalWritten = true;
  // The new files take their temporary names and the old ones a second
  // name; nothing has changed for a reader yet.
  for (State::Pending* p : kept) {
    const std::string shown = s.folder + "/" + p->entry.target;
    if (p->unnamed != -1) {
      const bool named = p->parent.NameUnnamed(p->unnamed, p->entry.temp);
      io::CloseWritable(p->unnamed);
      p->unnamed = -1;
      if (!named) return fail("cannot write " + shown + ": " + p->parent.ErrorText());
    }
    if (!p->entry.backup.empty() && !p->parent.Link(p->name, p->parent, p->entry.backup) &&
        !CopyBytes(p->parent, p->name, p->parent, p->entry.backup))
      return fail("cannot keep the old " + shown + ": " + p->parent.ErrorText());
  }
  for (State::Pending* p : kept) {
    io::StopPoint("rename");
    const bool removal = p->entry.temp.empty();
    if (!(removal ? p->parent.Remove(p->name)
                  : p->parent.Rename(p->entry.temp, p->parent, p->name)))
      return fail("cannot " + std::string(removal ? "remove " : "write ") + s.folder + "/" +
                  p->entry.target + ": " + p->parent.ErrorText());
  }
  std::set<std::string> synced;
  for (State::Pending* p : kept)
    if (synced.insert(Split(p->entry.target).first).second && !p->parent.Sync())
      return fail("cannot write " + s.folder + "/" + p->entry.target + ": " +
                  p->parent.ErrorText());
  s.journal.done = true;
  io::StopPoint("done");
  // Every file is in place. Should the journal not take its last line (a
  // full disk), it goes first, so that nobody undoes the change.
  if (!WriteJournal(s.root, s.journal, error) && !s.root.Remove(kJournal)) {
    error = s.folder + ": every file is written, but the journal " + kJournal +
            " cannot be cleared (" + s.root.ErrorText() + "); remove it by hand";
    s.committed = true;
    return false;
  }
  Finish(s.root, s.journal);
  s.committed = true;
  s.pending.clear();
  return true;
}

bool SettleInterruptedChange(const std::string& folder, std::string& error,
                             const std::function<void(const std::string&)>& onWait) {
  io::Folder root;
  std::string ignored;
  if (!root.Open(folder, ignored)) return true;
  if (root.KindOf(kJournal) == io::EntryKind::kMissing &&
      root.KindOf(kJournalNew) == io::EntryKind::kMissing)
    return true;
  return Lock(root, error, onWait) && Settle(root, error);
}

bool SettleVenueFolders(const std::string& dataDir, std::string& error,
                        const std::function<void(const std::string&)>& onWait) {
  std::set<std::string> folders = {""};
  std::vector<const char*> names = {demo::kSceneFile};
  for (const VenueProfile* profile : {&HockeyProfile(), &BasketballProfile()})
    for (const VenueGroup& group : profile->loadList) {
      names.insert(names.end(), group.targaFiles.begin(), group.targaFiles.end());
      names.push_back(group.sceneFile);
    }
  for (const char* name : names) {
    const std::vector<std::string> words = io::PathWords(WithSlashes(name));
    std::string folder;
    for (size_t i = 0; i + 1 < words.size(); ++i) folders.insert(folder += "/" + words[i]);
  }
  const std::string base = dataDir.empty() ? "." : dataDir;
  for (const std::string& folder : folders)
    if (!SettleInterruptedChange(base + folder, error, onWait)) return false;
  return true;
}

bool SettleAround(const std::string& file, std::string& error,
                  const std::function<void(const std::string&)>& onWait) {
  const fs::path folder = fs::path(file).parent_path();
  const std::string here = folder.empty() ? "." : folder.string();
  return SettleInterruptedChange(here, error, onWait) &&
         SettleInterruptedChange(here + "/..", error, onWait);
}

namespace {

// One file of an undo step's manifest.
struct KeptFile {
  bool created = false;  // the change made it (else it replaced one, kept as `kept`)
  std::string target, kept;
  std::string left;  // the digest of what the change left there; "" when not noted
};

bool ReadManifest(const io::Folder& step, std::string& label, std::vector<KeptFile>& files,
                  std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(step, kManifest, kMaxJournalBytes, bytes, error)) return false;
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string what, name, value;
    words >> what >> name;
    if (!Decoded(name, value)) continue;
    if (what == "label") label = value;
    if (what != "replaced" && what != "created") continue;
    KeptFile f;
    f.created = what == "created";
    f.target = value;
    if (!f.created) words >> f.kept;
    words >> f.left;
    if (f.left == "?") f.left.clear();
    files.push_back(f);
  }
  return true;
}

// The files of a step, then the step itself (and the steps' folder when it
// was the last).
void RemoveStep(const io::Folder& root, unsigned number) {
  io::Folder all, kept;
  std::string ignored;
  if (!root.OpenFolder(kUndoFolder, all, ignored)) return;
  std::vector<io::FolderEntry> entries;
  if (all.OpenFolder(std::to_string(number), kept, ignored) && kept.List(entries))
    for (const io::FolderEntry& e : entries) kept.Remove(e.name);
  all.RemoveFolder(std::to_string(number));
  all.Sync();
  root.RemoveFolder(kUndoFolder);  // when it was the last step
}

}  // namespace

std::vector<UndoStep> UndoSteps(const std::string& folder) {
  std::vector<UndoStep> steps;
  io::Folder root, all;
  std::string ignored;
  std::vector<io::FolderEntry> entries;
  if (!root.Open(folder, ignored) || !root.OpenFolder(kUndoFolder, all, ignored) ||
      !all.List(entries))
    return steps;
  for (const io::FolderEntry& e : entries) {
    UndoStep step;
    step.number = static_cast<unsigned>(std::strtoul(e.name.c_str(), nullptr, 10));
    io::Folder kept;
    std::vector<KeptFile> files;
    if (step.number == 0 || std::to_string(step.number) != e.name ||
        !all.OpenFolder(e.name, kept, ignored) || !ReadManifest(kept, step.label, files, ignored))
      continue;
    for (const KeptFile& f : files) {
      (f.created ? step.created : step.replaced).push_back(f.target);
      io::InputFile file;
      if (!f.created && kept.OpenFile(f.kept, file) == io::InputFile::Opened::kFile)
        step.bytes += file.Size();
    }
    steps.push_back(step);
  }
  std::sort(steps.begin(), steps.end(),
            [](const UndoStep& a, const UndoStep& b) { return a.number < b.number; });
  return steps;
}

bool PutBackUndoStep(const std::string& folder, unsigned number, std::string& error,
                     const PutBackOptions& options) {
  VenueTransaction change;
  if (!change.Begin(folder, error)) return false;
  const std::string step = std::string(kUndoFolder) + "/" + std::to_string(number);
  const std::string shown = folder + ": undo step " + std::to_string(number) + ": ";
  io::Folder root, kept;
  std::string label;
  std::vector<KeptFile> files;
  if (!root.Open(folder, error) || !root.OpenFolder(step, kept, error) ||
      !ReadManifest(kept, label, files, error)) {
    error = shown + error;
    return false;
  }
  // Only what the change itself left is put back over.
  std::vector<std::string> changed;
  for (const KeptFile& f : files) {
    io::Folder parent;
    std::string name;
    if (!f.left.empty() && OpenParent(root, f.target, parent, name) &&
        DigestOf(parent, name) != f.left)
      changed.push_back(f.target);
  }
  if (options.changedSince) *options.changedSince = changed;
  if (!changed.empty() && !options.evenIfChangedSince) {
    std::string names;
    for (size_t i = 0; i < changed.size(); ++i)
      names += (i == 0 ? "" : i + 1 == changed.size() ? " and " : ", ") + changed[i];
    error = shown + names + (changed.size() == 1 ? " has" : " have") +
            " changed since that change wrote " + (changed.size() == 1 ? "it" : "them") +
            "; nothing is put back";
    return false;
  }
  for (const KeptFile& f : files) {
    const std::string path = folder + "/" + f.target;
    if (f.created) {
      if (!change.Remove(path, error)) return false;
      continue;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWhole(kept, f.kept, UINT64_MAX, bytes, error)) {
      error = shown + f.target + ": " + error;
      return false;
    }
    if (!change.Write(path, bytes, error)) return false;
  }
  if (!change.Commit(error)) return false;
  RemoveStep(root, number);  // the step is spent
  return true;
}

bool DropUndoStep(const std::string& folder, unsigned number, std::string& error) {
  VenueTransaction change;
  io::Folder root;
  if (!change.Begin(folder, error) || !root.Open(folder, error)) return false;
  RemoveStep(root, number);
  return true;
}
