// Changes of several files made whole or not at all: nothing in place before
// the commit, every target checked before the first rename, the old files
// back after a failure, an interrupted change finished or undone by the next
// tool (killed at each step by the test hook), a second writer waiting for
// the first, files read in the same run never written over, and the undo
// steps a change can keep.
#include "tools/common/venue_transaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Every name under dir, files and folders, relative and sorted.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.insert(fs::relative(e.path(), dir).generic_string());
  return names;
}

// The folder of an old venue: Ice.ml and Graphics/Ice.tga.
void OldVenue(const fs::path& dir) {
  fs::create_directories(dir / "Graphics");
  Put(dir / "Ice.ml", "old ice");
  Put(dir / "Graphics" / "Ice.tga", "old image");
}

// Ice.ml is named twice: the bytes given last are the ones written.
bool WriteNewVenue(const fs::path& dir, std::string& error,
                   const TransactionOptions& options = {}) {
  VenueTransaction change;
  return change.Begin(dir.string(), error, options) &&
         change.Write((dir / "Ice.ml").string(), Bytes("draft ice"), error) &&
         change.Write((dir / "Graphics" / "Ice.tga").string(), Bytes("new image"), error) &&
         change.Write((dir / "Graphics" / "Net.tga").string(), Bytes("new net"), error) &&
         change.Write((dir / "Ice.ml").string(), Bytes("new ice"), error) && change.Commit(error);
}

void ExpectOld(const fs::path& dir) {
  EXPECT_EQ(Names(dir), (std::set<std::string>{"Graphics", "Graphics/Ice.tga", "Ice.ml"}));
  EXPECT_EQ(Text(dir / "Ice.ml"), "old ice");
  EXPECT_EQ(Text(dir / "Graphics" / "Ice.tga"), "old image");
}

void ExpectNew(const fs::path& dir) {
  EXPECT_EQ(Names(dir),
            (std::set<std::string>{"Graphics", "Graphics/Ice.tga", "Graphics/Net.tga", "Ice.ml"}));
  EXPECT_EQ(Text(dir / "Ice.ml"), "new ice");
  EXPECT_EQ(Text(dir / "Graphics" / "Ice.tga"), "new image");
  EXPECT_EQ(Text(dir / "Graphics" / "Net.tga"), "new net");
}

// Before the commit every target is as it was (on Linux the new files have
// no names at all; on Windows their temporary names, the journal and the
// lock file are there); after the change only the targets are.
TEST(VenueTransaction, PutsEveryFileInPlaceOnlyOnCommitAndLeavesNoOtherName) {
  const TempFolder dir("tx_commit");
  OldVenue(dir.path());
  std::string error;
  {
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error)) << error;
    ASSERT_TRUE(change.Write((dir / "Ice.ml").string(), Bytes("new ice"), error)) << error;
    ASSERT_TRUE(change.Write((dir / "Graphics" / "Net.tga").string(), Bytes("new net"), error));
    ASSERT_TRUE(change.Write((dir / "Graphics" / "Ice.tga").string(), Bytes(""), error));
#ifdef _WIN32
    EXPECT_EQ(Text(dir / "Ice.ml"), "old ice");
    EXPECT_EQ(Text(dir / "Graphics" / "Ice.tga"), "old image");
    EXPECT_FALSE(fs::exists(dir / "Graphics" / "Net.tga"));
#else
    ExpectOld(dir.path());
#endif
    ASSERT_TRUE(change.Commit(error)) << error;
    EXPECT_EQ(Text(dir / "Ice.ml"), "new ice");
    EXPECT_EQ(Text(dir / "Graphics" / "Net.tga"), "new net");
    EXPECT_EQ(Text(dir / "Graphics" / "Ice.tga"), "");
  }
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"Graphics", "Graphics/Ice.tga", "Graphics/Net.tga", "Ice.ml"}));
}

// A change that never commits leaves nothing, not even the folders it made.
TEST(VenueTransaction, AnAbandonedChangeLeavesNothing) {
  const TempFolder dir("tx_abandon");
  OldVenue(dir.path());
  {
    std::string error;
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error)) << error;
    ASSERT_TRUE(change.Write((dir / "New" / "Deep" / "a.ml").string(), Bytes("a"), error));
    ASSERT_TRUE(change.Write((dir / "Ice.ml").string(), Bytes("new ice"), error));
  }
  ExpectOld(dir.path());
}

