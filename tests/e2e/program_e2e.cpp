// The real programs in a real X server (run under xvfb-run by CTest): each
// starts in an empty folder with its own settings folder, and is watched and
// driven from outside the way a person would, through the X server.
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "support/golden_image.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
// After the project's headers: Xlib's macros would break theirs.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/x_screen.h"

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::IsFrameTitle;
using e2e::Xdotool;

namespace {

// Hides Xlib's own Screen type in these tests.
using Screen = e2e::Screen;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One run of a program: its folder, settings folder, stderr file and process.
class ProgramRun {
 public:
  explicit ProgramRun(const char* program) : program_(program) {
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "config");
  }
  ~ProgramRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the program with the given variables changed ("NAME=value") or
  // removed ("NAME").
  void Start(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string s(*e);
      const auto eq = s.find('=');
      if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
    }
    env.erase("SDL_VIDEODRIVER");
    env.erase("SDL_AUDIODRIVER");
    env["XDG_CONFIG_HOME"] = (root_ / "config").string();
    for (const std::string& c : changes) {
      const auto eq = c.find('=');
      if (eq == std::string::npos)
        env.erase(c);
      else
        env[c.substr(0, eq)] = c.substr(eq + 1);
    }
    std::vector<std::string> flat;
    for (const auto& [k, v] : env) flat.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : flat) envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string dir = (dataDir_.empty() ? root_ / "data" : dataDir_).string(),
                      err = (root_ / "stderr.txt").string();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      char* argv[] = {const_cast<char*>(program_), nullptr};
      execve(program_, argv, envp.data());
      _exit(127);
    }
  }

  // The exit code, or -1 when the program has not ended within the time.
  int Wait(double seconds) { return e2e::WaitForExit(pid_, seconds); }

  std::string Stderr() const { return ReadFile(root_ / "stderr.txt"); }
  // The working folder of the next Start, instead of the empty one.
  void UseDataFolder(const fs::path& dir) { dataDir_ = dir; }
  fs::path SettingsFile() const { return root_ / "config" / "Vantor" / "Arcade.conf"; }

 private:
  const char* program_;
  const TempFolder folder_{"e2e"};
  const fs::path root_ = folder_.path();
  fs::path dataDir_;
  pid_t pid_ = -1;
};

// Whether standard error holds the line an error box with exactly this text
// writes ("Window Initialize failed" must not pass for "Initialize failed").
bool HasBoxLine(const std::string& err, const std::string& text) {
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line == "Error: " + text) return true;
  return false;
}

// VANTOR_INSTALLED_PREFIX=P: the programs installed under P (P/bin) and the
// venue folder installed with them (P/share/vantor-render), instead of the
// build's; the install test runs the golden-image check this way.
const char* InstalledPrefix() {
  const char* prefix = std::getenv("VANTOR_INSTALLED_PREFIX");
  return prefix && *prefix ? prefix : nullptr;
}

const char* ProgramPath(const char* built, const char* name) {
  if (!InstalledPrefix()) return built;
  // Kept for the whole run, where push_back moves nothing: ProgramRun keeps the pointer.
  static std::deque<std::string> paths;
  paths.push_back(std::string(InstalledPrefix()) + "/bin/" + name);
  return paths.back().c_str();
}

std::string VenueFolder() {
  return InstalledPrefix() ? std::string(InstalledPrefix()) + "/share/vantor-render"
                           : std::string(VENUE_DATA_DIR);
}

struct Program {
  const char* name;
  const char* path;
};
void PrintTo(const Program& p, std::ostream* os) {
  *os << p.name;
}

class ProgramE2E : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override { ASSERT_TRUE(screen.ok()) << "no X display (run under xvfb-run)"; }
  Screen screen;
};

// How long a wait may take before the test gives up: only a program that
// hangs reaches it, however busy the machine is.
constexpr double kPatience = 60;

// Starts the program with a working sound device and waits for its first
// frame-rate title; returns the window.
Window StartAndWaitForFrames(ProgramRun& run, Screen& screen) {
  run.Start({"SDL_AUDIODRIVER=dummy"});
  const Window w =
      screen.WaitForTitle([](const std::string& t) { return t == "Vantor Render"; }, kPatience);
  EXPECT_NE(w, 0u) << "no window titled \"Vantor Render\"; stderr: " << run.Stderr();
  if (!w) return 0;
  const Window framed = screen.WaitForTitle(IsFrameTitle, kPatience);
  EXPECT_EQ(framed, w) << "no frame-rate title; stderr: " << run.Stderr();
  return framed == w ? w : 0;
}

