// How io writes on Linux: whole, with the usual mode, the old bytes kept
// when a write fails, and nothing left by a program killed before its commit.
#include "io/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/file_text.h"
#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;

// Killed after its file was written but before the set was committed, a
// tool leaves nothing: the temporary file has no name yet (O_TMPFILE).
TEST(WholeFile, AToolKilledBeforeItsCommitLeavesNoFileBehind) {
  const fs::path dir = MakeTempDir("whole_file_killed");
  Put(dir / "venue.ml", "old venue");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    io::FileSet set;
    std::string error;
    if (!set.Add((dir / "venue.ml").string(), std::vector<uint8_t>(1 << 20, 'v'), error) ||
        !set.Add((dir / "image.tga").string(), std::vector<uint8_t>(1000, 'i'), error))
      _exit(2);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(Text(dir / "venue.ml"), "old venue");
  EXPECT_EQ(Entries(dir), 1u);
}

// What is put in place has the mode any new file gets (0666 less the umask),
// not the private mode of a temporary file.
TEST(WholeFile, CommittedFilesTakeTheUsualMode) {
  const fs::path dir = MakeTempDir("whole_file_mode");
  const mode_t before = umask(022);
  std::string error;
  const bool written = io::WriteWhole((dir / "a").string(), {'a'}, error);
  umask(before);
  ASSERT_TRUE(written) << error;
  struct stat st;
  ASSERT_EQ(stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A file-size limit (as a full disk) stops the second file: the first was
// complete but is not put in place, the second's old bytes stay, and no
// temporary file is left. In a child, which takes the limit.
TEST(WholeFile, AFailedWriteLeavesEveryOldFile) {
  const fs::path dir = MakeTempDir("whole_file_full");
  Put(dir / "small", "old small");
  Put(dir / "large", "old large");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int result = 0;
    {
      io::FileSet set;
      std::string error;
      if (!set.Add((dir / "small").string(), std::vector<uint8_t>(100, 's'), error))
        result = 2;
      else if (set.Add((dir / "large").string(), std::vector<uint8_t>(10000, 'l'), error))
        result = 3;
      else if (error != "cannot write " + (dir / "large").string() + ": File too large")
        result = 4;
    }  // the set, never committed, removes its temporary files
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Text(dir / "small"), "old small");
  EXPECT_EQ(Text(dir / "large"), "old large");
  EXPECT_EQ(Entries(dir), 2u);
}

}  // namespace