// A file whose folder cannot be made (a file is in its place) is refused by
// name; nothing of the change is left when it goes.
TEST(VenueTransaction, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
  const TempFolder dir("tx_no_folder");
  Put(dir / "a", "old a");
  const std::string lost = (dir / "a" / "b").string();
  {
    std::string error;
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error)) << error;
    ASSERT_TRUE(change.Write((dir / "c").string(), Bytes("c"), error)) << error;
    EXPECT_FALSE(change.Write(lost, Bytes("b"), error));
    EXPECT_EQ(error.rfind("cannot write " + lost + ": ", 0), 0u) << error;
  }
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"a"});
  EXPECT_EQ(Text(dir / "a"), "old a");
}

// Files outside the folder being changed are refused as they are named.
TEST(VenueTransaction, RefusesAPathOutsideItsFolder) {
  const TempFolder dir("tx_outside");
  fs::create_directories(dir / "venue");
  std::string error;
  VenueTransaction change;
  ASSERT_TRUE(change.Begin((dir / "venue").string(), error)) << error;
  EXPECT_FALSE(change.Write((dir / "venue" / ".." / "a.ml").string(), Bytes("a"), error));
  EXPECT_NE(error.find("lies outside"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "a.ml"));
}

#ifndef _WIN32
// The name a target may have is any the system takes: the temporary names
// are short whatever the target's. (Windows takes no path beyond 260
// characters, whatever the name.)
TEST(VenueTransaction, WritesTargetsWithTheLongestNames) {
  const TempFolder dir("tx_long_name");
  for (size_t length : {243u, 250u, 255u}) {
    const std::string name = std::string(length - 3, 'n') + ".ml";
    std::string error;
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error)) << error;
    ASSERT_TRUE(change.Write((dir / name).string(), Bytes("x"), error)) << error;
    ASSERT_TRUE(change.Commit(error)) << length << ": " << error;
    EXPECT_EQ(Text(dir / name), "x");
  }
  EXPECT_EQ(Names(dir.path()).size(), 3u);
}
#endif

// A file read in the same run (the model, its material library, a venue
// file an exporter loaded) is never a target.
TEST(VenueTransaction, RefusesToWriteOverAFileThisRunRead) {
  const TempFolder dir("tx_input");
  OldVenue(dir.path());
  io::RecordInputs(true);
  io::InputFile read;
  ASSERT_EQ(read.Open((dir / "Graphics" / "Ice.tga").string()), io::InputFile::Opened::kFile);
  io::RecordInputs(false);
  std::string error;
  EXPECT_FALSE(WriteNewVenue(dir.path(), error));
  EXPECT_NE(error.find("Graphics/Ice.tga: is a file this run read"), std::string::npos) << error;
  ExpectOld(dir.path());
}

// What a change replaced, kept as numbered steps; putting them back undoes
// the changes one by one, to the byte, the files a change made included.
TEST(VenueTransaction, KeptUndoStepsPutEveryFileBackOneByOne) {
  const TempFolder dir("tx_undo");
  OldVenue(dir.path());
  std::string error;
  TransactionOptions first;
  first.keepAsUndoStep = "first import";
  ASSERT_TRUE(WriteNewVenue(dir.path(), error, first)) << error;
  {
    TransactionOptions second;
    second.keepAsUndoStep = "second import";
    VenueTransaction change;
    ASSERT_TRUE(change.Begin(dir.str(), error, second)) << error;
    ASSERT_TRUE(change.Write((dir / "Ice.ml").string(), Bytes("newer ice"), error));
    ASSERT_TRUE(change.Remove((dir / "Graphics" / "Net.tga").string(), error));
    ASSERT_TRUE(change.Commit(error)) << error;
  }
  const std::vector<UndoStep> steps = UndoSteps(dir.str());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].label, "first import");
  EXPECT_EQ(steps[0].created, std::vector<std::string>{"Graphics/Net.tga"});
  EXPECT_EQ(steps[1].label, "second import");
  EXPECT_EQ(steps[1].replaced, (std::vector<std::string>{"Ice.ml", "Graphics/Net.tga"}));
  ASSERT_TRUE(PutBackUndoStep(dir.str(), steps[1].number, error)) << error;
  EXPECT_EQ(Text(dir / "Ice.ml"), "new ice");
  EXPECT_EQ(Text(dir / "Graphics" / "Net.tga"), "new net");
  ASSERT_TRUE(PutBackUndoStep(dir.str(), steps[0].number, error)) << error;
  EXPECT_TRUE(UndoSteps(dir.str()).empty());
  ExpectOld(dir.path());
}