TEST_P(ProgramE2E, ShowsGreenWindowCountsFramesAndEscapeEnds) {
  ProgramRun run(GetParam().path);
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);

  const auto& titles = screen.TitlesOf(w);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Vantor Render");
  EXPECT_EQ(titles[1], "Frame Per Second: 1") << "the first frame sets the title at once";

  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(screen.display(), w, &a));
  EXPECT_EQ(a.width, 800);
  EXPECT_EQ(a.height, 600);

  // An empty folder loads nothing: the centre shows the clear colour.
  unsigned long centre = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
  while ((centre = screen.Pixel(w, 400, 300)) != 0x00FF00 && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(centre, 0x00FF00u);

  // A second title a little over a second later counts that second's frames.
  const Window again = screen.WaitForTitle(
      [&](const std::string& t) { return IsFrameTitle(t) && screen.TitlesOf(w).size() >= 3; },
      kPatience);
  EXPECT_EQ(again, w);

  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  EXPECT_EQ(ReadFile(run.SettingsFile()), "Use Mouse=1\n");
}

// The sample venue from the start camera: the window shows what
// venue_snapshot renders and tests/golden/<program>_start.png holds. The
// venues do not animate, so once two captures agree the frame is settled.
TEST_P(ProgramE2E, SampleVenueShowsTheStartGoldenImage) {
  ASSERT_TRUE(fs::is_directory(VenueFolder())) << "no sample venues in " << VenueFolder();
  ProgramRun run(GetParam().path);
  run.UseDataFolder(VenueFolder());
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  const RgbaImage shown = screen.SettledCapture(w);
  ASSERT_EQ(shown.width, 800);
  EXPECT_TRUE(MatchesGolden(shown, std::string(GetParam().name) + "_start", GOLDEN_DIR,
                            GOLDEN_OUTPUT_DIR "/e2e"));
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramE2E,
    ::testing::Values(Program{"hockey", ProgramPath(HOCKEY_ARENA, "hockey_arena")},
                      Program{"basketball", ProgramPath(BASKETBALL_ARENA, "basketball_arena")}),
    [](const auto& info) { return std::string(info.param.name); });

using ProgramE2EHockey = ProgramE2E;

TEST_F(ProgramE2EHockey, CloseBoxEndsWithExitCode1) {
  ProgramRun run(HOCKEY_ARENA);
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  screen.RequestClose(w);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
}

TEST_F(ProgramE2EHockey, StoredSettingIsKeptAndHeldKeysStillRun) {
  ProgramRun run(HOCKEY_ARENA);
  fs::create_directories(run.SettingsFile().parent_path());
  std::ofstream(run.SettingsFile()) << "Use Mouse=0\n";
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  // Camera keys, the cursor toggle and keys without a command, then Escape.
  ASSERT_EQ(Xdotool("key Up Up Left Right Prior Next Down m KP_Subtract Home End"), 0);
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  EXPECT_EQ(ReadFile(run.SettingsFile()), "Use Mouse=0\n") << "M is not stored";
}

// The keys reach the camera: after Left, Up and Page Up the window shows what
// venue_snapshot draws for the same keys, and M changes the cursor shown
// over the window.
TEST_F(ProgramE2EHockey, CameraKeysMoveTheViewAndMTogglesTheCursor) {
  ASSERT_TRUE(fs::is_directory(VENUE_DATA_DIR)) << "no sample venues in " VENUE_DATA_DIR;
  ProgramRun run(HOCKEY_ARENA);
  run.UseDataFolder(VENUE_DATA_DIR);
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  const RgbaImage start = screen.SettledCapture(w);
  ASSERT_EQ(start.width, 800);

  ASSERT_EQ(Xdotool("key Left Up Prior"), 0);
  const RgbaImage moved = screen.SettledCapture(w);
  const Snapshot expected = RunSnapshot(
      VENUE_SNAPSHOT_PATH, "--venue hockey --data " VENUE_DATA_DIR " --keys Left,Up,PageUp");
  ASSERT_EQ(expected.exitCode, 0) << expected.log;
  const ImageComparison same = CompareImages(moved, expected.image, kGoldenTolerance);
  EXPECT_TRUE(same.Within(kGoldenTolerance)) << same.Describe(kGoldenTolerance);
  EXPECT_GT(CompareImages(moved, start, kGoldenTolerance).mismatched, 1000u)
      << "the keys changed nothing";

  // The first run shows the cursor (Use Mouse=1); M hides it, M again shows it.
  // --sync: xdotool returns once the pointer is over the window, so the
  // cursor the server shows is the window's.
  ASSERT_EQ(Xdotool("mousemove --sync --window " + std::to_string(w) + " 400 300"), 0);
  const int before = screen.CursorVisible();
  ASSERT_NE(before, -1) << "the X server does not show its cursor image";
  EXPECT_EQ(before, 1);
  ASSERT_EQ(Xdotool("key m"), 0);
  EXPECT_EQ(screen.WaitForCursor(false, kPatience), 0) << "M left the cursor shown";
  ASSERT_EQ(Xdotool("key m"), 0);
  EXPECT_EQ(screen.WaitForCursor(true, kPatience), 1) << "the second M left the cursor hidden";

  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
}

