// io::Folder: files beneath a folder opened through its descriptor, never
// through a link that leads out of it, with openat2 and with the walk a
// kernel without it takes; folders of any path length.
#include "io/folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FolderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { io::Folder::ResolveByWalkForTests(GetParam()); }
  void TearDown() override { io::Folder::ResolveByWalkForTests(false); }
};

std::string Read(const io::Folder& folder, const std::string& relative,
                 io::InputFile::Opened& opened, std::string& problem) {
  io::InputFile file;
  opened = folder.OpenFile(relative, file);
  problem = file.Problem();
  if (opened != io::InputFile::Opened::kFile) return std::string();
  std::string text(static_cast<size_t>(file.Size()), '\0');
  text.resize(file.Read(&text[0], text.size()));
  return text;
}

// root/                      outside.txt beside root
//   a.txt, sub/b.txt
//   sub/in -> ../a.txt       a link that stays inside
//   into -> sub              a link to a folder inside
//   out -> ../outside.txt    links that lead out
//   up -> ..
//   absolute -> /etc/passwd
//   loop -> loop
TEST_P(FolderTest, OpensFilesBeneathItAndNothingOutside) {
  const TempFolder base("folder_beneath");
  const fs::path root = base / "root";
  fs::create_directories(root / "sub");
  Put(root / "a.txt", "a");
  Put(root / "sub" / "b.txt", "b");
  Put(base / "outside.txt", "outside");
  fs::create_symlink("../a.txt", root / "sub" / "in");
  fs::create_symlink("sub", root / "into");
  fs::create_symlink("../outside.txt", root / "out");
  fs::create_symlink("..", root / "up");
  fs::create_symlink("/etc/passwd", root / "absolute");
  fs::create_symlink("loop", root / "loop");
  using Opened = io::InputFile::Opened;
  const struct {
    const char* path;
    Opened opened;
    const char* text;  // the file's bytes, or the problem
  } cases[] = {
      {"a.txt", Opened::kFile, "a"},
      {"sub/b.txt", Opened::kFile, "b"},
      {"sub/../a.txt", Opened::kFile, "a"},
      {"./sub//b.txt", Opened::kFile, "b"},
      {"sub/in", Opened::kFile, "a"},
      {"into/b.txt", Opened::kFile, "b"},
      {"into/in", Opened::kFile, "a"},
      {"out", Opened::kOutside, "leads outside its folder"},
      {"up/outside.txt", Opened::kOutside, "leads outside its folder"},
      {"../outside.txt", Opened::kOutside, "leads outside its folder"},
      {"sub/../../outside.txt", Opened::kOutside, "leads outside its folder"},
      {"absolute", Opened::kOutside, "leads outside its folder"},
      {"/etc/passwd", Opened::kOutside, "leads outside its folder"},
      {"loop", Opened::kError, "cannot be read: Too many levels of symbolic links"},
      {"none", Opened::kAbsent, "no such file"},
      {"sub", Opened::kFolder, "is a folder, not a file"},
  };
  io::Folder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(root.string(), error)) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    io::InputFile::Opened opened;
    std::string problem;
    const std::string text = Read(folder, c.path, opened, problem);
    EXPECT_EQ(static_cast<int>(opened), static_cast<int>(c.opened));
    EXPECT_EQ(opened == Opened::kFile ? text : problem, c.text);
  }
  // Folders beneath open the same way; made when asked, each one named.
  io::Folder sub;
  EXPECT_TRUE(folder.OpenFolder("into", sub, error)) << error;
  EXPECT_FALSE(folder.OpenFolder("up", sub, error));
  EXPECT_EQ(error, "leads outside its folder");
  std::vector<std::string> made;
  ASSERT_TRUE(folder.OpenFolder("sub/x/y", sub, error, true, &made)) << error;
  EXPECT_EQ(made, (std::vector<std::string>{"sub/x", "sub/x/y"}));
  EXPECT_TRUE(fs::is_directory(root / "sub" / "x" / "y"));
}

INSTANTIATE_TEST_SUITE_P(Openat2AndWalk, FolderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Walk") : std::string("Openat2");
                         });

// A folder whose path is longer than the system takes at once opens one
// component at a time, and what lies in it opens relative to it.
TEST(Folder, OpensAFolderWhosePathIsLongerThanPathMax) {
  const TempFolder base("folder_long");
  const std::string word(200, 'd');
  std::string path = base.str();
  int fd = open(base.str().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::vector<int> chain{fd};
  while (path.size() <= PATH_MAX) {
    ASSERT_EQ(mkdirat(chain.back(), word.c_str(), 0700), 0);
    chain.push_back(openat(chain.back(), word.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(chain.back(), 0);
    path += "/" + word;
  }
  const int file = openat(chain.back(), "deep.txt", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "deep", 4), 4);
  close(file);

  io::Folder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(path, error)) << error;
  io::InputFile::Opened opened;
  std::string problem;
  EXPECT_EQ(Read(folder, "deep.txt", opened, problem), "deep") << problem;

  // Taken down the way it was built: the standard library's removal takes
  // whole paths, which this one is too long for.
  unlinkat(chain.back(), "deep.txt", 0);
  for (size_t i = chain.size() - 1; i > 0; --i) {
    close(chain[i]);
    unlinkat(chain[i - 1], word.c_str(), AT_REMOVEDIR);
  }
  close(chain[0]);
}

}  // namespace
