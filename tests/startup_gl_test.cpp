// Start-up failures: each object the entry creates comes from the allocator,
// so making each allocation fail in turn walks every error box. The entry
// then returns 0 at once and leaves what it created (cleaned up here).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/app_window.h"
#include "app/sound_device.h"
#include "core/allocation.h"
#include "render/frustum.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "support/temp_folder.h"
#include "venues/venue.h"
#include "venues/venue_profile.h"

namespace fs = std::filesystem;

namespace {

// Runs RunProgram with standard error going to a file; returns what it wrote.
std::string RunCapturingStderr(int* exitCode) {
  const TempFolder folder("startup_stderr");
  const fs::path file = folder / "stderr.txt";
  std::fflush(stderr);
  const int saved = dup(2);
  std::FILE* f = std::fopen(file.c_str(), "w");
  dup2(fileno(f), 2);
  *exitCode = RunProgram(HockeyProfile());
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(f);
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of standard error that name an error box ("Error: <text>").
std::vector<std::string> BoxLines(const std::string& err) {
  std::vector<std::string> boxes;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Error: ", 0) == 0) boxes.push_back(line.substr(7));
  return boxes;
}

TEST(StartUp, EachFailedAllocationShowsItsBoxAndExits0) {
  // No display for the box: it fails at once and the entry goes on.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const TempFolder folder("startup");
  const fs::path& config = folder.path();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  const struct {
    const char* failing;
    const char* box;
  } cases[] = {
      {"window object", "Unable to create Window"},
      {"GL device", "Initialize failed"},
      {"scene", "Initialize failed"},
      {"frustum", "Initialize failed"},
      {"sound device", "Initialize failed"},
      {"venue", "Initialize failed"},
  };
  long n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    allocation::FailAt(++n, false);
    int exitCode = -1;
    const std::string err = RunCapturingStderr(&exitCode);
    allocation::Disarm();
    EXPECT_EQ(exitCode, 0);
    // The whole text: "Window Initialize failed" contains "Initialize failed".
    EXPECT_EQ(BoxLines(err), std::vector<std::string>{c.box}) << err;
    // Everything up to the failing step exists; nothing after it.
    EXPECT_EQ(g_window != nullptr, n > 1);
    EXPECT_EQ(g_glDevice != nullptr, n > 2);
    EXPECT_EQ(g_scene != nullptr, n > 3);
    EXPECT_EQ(g_scene && g_scene->frustum, n > 4);
    EXPECT_EQ(g_soundDevice != nullptr, n > 5);
    EXPECT_EQ(g_venue.Get(), nullptr);
    EXPECT_EQ(g_pacingThread, nullptr) << "no pacing before the objects exist";

    ShutdownApp();
    AppWindow* window = g_window;
    g_window = nullptr;
    DeleteObject(window);
  }
  EXPECT_TRUE(fs::exists(config / "Vantor" / "Arcade.conf"));
}

}  // namespace
