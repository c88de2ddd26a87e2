// The "Use Mouse" setting in $XDG_CONFIG_HOME/Vantor/Arcade.conf: read at
// start-up, written only when missing or of the wrong type.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder_.path();
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    file = root / "Vantor" / "Arcade.conf";
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    g_useMouse = 1;
  }
  void Store(const char* text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<no file>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Stored() const { return ReadText(file); }
  const TempFolder folder_{"settings"};
  fs::path root, file;
};

TEST_F(Settings, LoadSettingsReadsOrRepairsTheValue) {
  const struct {
    const char* name;
    const char* before;  // null: no file
    int32_t inMemory;
    int32_t after;
    const char* stored;
  } cases[] = {
      {"first run creates 1", nullptr, 1, 1, "Use Mouse=1\n"},
      {"stored 0 hides the cursor", "Use Mouse=0\n", 1, 0, "Use Mouse=0\n"},
      {"stored 1", "Use Mouse=1\n", 0, 1, "Use Mouse=1\n"},
      {"largest 32-bit value", "Use Mouse=4294967295\n", 1, -1, "Use Mouse=4294967295\n"},
      {"text is the wrong type", "Use Mouse=yes\n", 0, 0, "Use Mouse=0\n"},
      {"beyond 32 bits", "Use Mouse=4294967296\n", 1, 1, "Use Mouse=1\n"},
      {"negative", "Use Mouse=-1\n", 1, 1, "Use Mouse=1\n"},
      {"empty value", "Use Mouse=\n", 1, 1, "Use Mouse=1\n"},
      {"value missing, other lines kept", "Other=7\n", 1, 1, "Other=7\nUse Mouse=1\n"},
      {"wrong type replaced in place", "A=1\nUse Mouse=x\nB=2\n", 1, 1, "A=1\nUse Mouse=1\nB=2\n"},
      // Blanks around the '=' and the value are part of the line, not of the value.
      {"spaces around =", "Use Mouse = 0\n", 1, 0, "Use Mouse = 0\n"},
      {"blanks around the value", "Use Mouse=\t 0  \n", 1, 0, "Use Mouse=\t 0  \n"},
      {"blanks around the line", "  Use Mouse\t=\t7\t\r\n", 1, 7, "  Use Mouse\t=\t7\t\r\n"},
      {"spaces, then the wrong type", "Use Mouse = yes\n", 0, 0, "Use Mouse=0\n"},
      {"spaces inside the number", "Use Mouse = 1 0\n", 1, 1, "Use Mouse=1\n"},
      {"no = is not the value", "Use Mouse 0\n", 1, 1, "Use Mouse 0\nUse Mouse=1\n"},
      {"another name is not the value", "Use Mouse2=0\n", 1, 1, "Use Mouse2=0\nUse Mouse=1\n"},
      {"last line ended by CR alone", "Use Mouse=0\r", 1, 0, "Use Mouse=0\r"},
      // Writing the value changes its own line only; the others stay byte for byte.
      {"other lines kept as they were",
       "# mine\r\n Other = 7 \r\nUse Mouse=x\r\n\tindented\n\nlast", 1, 1,
       "# mine\r\n Other = 7 \r\nUse Mouse=1\r\n\tindented\n\nlast"},
      {"appended after a last line without its end", "Other = 7", 1, 1, "Other = 7\nUse Mouse=1\n"},
      {"appended with the file's CR LF", "A=1\r\nB=2", 1, 1, "A=1\r\nB=2\r\nUse Mouse=1\r\n"},
      {"a later duplicate is another line", "Use Mouse=x\nUse Mouse = 0\n", 1, 1,
       "Use Mouse=1\nUse Mouse = 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "Vantor");
    if (c.before) Store(c.before);
    g_useMouse = c.inMemory;
    LoadSettings();
    EXPECT_EQ(g_useMouse, c.after);
    EXPECT_EQ(Stored(), c.stored);
  }
}

// A settings file that is there but cannot be read is never written over:
// the value in memory stays and the file keeps everything it held.
TEST_F(Settings, UnreadableFileIsLeftAsItIs) {
  // A folder in the file's place.
  fs::create_directories(file / "inside");
  std::ofstream(file / "inside" / "kept") << "x";
  g_useMouse = 0;
  LoadSettings();
  EXPECT_EQ(g_useMouse, 0);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(ReadText(file / "inside" / "kept"), "x");
  fs::remove_all(file);

  // An I/O error: the kernel answers every read of its own memory file at
  // offset 0 with EIO. The link must stay a link to it.
  fs::create_symlink("/proc/self/mem", file);
  g_useMouse = 0;
  LoadSettings();
  EXPECT_EQ(g_useMouse, 0);
  ASSERT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(fs::read_symlink(file), "/proc/self/mem");
  fs::remove(file);
  EXPECT_FALSE(fs::exists(file.string() + ".new"));
}

// A value that is repaired is written into the file the user keeps: a
// settings file that is a link (to a file kept with other settings) stays a
// link and the file it leads to gets the value, and the file keeps its
// permissions.
TEST_F(Settings, RepairedValueKeepsTheLinkAndThePermissions) {
  fs::create_directories(file.parent_path());
  const fs::path kept = root / "dotfiles" / "arcade.conf";
  fs::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "Other=5\nUse Mouse=yes\n";
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(kept, file);
  g_useMouse = 0;
  LoadSettings();
  ASSERT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(fs::read_symlink(file), kept);
  EXPECT_EQ(ReadText(kept), "Other=5\nUse Mouse=0\n");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(file.string() + ".new"));
  EXPECT_FALSE(fs::exists(kept.string() + ".new"));
}

