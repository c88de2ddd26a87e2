// safe_file: what is read (a regular file of a bounded size, opened without
// blocking), where it may be (inside a folder tree, links followed), and how
// files are written (whole, or the old bytes kept).
#include "tools/common/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "support/file_text.h"
#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;

TEST(SafeFile, ReadsOnlyRegularFilesWithinTheBound) {
  const fs::path dir = MakeTempDir("safe_file_read");
  Put(dir / "ten", "0123456789");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("loop", dir / "loop");
  fs::create_symlink("ten", dir / "link");
  const struct {
    std::string path;
    uint64_t bound;
    const char* error;  // "" when read
  } cases[] = {
      {(dir / "ten").string(), 10, ""},
      {(dir / "link").string(), 10, ""},
      {(dir / "ten").string(), 9, "is larger than 9 bytes"},
      {(dir / "folder").string(), 100, "is a folder, not a file"},
      // Opened without O_NONBLOCK, a FIFO with no writer never returns.
      {(dir / "fifo").string(), 100, "is not a regular file"},
      {"/dev/zero", 100, "is not a regular file"},
      {(dir / "loop").string(), 100, "cannot be read: Too many levels of symbolic links"},
      {(dir / "none").string(), 100, "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_EQ(safe_file::ReadRegular(c.path, c.bound, bytes, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
    if (*c.error == '\0') {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    }
  }
}

TEST(SafeFile, ConfinementFollowsLinksAndComparesWholeFolderNames) {
  const fs::path base = MakeTempDir("safe_file_confined");
  const fs::path root = base / "model";
  fs::create_directories(root / "textures");
  Put(root / "textures" / "a.png", "a");
  Put(base / "private.png", "p");
  fs::create_directories(base / "model2");  // shares the root's name as a prefix
  Put(base / "model2" / "b.png", "b");
  fs::create_symlink(base / "private.png", root / "leads_out.png");
  fs::create_symlink(root / "textures" / "a.png", base / "leads_in.png");
  ASSERT_EQ(mkfifo((root / "fifo.png").c_str(), 0600), 0);
  const std::string r = root.string();
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {r + "/textures/a.png", ""},
      {r + "/textures/../textures/a.png", ""},
      {r + "/../private.png", "is outside the model's folder"},
      {r + "/../model2/b.png", "is outside the model's folder"},
      {(base / "private.png").string(), "is outside the model's folder"},
      {"/etc/passwd", "is outside the model's folder"},
      {"/dev/stdin", "is outside the model's folder"},
      {r + "/leads_out.png", "is outside the model's folder"},
      {(base / "leads_in.png").string(), ""},
      {r + "/textures", "is a folder, not a file"},
      {r + "/.", "is a folder, not a file"},
      {r + "/fifo.png", "is not a regular file"},
      {r + "/none.png", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(safe_file::ConfinementProblem(r, c.path), c.problem);
  }
}

// Killed after its file was written but before the set was committed, a
// tool leaves nothing: the temporary file has no name yet (O_TMPFILE).
TEST(SafeFile, AToolKilledBeforeItsCommitLeavesNoFileBehind) {
  const fs::path dir = MakeTempDir("safe_file_killed");
  Put(dir / "venue.ml", "old venue");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    safe_file::FileSet set;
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
TEST(SafeFile, CommittedFilesTakeTheUsualMode) {
  const fs::path dir = MakeTempDir("safe_file_mode");
  const mode_t before = umask(022);
  std::string error;
  const bool written = safe_file::WriteWhole((dir / "a").string(), {'a'}, error);
  umask(before);
  ASSERT_TRUE(written) << error;
  struct stat st;
  ASSERT_EQ(stat((dir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A file-size limit (as a full disk) stops the second file: the first was
// complete but is not put in place, the second's old bytes stay, and no
// temporary file is left. In a child, which takes the limit.
TEST(SafeFile, AFailedWriteLeavesEveryOldFile) {
  const fs::path dir = MakeTempDir("safe_file_full");
  Put(dir / "small", "old small");
  Put(dir / "large", "old large");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int result = 0;
    {
      safe_file::FileSet set;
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
