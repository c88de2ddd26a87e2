// How io writes one file on Linux: the usual mode (or the one asked for),
// any name the system takes, and only over a regular file or nothing.
#include "io/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/temp_folder.h"
#include "tools/common/venue_transaction.h"
#include "writer/scene_writer.h"

namespace {

namespace fs = std::filesystem;

// What is put in place has the mode any new file gets (0666 less the umask),
// not the private mode of a temporary file, whether written alone or as
// part of a change; a mode asked for is kept.
TEST(WholeFile, CommittedFilesTakeTheUsualMode) {
  const TempFolder dir("whole_file_mode");
  const mode_t before = umask(022);
  std::string error;
  const bool alone = io::WriteWhole((dir / "a").string(), {'a'}, error);
  VenueTransaction change;
  const bool together = change.Begin(dir.str(), error) &&
                        change.Write((dir / "b").string(), {'b'}, error) && change.Commit(error);
  const bool kept = io::WriteWhole((dir / "c").string(), {'c'}, error, 0600);
  umask(before);
  ASSERT_TRUE(alone && together && kept) << error;
  for (const auto& [name, mode] :
       {std::pair<const char*, unsigned>{"a", 0644u}, {"b", 0644u}, {"c", 0600u}}) {
    struct stat st;
    ASSERT_EQ(stat((dir / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode) << name;
  }
}

// Only a regular file or nothing is written over: a FIFO, a folder or a
// link in the target's place is refused by name and stays as it was.
TEST(WholeFile, WritesOverARegularFileOnly) {
  const TempFolder dir("whole_file_kinds");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  Put(dir / "file", "old");
  fs::create_symlink("file", dir / "link");
  const std::string longName(251, 'n');
  const struct {
    std::string name;
    const char* problem;  // "" when written
  } cases[] = {
      {"file", ""},
      {"new", ""},
      {longName + ".png", ""},
      {"folder", "is a folder, not a file"},
      {"fifo", "is not a regular file"},
      {"link", "is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool written = io::WriteWhole((dir / c.name).string(), {'n'}, error);
    EXPECT_EQ(written, *c.problem == '\0') << error;
    if (written) {
      EXPECT_EQ(Text(dir / c.name), "n");
    } else {
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
  }
  // The engine's scene-file writer writes the same way.
  EXPECT_FALSE(SceneFileWriter().Save((dir / "fifo").string()));
  EXPECT_TRUE(SceneFileWriter().Save((dir / "file").string()));
  EXPECT_EQ(Text(dir / "file"), std::string(16, '\0'));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(Entries(dir.path()), 6u);
}

}  // namespace
