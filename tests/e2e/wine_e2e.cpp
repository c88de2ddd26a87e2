// The Windows programs end to end: each .exe of the Windows build runs under
// Wine on the X server this driver runs on (xvfb-run), in the sample-venue
// folder, in a Wine prefix made fresh for this run, and is watched and driven
// from outside through the X server as a person would.
//
// Usage: wine_e2e HOCKEY_EXE BASKETBALL_EXE DATA_DIR [gtest options]
// (registered by the Windows build's CTest when scripts/test --windows
// builds it; the Linux build compiles it but runs nothing of it).
//
// Every Wine process starts under setarch -R: with address-space
// randomisation one start in about a thousand fails at once.
//
// Sound: Wine's DirectSound needs an ALSA device. The runs get a HOME whose
// .asoundrc makes ALSA's default device a null sink; the no-device case
// instead switches Wine's audio drivers off in the prefix
// (HKCU\Software\Wine\Drivers, Audio = "").
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/x_screen.h"
#include "support/golden_image.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using e2e::Clock;
using e2e::IsFrameTitle;
using e2e::Xdotool;

namespace {

// Hides Xlib's own Screen type in these tests.
using Screen = e2e::Screen;

std::string g_hockeyExe, g_basketballExe, g_dataDir;
TempFolder* g_folder = nullptr;  // this run's prefix, homes and outputs
fs::path g_root;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command in the driver's environment (the prefix's variables
// are set for the whole process); its standard output, and the exit code.
// The output goes through a file, not a pipe: Wine's background processes
// keep the descriptors they inherit open for as long as the prefix lives.
int Shell(const std::string& command, std::string* out = nullptr) {
  const fs::path file = g_root / "shell.out";
  const int status =
      std::system((command + " >" + Quote(file.string()) + " 2>/dev/null </dev/null").c_str());
  if (out) *out = ReadFile(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RegQuery(const std::string& key) {
  std::string out;
  Shell("setarch -R wine reg query " + Quote(key), &out);
  return out;
}

// A fresh prefix for the whole run, with its own wineserver kept running.
class WinePrefix : public ::testing::Environment {
 public:
  void SetUp() override {
    g_folder = new TempFolder("wine-e2e");
    g_root = g_folder->path();
    ASSERT_FALSE(g_root.empty());
    fs::create_directories(g_root / "prefix");
    setenv("WINEPREFIX", (g_root / "prefix").c_str(), 1);
    // The wineserver's socket folder (wine-XXXXXX) goes under TMPDIR.
    fs::create_directories(g_root / "tmp");
    setenv("TMPDIR", (g_root / "tmp").c_str(), 1);
    setenv("WINEARCH", "win64", 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // Sound homes: one whose ALSA default is a null device, one with nothing.
    fs::create_directories(g_root / "home-sound");
    fs::create_directories(g_root / "home-silent");
    std::ofstream(g_root / "home-sound" / ".asoundrc") << "pcm.!default {\n  type null\n}\n";
    ASSERT_EQ(Shell("wineserver -p"), 0);
    ASSERT_EQ(Shell("setarch -R wineboot -i"), 0);
  }
  void TearDown() override {
    Shell("wineserver -k");
    Shell("wineserver -w");
    delete g_folder;
  }
};

// One run of a program under Wine, in the data folder.
class WineRun {
 public:
  explicit WineRun(const std::string& exe) : exe_(exe) {
    static int count = 0;
    log_ = g_root / ("run" + std::to_string(++count) + ".stderr");
  }
  ~WineRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Start(bool sound = true) {
    const std::string home = (g_root / (sound ? "home-sound" : "home-silent")).string();
    const std::string err = log_.string();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(g_dataDir.c_str()) != 0) _exit(127);
      setenv("HOME", home.c_str(), 1);
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      const int none = open("/dev/null", O_RDONLY);
      if (none >= 0) dup2(none, 0);
      const char* argv[] = {"setarch", "-R", "wine", exe_.c_str(), nullptr};
      execvp("setarch", const_cast<char**>(argv));
      _exit(127);
    }
  }
  int Wait(double seconds) { return e2e::WaitForExit(pid_, seconds); }
  std::string Stderr() const { return ReadFile(log_); }

 private:
  std::string exe_;
  fs::path log_;
  pid_t pid_ = -1;
};

struct Program {
  const char* name;
  const std::string* exe;
};
void PrintTo(const Program& p, std::ostream* os) {
  *os << p.name;
}

constexpr char kArcadeKey[] = "HKCU\\Vantor\\Arcade";

// How long a wait may take before the test gives up: only a program that
// hangs reaches it, however busy the machine is (Wine starts slowly).
constexpr double kPatience = 120;

class WineE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.ok()) << "no X display (run under xvfb-run)";
    // Each test starts as a first run, with sound.
    Shell(std::string("setarch -R wine reg delete ") + Quote("HKCU\\Vantor") + " /f");
    Shell("setarch -R wine reg delete 'HKCU\\Software\\Wine\\Drivers' /v Audio /f");
  }

  // Starts the program and waits for its window's first frame-rate title.
  Window StartAndWaitForFrames(WineRun& run) {
    run.Start();
    const Window w =
        screen.WaitForTitle([](const std::string& t) { return t == "Vantor Render"; }, kPatience);
    EXPECT_NE(w, 0u) << "no window titled \"Vantor Render\"; stderr: " << run.Stderr();
    if (!w) return 0;
    const Window framed = screen.WaitForTitle(IsFrameTitle, kPatience);
    EXPECT_EQ(framed, w) << "no frame-rate title; stderr: " << run.Stderr();
    return framed == w ? w : 0;
  }

  Screen screen;
};

class WineE2EProgram : public WineE2E, public ::testing::WithParamInterface<Program> {};

