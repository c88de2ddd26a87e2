// The tests' scratch folder: whatever a test leaves in it, the folder goes
// when the value goes, and nothing outside it goes with it.
#include "support/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills `root` with what tests leave behind: a folder without any
// permission holding a file, a folder that can be read but not written, a
// FIFO, a link to a folder outside (whose file must stay) and a chain of
// folders deeper than a path can name at once. False when a step failed.
bool FillWithHostileTree(const fs::path& root, const fs::path& outside) {
  std::error_code ec;
  fs::create_directories(root / "closed" / "inner", ec);
  std::ofstream(root / "closed" / "inner" / "file") << "x";
  std::ofstream(root / "closed" / "file") << "x";
  if (chmod((root / "closed").c_str(), 0) != 0) return false;
  fs::create_directory(root / "read_only", ec);
  std::ofstream(root / "read_only" / "file") << "x";
  if (chmod((root / "read_only").c_str(), 0500) != 0) return false;
  if (mkfifo((root / "fifo").c_str(), 0600) != 0) return false;
  fs::create_directory_symlink(outside, root / "link", ec);
  if (ec) return false;

  const std::string word(200, 'd');
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (std::size_t length = root.string().size(); fd >= 0 && length <= PATH_MAX;
       length += word.size() + 1) {
    if (mkdirat(fd, word.c_str(), 0700) != 0) return false;
    const int next = openat(fd, word.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  const int file = openat(fd, "deep", O_WRONLY | O_CREAT, 0600);
  close(fd);
  if (file < 0) return false;
  close(file);
  return true;
}

TEST(TempFolder, IsMadeUnderTmpdirAndRemovedWithWhateverItHolds) {
  const TempFolder base("temp_folder_base");
  ASSERT_FALSE(base.path().empty());
  fs::create_directory(base / "outside");
  std::ofstream(base / "outside" / "kept") << "kept";

  const char* saved = getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  setenv("TMPDIR", base.str().c_str(), 1);
  fs::path made;
  {
    const TempFolder folder("hostile_tree");
    if (saved)
      setenv("TMPDIR", savedValue.c_str(), 1);
    else
      unsetenv("TMPDIR");
    made = folder.path();
    ASSERT_EQ(made.parent_path(), base.path());
    EXPECT_EQ(made.filename().string().rfind("vantor-hostile_tree-", 0), 0u) << made;
    ASSERT_TRUE(FillWithHostileTree(made, base / "outside"));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(made))) << made << " is still there";
  EXPECT_TRUE(fs::is_regular_file(base / "outside" / "kept")) << "the link was followed";
}

// Root opens every folder whatever its permissions say, so the folders
// closed to their owner are checked by an unprivileged user as well: a
// child that has given up root for "nobody" makes, fills and drops a
// folder of its own under a folder it may write in.
TEST(TempFolder, ItsOwnerRemovesFoldersItClosedToItself) {
  const TempFolder base("temp_folder_owner");
  ASSERT_FALSE(base.path().empty());
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(base.str().c_str(), nobody, nobody), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The folders above base may be closed to nobody (a TMPDIR that is a
    // folder of root's own): the child works from inside base, which it
    // keeps as its working folder after giving up root.
    if (chdir(base.str().c_str()) != 0) _exit(4);
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
    setenv("TMPDIR", ".", 1);
    fs::path made;
    {
      const TempFolder folder("closed_tree");
      made = folder.path();
      if (made.empty()) _exit(4);
      fs::create_directory(made / "outside");
      if (!FillWithHostileTree(made / "tree", fs::path("..") / "outside")) _exit(5);
    }
    _exit(fs::exists(fs::symlink_status(made)) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up root here";
  ASSERT_NE(WEXITSTATUS(status), 4) << "no folder made";
  ASSERT_NE(WEXITSTATUS(status), 5) << "the tree could not be made";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the folder is still there";
}

// A forked child that ends through exit() runs the destructors of static
// and heap values it is handed: the folder is its parent's, and stays.
TEST(TempFolder, AForkedChildLeavesItsParentsFolder) {
  auto* folder = new TempFolder("temp_folder_fork");
  const fs::path made = folder->path();
  ASSERT_FALSE(made.empty());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    delete folder;
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(fs::is_directory(made)) << "the child removed its parent's folder";
  delete folder;
  EXPECT_FALSE(fs::exists(made));
}

// A helper hands a folder back by moving it: the folder stays until the
// value that holds it last goes.
TEST(TempFolder, AMovedFolderStaysWithItsNewHolder) {
  fs::path made;
  {
    TempFolder first("temp_folder_move");
    made = first.path();
    {
      const TempFolder second(std::move(first));
      EXPECT_EQ(second.path(), made);
      EXPECT_EQ(second.str(), made.string());
    }
    EXPECT_FALSE(fs::exists(made));
    std::error_code ec;
    fs::create_directory(made, ec);
  }
  EXPECT_TRUE(fs::exists(made)) << "the moved-from value removed the folder";
  RemoveTree(made);
  EXPECT_FALSE(fs::exists(made));
}

}  // namespace