// A step puts back only over what its change left: a file changed since (by
// a change that keeps no step, as another tool's, or by hand), or one made
// where the change removed it, refuses the whole step, naming it, until the
// caller says to put it back anyway.
TEST(VenueTransaction, AnUndoStepIsNotPutBackOverAFileChangedSince) {
  const TempFolder dir("tx_undo_changed");
  OldVenue(dir.path());
  std::string error;
  TransactionOptions keep;
  keep.keepAsUndoStep = "import";
  ASSERT_TRUE(WriteNewVenue(dir.path(), error, keep)) << error;
  {
    VenueTransaction removal;
    ASSERT_TRUE(removal.Begin(dir.str(), error, keep)) << error;
    ASSERT_TRUE(removal.Remove((dir / "Graphics" / "Net.tga").string(), error));
    ASSERT_TRUE(removal.Commit(error)) << error;
  }
  const std::vector<UndoStep> steps = UndoSteps(dir.str());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].bytes, 16u) << "\"old ice\" and \"old image\"";
  Put(dir / "Graphics" / "Net.tga", "hand net");
  Put(dir / "Ice.ml", "new ice");  // the same bytes again: unchanged
  std::vector<std::string> changed;
  PutBackOptions careful;
  careful.changedSince = &changed;
  const struct {
    unsigned step;
    const char* changedFile;
    const char* changedBytes;
  } cases[] = {{steps[1].number, "Graphics/Net.tga", "hand net"},
               {steps[0].number, "Graphics/Ice.tga", "other image"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changedFile);
    if (c.step == steps[0].number) {
      VenueTransaction other;
      ASSERT_TRUE(other.Begin(dir.str(), error)) << error;
      ASSERT_TRUE(other.Write((dir / c.changedFile).string(), Bytes(c.changedBytes), error));
      ASSERT_TRUE(other.Commit(error)) << error;
    }
    EXPECT_FALSE(PutBackUndoStep(dir.str(), c.step, error, careful));
    EXPECT_NE(error.find(std::string(c.changedFile) +
                         " has changed since that change wrote it; nothing is put back"),
              std::string::npos)
        << error;
    EXPECT_EQ(changed, std::vector<std::string>{c.changedFile});
    EXPECT_EQ(Text(dir / c.changedFile), c.changedBytes);
    EXPECT_EQ(Text(dir / "Ice.ml"), "new ice");
    PutBackOptions anyway;
    anyway.evenIfChangedSince = true;
    ASSERT_TRUE(PutBackUndoStep(dir.str(), c.step, error, anyway)) << error;
  }
  ExpectOld(dir.path());
}

// A step let go takes its kept files with it, and the steps' folder when it
// was the last.
TEST(VenueTransaction, ADroppedUndoStepLeavesNothing) {
  const TempFolder dir("tx_undo_drop");
  OldVenue(dir.path());
  std::string error;
  TransactionOptions keep;
  keep.keepAsUndoStep = "import";
  ASSERT_TRUE(WriteNewVenue(dir.path(), error, keep)) << error;
  ASSERT_EQ(UndoSteps(dir.str()).size(), 1u);
  ASSERT_TRUE(DropUndoStep(dir.str(), UndoSteps(dir.str())[0].number, error)) << error;
  EXPECT_TRUE(UndoSteps(dir.str()).empty());
  ExpectNew(dir.path());
}

#ifndef _WIN32

// A folder, a link, a FIFO or a device where a later target of the change
// should be refuses the whole change before anything is renamed.
TEST(VenueTransaction, ATargetThatIsNoRegularFileRefusesTheChangeAndKeepsEveryOldFile) {
  const struct {
    const char* what;
    void (*make)(const fs::path& where);
    const char* message;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, ": is a folder, not a file"},
      {"link", [](const fs::path& p) { fs::create_symlink("Ice.tga", p); }, ": is a link"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       ": is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder dir("tx_not_file");
    OldVenue(dir.path());
    c.make(dir / "Graphics" / "Net.tga");
    std::set<std::string> before = Names(dir.path());
    std::string error;
    EXPECT_FALSE(WriteNewVenue(dir.path(), error));
    EXPECT_NE(error.find("Graphics/Net.tga" + std::string(c.message)), std::string::npos) << error;
    EXPECT_EQ(Names(dir.path()), before);
    EXPECT_EQ(Text(dir / "Ice.ml"), "old ice");
    EXPECT_EQ(Text(dir / "Graphics" / "Ice.tga"), "old image");
  }
}

// Killed after its files were written but before the commit, a tool leaves
// nothing: the temporary files have no names yet (O_TMPFILE).
TEST(VenueTransaction, AToolKilledBeforeItsCommitLeavesNoFileBehind) {
  const TempFolder dir("tx_killed_early");
  Put(dir / "venue.ml", "old venue");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VenueTransaction change;
    std::string error;
    if (!change.Begin(dir.str(), error) ||
        !change.Write((dir / "venue.ml").string(), std::vector<uint8_t>(1 << 20, 'v'), error) ||
        !change.Write((dir / "image.tga").string(), std::vector<uint8_t>(1000, 'i'), error))
      _exit(2);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(Text(dir / "venue.ml"), "old venue");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"venue.ml"});
}