TEST_F(ProgramE2EHockey, NoSoundDeviceShowsInitializeFailedAndExits0) {
  ProgramRun run(HOCKEY_ARENA);
  run.Start({"SDL_AUDIODRIVER=nonexistent"});
  const Window box =
      screen.WaitForTitle([](const std::string& t) { return t == "Error"; }, kPatience);
  ASSERT_NE(box, 0u) << "no error box; stderr: " << run.Stderr();
  // The box's OK button answers Return.
  ASSERT_EQ(Xdotool("key --window " + std::to_string(box) + " Return"), 0);
  EXPECT_EQ(run.Wait(kPatience), 0);
  EXPECT_TRUE(HasBoxLine(run.Stderr(), "Initialize failed")) << run.Stderr();
}

TEST_F(ProgramE2EHockey, NoSoundDeviceWithoutDisplayDoesNotWaitForTheBox) {
  ProgramRun run(HOCKEY_ARENA);
  run.Start({"DISPLAY", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=nonexistent"});
  EXPECT_EQ(run.Wait(kPatience), 0);
  EXPECT_TRUE(HasBoxLine(run.Stderr(), "Initialize failed")) << run.Stderr();
}

// --- no display, keypad with NumLock, settings with blanks, depth buffer ----

// Without any display (an emptied environment: no DISPLAY, WAYLAND_DISPLAY
// or SDL_VIDEODRIVER) the window cannot be made, which the program reports
// and ends with 0. Asked for by name, the offscreen driver still gives a
// window: with no sound device the start fails one step later.
TEST(ProgramE2ENoDisplay, WindowInitializeFailedOnStandardErrorAndExit0) {
  const TempFolder folder("e2e-nodisplay");
  const fs::path& dir = folder.path();
  const struct {
    const char* variables;
    const char* line;
  } cases[] = {
      {"SDL_AUDIODRIVER=dummy", "Error: Window Initialize failed\n"},
      {"SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=nonexistent", "Error: Initialize failed\n"},
  };
  for (const char* program : {HOCKEY_ARENA, BASKETBALL_ARENA}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + " with " + c.variables);
      const fs::path err = dir / "stderr.txt";
      // timeout ends a program that runs unseen; it then answers 124.
      const std::string command = "cd '" + dir.string() + "' && timeout -k 5 120 env -i " +
                                  "XDG_CONFIG_HOME='" + (dir / "config").string() + "' " +
                                  c.variables + " '" + program + "' 2> '" + err.string() + "'";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(err);
      EXPECT_NE(ReadFile(err).find(c.line), std::string::npos) << ReadFile(err);
    }
  }
}

// Whether NumLock is on: the lock modifier that the Num_Lock key sets, in the
// X server's current modifier state.
bool NumLockOn(Display* display) {
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned int mask = 0;
  for (int m = 0; m < 8; ++m)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (numLock && map->modifiermap[m * map->max_keypermod + k] == numLock) mask |= 1u << m;
  XFreeModifiermap(map);
  Window root, child;
  int rx, ry, x, y;
  unsigned int state = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &x, &y, &state);
  return mask != 0 && (state & mask) != 0;
}

// Presses and releases the keys of the keysyms through the XTEST extension
// (the library xdotool itself uses), by keycode, so that the server's own
// NumLock state decides what they mean. xdotool reaches a keysym instead,
// adding Shift or toggling NumLock for a keypad digit when it sees fit.
bool PressKeycodes(Display* display, const std::vector<KeySym>& keys) {
  using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
  static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  const auto fake =
      xtst ? reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
  if (!fake) return false;
  for (KeySym key : keys) {
    const KeyCode code = XKeysymToKeycode(display, key);
    if (!code) return false;
    fake(display, code, True, 0);
    fake(display, code, False, 0);
  }
  XSync(display, False);
  return true;
}