// No read permission. Root reads any file, so as root the program runs in a
// child process that has given up root for the unprivileged user "nobody".
TEST_F(Settings, FileWithoutReadPermissionIsLeftAsItIs) {
  const std::string stored = "Other=5\nUse Mouse=0\n";
  Store(stored.c_str());
  fs::permissions(file, fs::perms::none);
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    for (const fs::path& p : {root, root / "Vantor", file})
      ASSERT_EQ(chown(p.c_str(), nobody, nobody), 0) << p;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
    if (std::ifstream(file).is_open()) _exit(4);  // still readable: no test
    g_useMouse = 1;
    LoadSettings();
    _exit(g_useMouse == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up root here";
  ASSERT_NE(WEXITSTATUS(status), 4) << "the file stays readable without permission";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the value in memory changed";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Stored(), stored);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Settings, UnwritableFolderLeavesTheValueSilently) {
  // A settings folder under a plain file can never be created (root or not).
  const fs::path blocker = root / "blocker";
  std::ofstream(blocker) << "x";
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  for (int32_t value : {0, 1}) {
    g_useMouse = value;
    LoadSettings();
    EXPECT_EQ(g_useMouse, value);
  }
  EXPECT_FALSE(fs::exists(blocker / "Vantor"));
}

TEST_F(Settings, WithoutXdgConfigHomeUsesDotConfigInHome) {
  const char* oldHome = getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", root.c_str(), 1);
  LoadSettings();
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  EXPECT_TRUE(fs::exists(root / ".config" / "Vantor" / "Arcade.conf"));
}

// What is in the file's place and is not a settings file of a few lines:
// never read into memory, never waited on, never written over.
TEST_F(Settings, FifoDeviceAndOversizeFilesAreUnreadableAndKept) {
  const std::string big = "Use Mouse=0\n" + std::string(8192, '\n');  // past the few KB
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      // Opened without O_NONBLOCK, a FIFO with no writer holds open() for ever.
      {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"oversize", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << big; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(file.parent_path());
    c.make(file);
    const fs::file_status before = fs::symlink_status(file);
    // In a child stopped after a few seconds, so a start-up that blocks fails.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(5);
      g_useMouse = 7;
      LoadSettings();
      _exit(g_useMouse == 7 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "blocked or stopped" : "the value in memory changed");
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    if (fs::is_regular_file(fs::symlink_status(file))) {
      EXPECT_EQ(Stored(), big);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);
    fs::remove(file);
  }
}

// Programs started together each repair the bad value; each writes a
// temporary file of its own, so whichever rename lands last, the file holds
// every other line. Eight at once, repeated.
TEST_F(Settings, ProgramsStartedTogetherKeepTheOtherLines) {
  const std::string others = "# kept by hand\nVolume=7\nName=left\n";
  for (int round = 0; round < 25; ++round) {
    Store((others + "Use Mouse=yes\n").c_str());
    // Every child waits for the pipe to close, so all eight start at once.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(start[1]);
        char byte;
        while (read(start[0], &byte, 1) > 0) {
        }
        g_useMouse = 1;
        LoadSettings();
        _exit(0);
      }
      children.push_back(child);
    }
    // And one that reads the file all the while: every version of it that
    // a program could read holds the other lines.
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const pid_t watcher = fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
      close(stop[1]);
      close(start[1]);
      for (;;) {
        pollfd p = {stop[0], POLLIN, 0};
        const bool done = poll(&p, 1, 0) > 0;
        if (Stored().compare(0, others.size(), others) != 0) _exit(1);
        if (done) _exit(0);
      }
    }
    close(stop[0]);
    close(start[0]);
    close(start[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    close(stop[1]);
    int watched = 0;
    ASSERT_EQ(waitpid(watcher, &watched, 0), watcher);
    ASSERT_TRUE(WIFEXITED(watched) && WEXITSTATUS(watched) == 0)
        << "a program could have read the file without its other lines, round " << round;
    ASSERT_EQ(Stored(), others + "Use Mouse=1\n") << "round " << round;
    ASSERT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1)
        << "a temporary file was left, round " << round;
  }
}

// A program killed while it writes the file leaves nothing behind. The test
// hook stops it where the new file is complete but not yet in place; killed
// there, it leaves the folder as it was: empty on a first run, the old file
// alone (with its bytes) when it repairs a value.
TEST_F(Settings, AProgramKilledWhileItWritesLeavesNothingBehind) {
  for (const char* before : {static_cast<const char*>(nullptr), "Use Mouse=no\n"}) {
    SCOPED_TRACE(before ? "repair" : "first run");
    fs::remove_all(root / "Vantor");
    if (before) Store(before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("VANTOR_TEST_STOP", "commit:1", 1);
      LoadSettings();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    const bool stopped = WIFSTOPPED(status);
    kill(child, SIGKILL);
    if (stopped) waitpid(child, &status, 0);
    ASSERT_TRUE(stopped) << "the program did not stop at its commit";
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), before ? 1 : 0);
    if (before) {
      EXPECT_EQ(Stored(), before);
    }
  }
}

// A first run's file takes its own name at once: there is no rename at
// which a kill could leave a temporary name behind.
TEST_F(Settings, AFirstRunNamesNoTemporaryFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("VANTOR_TEST_STOP", "rename:1", 1);
    LoadSettings();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the first run's file was renamed into place";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Stored(), "Use Mouse=1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);
}

}  // namespace
