// safe_file: where a file from outside may be (inside a folder tree, links
// followed).
#include "tools/common/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_text.h"
#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;

// An empty problem text means the path is accepted. Location is judged before file type:
// /dev/stdin is reported as outside, not as something other than a regular file.
TEST(SafeFile, ConfinementFollowsLinksAndComparesWholeFolderNames) {
  const fs::path base = MakeTempDir("safe_file_confined");
  const fs::path root = base / "model";
  fs::create_directories(root / "textures");
  Put(root / "textures" / "a.png", "a");
  Put(base / "private.png", "p");
  fs::create_directories(base / "model2");  // shares the root's name as a prefix
  Put(base / "model2" / "b.png", "b");
  // The two links are opposites: leads_out.png sits inside the root but resolves outside and is
  // refused, while leads_in.png sits outside but resolves to a.png and is accepted.
  fs::create_symlink(base / "private.png", root / "leads_out.png");
  fs::create_symlink(root / "textures" / "a.png", base / "leads_in.png");
  // Opening a FIFO for reading normally blocks until a writer appears, so a check that opened this
  // one could hang the test.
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
  // The model2 path, once its dots are resolved, still begins with the root's text, so a plain
  // string prefix comparison would wrongly accept it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(safe_file::ConfinementProblem(r, c.path), c.problem);
  }
}

}  // namespace