void SetNumLock(Display* display, bool on) {
  if (NumLockOn(display) != on) Xdotool("key Num_Lock");
  const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
  while (NumLockOn(display) != on && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The picture after `keys` (xdotool's names) or `keycodes` from the start
// camera of the sample hockey venue, with NumLock as given.
RgbaImage AfterKeys(Screen& screen, bool numLock, const std::string& keys,
                    const std::vector<KeySym>& keycodes = {}) {
  ProgramRun run(HOCKEY_ARENA);
  run.UseDataFolder(VENUE_DATA_DIR);
  const Window w = StartAndWaitForFrames(run, screen);
  if (!w) return {};
  SetNumLock(screen.display(), numLock);
  EXPECT_EQ(NumLockOn(screen.display()), numLock);
  if (!keys.empty()) {
    EXPECT_EQ(Xdotool("key " + keys), 0);
  }
  if (!keycodes.empty()) {
    EXPECT_TRUE(PressKeycodes(screen.display(), keycodes));
  }
  EXPECT_EQ(NumLockOn(screen.display()), numLock) << "the keys changed NumLock";
  const RgbaImage shown = screen.SettledCapture(w);
  EXPECT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  return shown;
}

// With NumLock off the keypad's arrows and Page Up steer the camera as the
// main keys do (the same virtual keys on Windows); with NumLock on its
// digits are digits, which steer nothing.
TEST_F(ProgramE2EHockey, KeypadNavigationKeysFollowNumLock) {
  ASSERT_TRUE(fs::is_directory(VENUE_DATA_DIR)) << "no sample venues in " VENUE_DATA_DIR;
  const RgbaImage start = AfterKeys(screen, false, "");
  const RgbaImage byMainKeys = AfterKeys(screen, false, "Left Left Up Prior");
  const RgbaImage byKeypad = AfterKeys(screen, false, "KP_Left KP_Left KP_Up KP_Prior");
  const RgbaImage digits = AfterKeys(screen, true, "", {XK_KP_Left, XK_KP_Up, XK_KP_Prior});
  SetNumLock(screen.display(), false);
  ASSERT_EQ(start.width, 800);
  ASSERT_EQ(byMainKeys.width, 800);
  EXPECT_NE(byMainKeys.rgba, start.rgba) << "the main keys moved nothing";
  EXPECT_TRUE(byKeypad.rgba == byMainKeys.rgba)
      << "keypad with NumLock off: "
      << CompareImages(byKeypad, byMainKeys, kGoldenTolerance).Describe(kGoldenTolerance);
  EXPECT_TRUE(digits.rgba == start.rgba)
      << "keypad digits with NumLock on: "
      << CompareImages(digits, start, kGoldenTolerance).Describe(kGoldenTolerance);
}

// A value written with blanks around '=' is the user's value: read, and the
// file left as it was.
TEST_F(ProgramE2EHockey, SettingWithSpacesAroundTheEqualsSignIsReadAndKept) {
  ProgramRun run(HOCKEY_ARENA);
  const std::string stored = "# mine\nUse Mouse = 0\n";
  fs::create_directories(run.SettingsFile().parent_path());
  std::ofstream(run.SettingsFile()) << stored;
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  EXPECT_EQ(ReadFile(run.SettingsFile()), stored);
}

// Under X the program's window has the offscreen surface's 16-bit depth
// buffer, so it shows, pixel for pixel, the frame venue_snapshot renders
// offscreen in the same run (a deeper buffer settles near-equal depths along
// some edges the other way).
TEST_P(ProgramE2E, WindowShowsTheOffscreenFramePixelForPixel) {
  ASSERT_TRUE(fs::is_directory(VENUE_DATA_DIR)) << "no sample venues in " VENUE_DATA_DIR;
  const Snapshot offscreen =
      RunSnapshot(VENUE_SNAPSHOT_PATH,
                  std::string("--venue ") + GetParam().name + " --data '" VENUE_DATA_DIR "'");
  ASSERT_EQ(offscreen.exitCode, 0) << offscreen.log;
  ProgramRun run(GetParam().path);
  run.UseDataFolder(VENUE_DATA_DIR);
  const Window w = StartAndWaitForFrames(run, screen);
  ASSERT_NE(w, 0u);
  const RgbaImage shown = screen.SettledCapture(w);
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  const ImageTolerance exact{0, 0, 0};
  const ImageComparison c = CompareImages(shown, offscreen.image, exact);
  EXPECT_TRUE(c.sameSize && c.differing == 0) << c.Describe(exact);
}

}  // namespace