// A file-size limit (as a full disk) stops the second file: the first was
// complete but is not put in place, the second's old bytes stay, and no
// temporary file is left. In a child, which takes the limit.
TEST(VenueTransaction, AFailedWriteLeavesEveryOldFile) {
  const TempFolder dir("tx_full");
  Put(dir / "small", "old small");
  Put(dir / "large", "old large");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int result = 0;
    {
      VenueTransaction change;
      std::string error;
      if (!change.Begin(dir.str(), error) ||
          !change.Write((dir / "small").string(), std::vector<uint8_t>(100, 's'), error))
        result = 2;
      else if (change.Write((dir / "large").string(), std::vector<uint8_t>(10000, 'l'), error))
        result = 3;
      else if (error != "cannot write " + (dir / "large").string() + ": File too large")
        result = 4;
    }  // the change, never committed, removes its temporary files
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Text(dir / "small"), "old small");
  EXPECT_EQ(Text(dir / "large"), "old large");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"large", "small"}));
}

// Runs WriteNewVenue in a child stopped by the test hook at `step`, then
// kills it there. False when the child never reached the step.
bool KillWhileWriting(const fs::path& dir, const char* step) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("VANTOR_TEST_STOP", step, 1);
    std::string error;
    _exit(WriteNewVenue(dir, error) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  const bool stopped = WIFSTOPPED(status);
  kill(child, SIGKILL);
  if (stopped) waitpid(child, &status, 0);
  return stopped;
}

// Killed at each step of its commit, a change leaves the old files whole
// until its last rename and the new ones whole after it; the next tool that
// looks at the folder settles it, and no other name is left.
TEST(VenueTransaction, AKillAtAnyStepLeavesTheOldFilesOrTheNewOnesWhole) {
  const struct {
    const char* step;
    bool newAfter;
  } cases[] = {
      {"commit:1", false}, {"rename:1", false}, {"rename:2", false},
      {"rename:3", false}, {"done:1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const TempFolder dir("tx_killed");
    OldVenue(dir.path());
    ASSERT_TRUE(KillWhileWriting(dir.path(), c.step));
    std::string error;
    ASSERT_TRUE(SettleInterruptedChange(dir.str(), error)) << error;
    if (c.newAfter)
      ExpectNew(dir.path());
    else
      ExpectOld(dir.path());
  }
  // The first build of a venue: undone, nothing is left, not even a folder.
  const TempFolder empty("tx_killed_first");
  ASSERT_TRUE(KillWhileWriting(empty.path(), "rename:2"));
  std::string error;
  VenueTransaction next;
  ASSERT_TRUE(next.Begin(empty.str(), error)) << error;
  EXPECT_TRUE(Names(empty.path()).empty());
}

// A second writer waits while the first holds the folder, and writes after
// it; told to wait no time at all, it refuses naming the folder.
TEST(VenueTransaction, ASecondWriterWaitsForTheFirst) {
  const TempFolder dir("tx_two");
  OldVenue(dir.path());
  const pid_t first = fork();
  if (first == 0) {
    setenv("VANTOR_TEST_STOP", "commit:1", 1);
    std::string error;
    _exit(WriteNewVenue(dir.path(), error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));

  setenv("VANTOR_LOCK_WAIT", "0", 1);
  std::string error;
  VenueTransaction refused;
  EXPECT_FALSE(refused.Begin(dir.str(), error));
  unsetenv("VANTOR_LOCK_WAIT");
  EXPECT_NE(error.find(dir.str() + " is being changed by another tool"), std::string::npos)
      << error;

  int told[2];
  ASSERT_EQ(pipe(told), 0);
  const pid_t second = fork();
  if (second == 0) {
    close(told[0]);
    TransactionOptions options;
    options.onWait = [&](const std::string&) { (void)!write(told[1], "w", 1); };
    VenueTransaction change;
    std::string e;
    _exit(change.Begin(dir.str(), e, options) &&
                  change.Write((dir / "Ice.ml").string(), Bytes("second ice"), e) &&
                  change.Commit(e)
              ? 0
              : 1);
  }
  close(told[1]);
  char byte = 0;
  ASSERT_EQ(read(told[0], &byte, 1), 1) << "the second writer did not wait";
  close(told[0]);
  kill(first, SIGCONT);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Text(dir / "Ice.ml"), "second ice");
  EXPECT_EQ(Text(dir / "Graphics" / "Net.tga"), "new net");
  EXPECT_EQ(Names(dir.path()).size(), 4u);
}

#endif

}  // namespace
