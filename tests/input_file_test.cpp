// What io reads: a regular file of a bounded size, opened without blocking
// and checked on the open descriptor.
#include "io/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(InputFile, ReadsOnlyRegularFilesWithinTheBound) {
  const TempFolder dir("input_file_read");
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
    EXPECT_EQ(io::ReadRegular(c.path, c.bound, bytes, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
    if (*c.error == '\0') {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    }
  }
}

}  // namespace
