// The "Use Mouse" setting in $XDG_CONFIG_HOME/Vantor/Arcade.conf: read at
// start-up, written only when missing or of the wrong type.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantor-settings-XXXXXX";
    root = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    file = root / "Vantor" / "Arcade.conf";
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    g_useMouse = 1;
    fs::remove_all(root);
  }
  void Store(const char* text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string Stored() const {
    std::ifstream in(file);
    if (!in) return "<no file>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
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

}  // namespace
