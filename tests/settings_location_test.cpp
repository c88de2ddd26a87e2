// Where the "Use Mouse" setting lives, by the XDG base-directory rules:
// $XDG_CONFIG_HOME/Vantor/Arcade.conf when that variable holds an absolute
// path; when it is unset, empty or relative (relative paths are invalid and
// ignored), $HOME/.config/Vantor/Arcade.conf; with no home either, nowhere.
// Each row is checked as the name the platform gives and as the one file
// LoadSettings writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/platform.h"
#include "app/settings.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class SettingsLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder_.path();
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = getenv(name);
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    before = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(before);
    const char* names[] = {"XDG_CONFIG_HOME", "HOME"};
    for (int i = 0; i < 2; ++i) Set(names[i], saved[i]);
    g_useMouse = 1;
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Every regular file under root.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out.push_back(e.path().lexically_normal());
    return out;
  }

  const TempFolder folder_{"settings_location"};
  fs::path root, before;
  std::vector<std::optional<std::string>> saved;
};

TEST_F(SettingsLocation, FollowsTheXdgBaseDirectoryRules) {
  const std::string home = (root / "home").string(), xdg = (root / "xdg").string();
  const std::string inHome = home + "/.config/Vantor/Arcade.conf";
  const struct {
    std::optional<std::string> xdgConfigHome, home;
    std::string expected;  // "" for no location
  } rows[] = {
      {std::nullopt, home, inHome},
      {"", home, inHome},
      {"relative/config", home, inHome},  // relative: ignored
      {"./config", home, inHome},
      {"~/config", home, inHome},  // no tilde expansion: relative too
      {"config", home, inHome},
      {xdg, home, xdg + "/Vantor/Arcade.conf"},
      {xdg + "/", home, xdg + "/Vantor/Arcade.conf"},
      {xdg, std::nullopt, xdg + "/Vantor/Arcade.conf"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
      {"relative", std::nullopt, ""},
  };
  for (const auto& row : rows) {
    const std::string label = "XDG_CONFIG_HOME=" + row.xdgConfigHome.value_or("(unset)") +
                              " HOME=" + row.home.value_or("(unset)");
    fs::remove_all(root);
    fs::create_directories(root / "work");
    fs::current_path(root / "work");  // where a relative path would land
    Set("XDG_CONFIG_HOME", row.xdgConfigHome);
    Set("HOME", row.home);
    const std::string path = platform::SettingsFilePath(kSettingsKey);
    if (row.expected.empty()) {
      EXPECT_EQ(path, "") << label;
    } else {
      EXPECT_EQ(fs::path(path).lexically_normal(), fs::path(row.expected).lexically_normal())
          << label;
    }
    // Only where the test can clean up after it.
    if (!path.empty() && path.compare(0, root.string().size(), root.string()) != 0) continue;
    LoadSettings();
    const std::vector<fs::path> files = Files();
    if (row.expected.empty()) {
      EXPECT_TRUE(files.empty()) << label << ": wrote " << files.front();
    } else {
      ASSERT_EQ(files.size(), 1u) << label;
      EXPECT_EQ(files[0], fs::path(row.expected).lexically_normal()) << label;
    }
    EXPECT_EQ(g_useMouse, 1) << label;
  }
}

}  // namespace