// Title, picture, Escape and the first-run registry value, for each program.
TEST_P(WineE2EProgram, ShowsTheStartGoldenImageAndEscapeEndsWith1) {
  WineRun run(*GetParam().exe);
  const Window w = StartAndWaitForFrames(run);
  ASSERT_NE(w, 0u);
  const auto& titles = screen.TitlesOf(w);
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Vantor Render");
  EXPECT_TRUE(IsFrameTitle(titles[1])) << titles[1];

  const RgbaImage shown = screen.SettledCapture(w);
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  EXPECT_TRUE(MatchesGolden(shown, std::string(GetParam().name) + "_start", GOLDEN_DIR,
                            GOLDEN_OUTPUT_DIR "/wine"));

  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  const std::string value = RegQuery(kArcadeKey);
  EXPECT_NE(value.find("Use Mouse    REG_DWORD    0x1"), std::string::npos) << value;
}

INSTANTIATE_TEST_SUITE_P(Programs, WineE2EProgram,
                         ::testing::Values(Program{"hockey", &g_hockeyExe},
                                           Program{"basketball", &g_basketballExe}),
                         [](const auto& info) { return std::string(info.param.name); });

// The arrow keys turn and move the view exactly as venue_snapshot's --keys.
TEST_F(WineE2E, ArrowKeysChangeTheViewAsVenueSnapshotDoes) {
  const std::string expected = (g_root / "hockey_keys.png").string();
  ASSERT_EQ(Shell(Quote(VENUE_SNAPSHOT_PATH) + " --venue hockey --data " + Quote(g_dataDir) +
                  " --keys Left*3,Up*2,Right --out " + Quote(expected)),
            0);
  RgbaImage want;
  std::string error;
  ASSERT_TRUE(ImageCodec::ReadPng(expected, want, &error)) << error;

  WineRun run(g_hockeyExe);
  const Window w = StartAndWaitForFrames(run);
  ASSERT_NE(w, 0u);
  const RgbaImage start = screen.SettledCapture(w);
  ASSERT_EQ(Xdotool("key Left Left Left Up Up Right"), 0);
  const RgbaImage moved = screen.SettledCapture(w);
  EXPECT_FALSE(CompareImages(moved, start, kGoldenTolerance).Within(kGoldenTolerance))
      << "the keys changed nothing";
  const ImageComparison c = CompareImages(moved, want, kGoldenTolerance);
  EXPECT_TRUE(c.Within(kGoldenTolerance)) << c.Describe(kGoldenTolerance);
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
}

// A stored 0 hides the pointer over the window from the start; M shows it
// for this run only, and M again hides it.
TEST_F(WineE2E, StoredZeroStartsWithThePointerHiddenAndMTogglesIt) {
  ASSERT_EQ(Shell(std::string("setarch -R wine reg add ") + Quote(kArcadeKey) +
                  " /v 'Use Mouse' /t REG_DWORD /d 0 /f"),
            0);
  WineRun run(g_hockeyExe);
  const Window w = StartAndWaitForFrames(run);
  ASSERT_NE(w, 0u);
  // --sync: xdotool returns once the pointer is over the window.
  ASSERT_EQ(Xdotool("mousemove --sync --window " + std::to_string(w) + " 400 300"), 0);
  EXPECT_EQ(screen.WaitForCursor(false, kPatience), 0) << "pointer shown with Use Mouse = 0";
  ASSERT_EQ(Xdotool("key m"), 0);
  EXPECT_EQ(screen.WaitForCursor(true, kPatience), 1) << "the first M does not show the pointer";
  ASSERT_EQ(Xdotool("key KP_Subtract"), 0);
  EXPECT_EQ(screen.WaitForCursor(false, kPatience), 0) << "keypad minus does not hide it again";
  ASSERT_EQ(Xdotool("key Escape"), 0);
  EXPECT_EQ(run.Wait(kPatience), 1) << run.Stderr();
  const std::string value = RegQuery(kArcadeKey);
  EXPECT_NE(value.find("Use Mouse    REG_DWORD    0x0"), std::string::npos)
      << "M is not stored: " << value;
}

// Without a sound device the start-up fails with "Initialize failed": the
// box shows, Return dismisses it, and the exit code is 0.
TEST_F(WineE2E, NoSoundDeviceShowsInitializeFailedAndExits0) {
  ASSERT_EQ(
      Shell("setarch -R wine reg add 'HKCU\\Software\\Wine\\Drivers' /v Audio /t REG_SZ /d '' /f"),
      0);
  WineRun run(g_hockeyExe);
  run.Start();
  const Window box =
      screen.WaitForTitle([](const std::string& t) { return t == "Error"; }, kPatience);
  ASSERT_NE(box, 0u) << "no error box; stderr: " << run.Stderr();
  // With no window manager the server gives the keys to the window under
  // the pointer; --sync returns once the pointer is over the box.
  ASSERT_EQ(Xdotool("mousemove --sync --window " + std::to_string(box) + " 10 10"), 0);
  ASSERT_EQ(Xdotool("key Return"), 0);
  EXPECT_EQ(run.Wait(kPatience), 0) << run.Stderr();
  EXPECT_NE(run.Stderr().find("Error: Initialize failed"), std::string::npos) << run.Stderr();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: wine_e2e HOCKEY_EXE BASKETBALL_EXE DATA_DIR [gtest options]\n");
    return 2;
  }
  g_hockeyExe = fs::absolute(argv[1]).string();
  g_basketballExe = fs::absolute(argv[2]).string();
  g_dataDir = fs::absolute(argv[3]).string();
  ::testing::AddGlobalTestEnvironment(new WinePrefix);
  return RUN_ALL_TESTS();
}
