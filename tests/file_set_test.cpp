// Files written whole, on Linux and on Windows alike: nothing is in place
// before the set is committed, then every file is, over its old bytes (on
// Windows too, where a plain rename refuses an existing target).
#include <gtest/gtest.h>

#include <filesystem>

#include "io/whole_file.h"
#include "support/file_text.h"
#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSet, PutsEveryFileInPlaceOnlyOnCommit) {
  const fs::path dir = MakeTempDir("safe_file_set");
  Put(dir / "a", "old a");
  Put(dir / "b", "old b");
  fs::create_directory(dir / "sub");
  std::string error;
  {
    io::FileSet set;
    ASSERT_TRUE(set.Add((dir / "a").string(), {'n', 'e', 'w'}, error)) << error;
    ASSERT_TRUE(set.Add((dir / "sub" / "c").string(), {'c'}, error)) << error;
    EXPECT_EQ(Text(dir / "a"), "old a");
    EXPECT_FALSE(fs::exists(dir / "sub" / "c"));
    // Destroyed without a commit: the temporary files go, the old ones stay.
  }
  EXPECT_EQ(Text(dir / "a"), "old a");
  EXPECT_EQ(Entries(dir / "sub"), 0u);
  EXPECT_EQ(Entries(dir), 3u);  // a, b, sub
  io::FileSet set;
  ASSERT_TRUE(set.Add((dir / "a").string(), {'n', 'e', 'w'}, error)) << error;
  ASSERT_TRUE(set.Add((dir / "b").string(), {}, error)) << error;
  ASSERT_TRUE(set.Commit(error)) << error;
  EXPECT_EQ(Text(dir / "a"), "new");
  EXPECT_EQ(Text(dir / "b"), "");
  EXPECT_EQ(Entries(dir), 3u);
}

// A file whose folder is missing is refused by name; the set's other files
// stay out of place, and nothing is left when it goes.
TEST(FileSet, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
  const fs::path dir = MakeTempDir("file_set_missing");
  Put(dir / "a", "old a");
  const std::string lost = (dir / "none" / "b").string();
  {
    io::FileSet set;
    std::string error;
    ASSERT_TRUE(set.Add((dir / "a").string(), {'n'}, error)) << error;
    EXPECT_FALSE(set.Add(lost, {'b'}, error));
    EXPECT_EQ(error.rfind("cannot write " + lost + ": ", 0), 0u) << error;
  }
  EXPECT_EQ(Text(dir / "a"), "old a");
  EXPECT_EQ(Entries(dir), 1u);
}

}  // namespace
