// The drivers a GL context without a display starts on: SDL's offscreen
// video and dummy sound drivers and Mesa's software rasteriser, either in
// place of what the environment names or only where it names nothing.
#include "tools/common/headless_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "(unset)";
}

TEST(HeadlessGL, OffscreenDriversReplaceOrKeepWhatTheEnvironmentNames) {
  const struct {
    const char* video;  // nullptr: unset
    const char* audio;
    const char* software;
    headless_gl::Drivers drivers;
    const char* wantVideo;
    const char* wantAudio;
    const char* wantSoftware;
  } cases[] = {
      {"x11", "alsa", "0", headless_gl::Drivers::kKeepChosen, "x11", "alsa", "0"},
      {"x11", "alsa", "0", headless_gl::Drivers::kOffscreen, "offscreen", "dummy", "0"},
      {nullptr, nullptr, nullptr, headless_gl::Drivers::kKeepChosen, "offscreen", "dummy", "1"},
      {nullptr, nullptr, nullptr, headless_gl::Drivers::kOffscreen, "offscreen", "dummy", "1"},
  };
  const std::string saved[3] = {Env("SDL_VIDEODRIVER"), Env("SDL_AUDIODRIVER"),
                                Env("LIBGL_ALWAYS_SOFTWARE")};
  const char* names[3] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "LIBGL_ALWAYS_SOFTWARE"};
  for (const auto& c : cases) {
    const char* given[3] = {c.video, c.audio, c.software};
    for (int i = 0; i < 3; ++i) {
      if (given[i])
        setenv(names[i], given[i], 1);
      else
        unsetenv(names[i]);
    }
    headless_gl::UseOffscreenDrivers(c.drivers);
    const std::string kept = c.drivers == headless_gl::Drivers::kKeepChosen ? "kept" : "replaced";
    EXPECT_EQ(Env("SDL_VIDEODRIVER"), c.wantVideo) << kept;
    EXPECT_EQ(Env("SDL_AUDIODRIVER"), c.wantAudio) << kept;
    EXPECT_EQ(Env("LIBGL_ALWAYS_SOFTWARE"), c.wantSoftware) << kept;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i] == "(unset)")
      unsetenv(names[i]);
    else
      setenv(names[i], saved[i].c_str(), 1);
  }
}

}  // namespace
