// The browser pages end to end, in headless Chromium on SwiftShader, served
// from 127.0.0.1 by scripts/serve-web: the start views against their own
// golden images and the desktop's, keys, Escape, the title and the
// localStorage setting (through tests/web/harness.html, which sends real
// keydown events to the page's canvas), and the GL gaps' checks page.
// scripts/test --web builds the site and runs this with the folder it serves.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "probe_venues.h"
#include "support/golden_image.h"
#include "support/run_tool.h"
#include "support/snapshot_tool.h"
#include "support/temp_folder.h"
#include "tools/common/image_codec.h"

namespace {

// Across renderers (llvmpipe on the desktop, SwiftShader here) edges and
// minified textures settle differently: at most 0.6 % of the pixels may be
// more than 16 steps off, in any shape. A missing object or a camera in the
// wrong place moves far more.
constexpr ImageTolerance kAcrossRenderers{0.006, 16, 800};

std::string SiteDir() {
  const char* site = std::getenv("VANTOR_WEB_SITE");
  return site ? site : WEB_SITE_DIR;
}

std::string OutputDir() {
  return std::string(GOLDEN_OUTPUT_DIR) + "/web";
}

// scripts/serve-web on a free port, for the whole suite.
class Server {
 public:
  bool Start() {
    const std::string command =
        "echo $$; exec '" SERVE_WEB_PATH "' --port 0 --dir '" + SiteDir() + "'";
    pipe_ = popen(command.c_str(), "r");
    if (!pipe_) return false;
    char line[512];
    if (!std::fgets(line, sizeof line, pipe_)) return false;
    pid_ = std::atoi(line);
    if (!std::fgets(line, sizeof line, pipe_)) return false;
    std::smatch m;
    const std::string text(line);
    if (!std::regex_search(text, m, std::regex("http://127\\.0\\.0\\.1:[0-9]+/"))) return false;
    address_ = m.str();
    return true;
  }
  void Stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_) pclose(pipe_);
    pipe_ = nullptr;
    pid_ = 0;
  }
  const std::string& Address() const { return address_; }

 private:
  FILE* pipe_ = nullptr;
  int pid_ = 0;
  std::string address_;
};

Server g_server;

// One headless Chromium run with a fresh profile (so localStorage starts
// empty) and a virtual-time budget of 15 s (idle virtual time costs nothing,
// and it leaves room for the frames after a key); `what` is --screenshot=FILE or
// --dump-dom. The sandbox cannot start as root, so only then it is left out.
ToolStreams RunChromium(const std::string& page, const std::string& what) {
  const TempFolder profileFolder("chromium");
  const std::string& profile = profileFolder.str();
  // Its temporary files go into the profile too, removed with it. Chromium
  // puts its singleton socket there, and a socket's path is limited to 107
  // bytes, which a long TMPDIR passes: it runs in the profile and names that
  // folder relative to it. The sound library it loads takes only an
  // absolute TMPDIR and would make its runtime folder in /tmp instead: it
  // is given one in the profile.
  std::string command = "cd '" + profile + "' && TMPDIR=. PULSE_RUNTIME_PATH='" + profile +
                        "/pulse' timeout 120 chromium --headless=new";
  if (geteuid() == 0) command += " --no-sandbox";
  command +=
      " --enable-unsafe-swiftshader --window-size=800,600 --virtual-time-budget=15000"
      " --user-data-dir='" +
      profile + "' " + what + " '" +
      (page.rfind("file://", 0) == 0 ? page : g_server.Address() + page) + "'";
  return RunToolStreams(command);
}

RgbaImage Screenshot(const std::string& page, const std::string& name) {
  const TempFolder dirFolder("shot");
  const std::string& dir = dirFolder.str();
  const std::string file = dir + "/" + name + ".png";
  const ToolStreams run = RunChromium(page, "--screenshot='" + file + "'");
  RgbaImage image;
  std::string error;
  if (run.exitCode != 0 || !ImageCodec::ReadPng(file, image, &error))
    ADD_FAILURE() << "no screenshot of " << page << ": " << error << "\n" << run.err;
  return image;
}

// What the harness wrote below the frame, as one JSON line.
std::string HarnessReport(const std::string& query) {
  const ToolStreams run = RunChromium("harness.html?" + query, "--dump-dom");
  std::smatch m;
  if (!std::regex_search(run.out, m, std::regex("<pre id=\"report\">([^<]*)</pre>"))) {
    ADD_FAILURE() << "no report for " << query << "\n" << run.out << run.err;
    return {};
  }
  // The DOM dump escapes the quotes only in attributes; the text is as written.
  return m[1].str();
}

std::string Field(const std::string& report, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex("\"" + name + "\":(\"([^\"]*)\"|null|true|false)")))
    return "(missing)";
  return m[1].str()[0] != '"' ? m[1].str() : m[2].str();
}

// Exactly the stored picture: Chromium on SwiftShader draws the same bytes
// every run.
::testing::AssertionResult SameAsStored(const RgbaImage& actual, const std::string& name) {
  return MatchesGolden(actual, name, std::string(GOLDEN_DIR) + "/web", OutputDir(),
                       ImageTolerance{0.0, 0, 0});
}

::testing::AssertionResult NearDesktop(const RgbaImage& actual, const std::string& desktopName) {
  return MatchesGolden(actual, desktopName, GOLDEN_DIR, OutputDir() + "/desktop", kAcrossRenderers);
}

class WebPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(g_server.Start()) << "scripts/serve-web did not start";
  }
  static void TearDownTestSuite() { g_server.Stop(); }
};

struct StartCase {
  const char* page;
  const char* golden;  // tests/golden/web/<golden>.png and tests/golden/<golden>.png
};

TEST_F(WebPages, StartViewIsItsOwnGoldenAndNearTheDesktops) {
  const StartCase cases[] = {{"hockey.html?fit=0", "hockey_start"},
                             {"basketball.html?fit=0", "basketball_start"}};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.page);
    const RgbaImage shot = Screenshot(c.page, c.golden);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    EXPECT_TRUE(SameAsStored(shot, c.golden));
    EXPECT_TRUE(NearDesktop(shot, c.golden));
  }
}

// The keys as venue_snapshot --keys presses them, sent as keydown events.
TEST_F(WebPages, KeysMoveTheCameraAsOnTheDesktop) {
  struct KeyCase {
    const char* query;
    const char* golden;
  };
  const KeyCase cases[] = {
      {"page=hockey.html&keys=Left*16", "hockey_left45"},
      {"page=hockey.html&keys=Up*4,PageUp*8", "hockey_scoreboard"},
      {"page=basketball.html&keys=Down*2,PageUp*3", "basketball_back_up"},
      // The keypad's 4 turns left with NumLock off; with it on it is a digit.
      {"page=hockey.html&keys=Keypad4NoNumLock*16", "hockey_left45"},
      {"page=hockey.html&keys=Keypad4*16", "hockey_start"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.query);
    const RgbaImage shot = Screenshot(std::string("harness.html?") + c.query, c.golden);
    ASSERT_EQ(shot.width, 800);
    EXPECT_TRUE(NearDesktop(shot, c.golden));
  }
}

TEST_F(WebPages, TitleShowsTheFrameRate) {
  const std::string report = HarnessReport("page=hockey.html&wait=title");
  EXPECT_TRUE(std::regex_match(Field(report, "title"), std::regex("Frame Per Second: [0-9]+")))
      << report;
  EXPECT_EQ(Field(report, "exit"), "") << report;
}

TEST_F(WebPages, EscapeEndsTheRunWithExitCode1) {
  const std::string report = HarnessReport("page=basketball.html&keys=Escape");
  EXPECT_EQ(Field(report, "taken"), "1") << report;
  EXPECT_EQ(Field(report, "exit"),
            "The run has ended (exit code 1). Reload the page (F5) to start it again.")
      << report;
}

// First run: the value in memory (1) is stored. A stored 0 hides the cursor
// and stays. A value that is not a 32-bit unsigned number is replaced by 1.
// M and keypad minus toggle the cursor, with NumLock on or off alike.
TEST_F(WebPages, UseMouseSettingInLocalStorage) {
  struct SettingCase {
    const char* query;
    const char* stored;
    const char* cursor;
  };
  const SettingCase cases[] = {
      {"page=hockey.html&store=none", "1", ""},
      {"page=hockey.html&store=0", "0", "none"},
      {"page=hockey.html&store=1", "1", ""},
      {"page=hockey.html&store=yes", "1", ""},
      {"page=hockey.html&store=4294967296", "1", ""},
      {"page=hockey.html&store=none&keys=M", "1", "none"},
      {"page=hockey.html&store=0&keys=KeypadMinus", "0", ""},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.query);
    const std::string report = HarnessReport(c.query);
    EXPECT_EQ(Field(report, "settled"), "true") << report;
    EXPECT_EQ(Field(report, "stored"), c.stored) << report;
    EXPECT_EQ(Field(report, "cursor"), c.cursor) << report;
  }
}

// The programs' keys are the page's; the browser's own (reload, find, zoom,
// full screen, developer tools, focus, back, the letters) reach it.
TEST_F(WebPages, OnlyTheProgramsKeysAreTaken) {
  const std::string report = HarnessReport(
      "page=hockey.html&keys=Left,Right,Up,Down,PageUp,PageDown,M,KeypadMinus,"
      "F5,F11,F12,Tab,A,CtrlR,CtrlF,CtrlPlus,CtrlMinus,CtrlKeypadMinus,AltLeft");
  EXPECT_EQ(Field(report, "taken"),
            "11111111"
            "00000000000")
      << report;
  EXPECT_EQ(Field(report, "settled"), "true") << report;
}

// The drawing buffer stays 800 x 600; shown scaled into the window with its
// 4:3 shape and the keys' line below it, or (?fit=0) at its own size.
TEST_F(WebPages, CanvasFitsTheWindowWithItsShape) {
  std::smatch m;
  const std::string fitted = Field(HarnessReport("page=hockey.html&fit=1"), "canvas");
  ASSERT_TRUE(std::regex_match(fitted, m, std::regex("([0-9]+)x([0-9]+) of 800x600"))) << fitted;
  const int w = std::stoi(m[1].str()), h = std::stoi(m[2].str());
  EXPECT_LE(w, 800) << fitted;
  EXPECT_LT(h, 600) << fitted;  // the line of keys fits below it
  EXPECT_GT(h, 520) << fitted;
  EXPECT_LE(std::abs(3 * w - 4 * h), 4) << fitted;
  EXPECT_EQ(Field(HarnessReport("page=hockey.html"), "canvas"), "800x600 of 800x600");
}

// Hidden, the page draws no frame; shown again, the frames go on.
TEST_F(WebPages, HiddenPageDrawsNothingUntilShownAgain) {
  const std::string report = HarnessReport("page=hockey.html&hide=1");
  EXPECT_EQ(Field(report, "hiddenFrames"), "0") << report;
  EXPECT_EQ(Field(report, "settled"), "true") << report;
}

// What stops a page says so in its Error box: an exception in a draw, a bad
// argument, a venue that is not there, a file:// address, no WebGL.
TEST_F(WebPages, WhatStopsThePageShowsInTheErrorBox) {
  struct ErrorCase {
    const char* query;
    const char* says;
  };
  const ErrorCase harnessCases[] = {
      {"page=hockey.html&fault=draw", "thrown inside a draw"},
      {"page=hockey.html%3Ffit%3D2", "fit=2 \\(fit takes 0 or 1\\)"},
      {"page=hockey.html%3Fframes%3Dfast", "frames=fast"},
      {"page=missing-data/hockey.html", "hockey.data: 404"},
      {"page=missing-program/hockey.html", "wasm"},
  };
  namespace fs = std::filesystem;
  // A site without the venue's package, and one without the program's .wasm.
  // Each lacks that one file only: the page fetches the program and the
  // venue at once, and a second file missing would race the first to the
  // Error box.
  const struct {
    const char* folder;
    std::vector<const char*> files;
  } partial[] = {
      {"missing-data",
       {"hockey.html", "arena.js", "arena.css", "hockey.venue.js", "hockey.js", "hockey.wasm"}},
      {"missing-program",
       {"hockey.html", "arena.js", "arena.css", "hockey.data", "hockey.venue.js", "hockey.js"}},
  };
  for (const auto& p : partial) {
    const fs::path folder = fs::path(SiteDir()) / p.folder;
    fs::create_directories(folder);
    for (const char* name : p.files)
      fs::copy_file(fs::path(SiteDir()) / name, folder / name,
                    fs::copy_options::overwrite_existing);
  }
  for (const ErrorCase& c : harnessCases) {
    SCOPED_TRACE(c.query);
    const std::string report = HarnessReport(c.query);
    EXPECT_TRUE(std::regex_search(Field(report, "error"), std::regex(c.says))) << report;
    EXPECT_EQ(Field(report, "settled"), "true") << report;
  }
  struct DirectCase {
    std::string page, flags, says;
  };
  const DirectCase direct[] = {
      {"file://" + fs::absolute(SiteDir()).string() + "/hockey.html", "",
       "opened as a file.*scripts/serve-web"},
      {"hockey.html?fit=0", "--disable-3d-apis", "no WebGL"},
  };
  for (const DirectCase& c : direct) {
    SCOPED_TRACE(c.page + " " + c.flags);
    const ToolStreams run = RunChromium(c.page, c.flags + " --dump-dom");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex("<p class=\"error-text\">([^<]*)</p>")))
        << run.out;
    EXPECT_TRUE(std::regex_search(m[1].str(), std::regex(c.says))) << m[1].str();
  }
}

// Whether a picture shows anything but the clear colour (pure green).
bool ShowsSomething(const RgbaImage& image) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    if (image.rgba[i] != 0 || image.rgba[i + 1] != 255 || image.rgba[i + 2] != 0) return true;
  return false;
}

// Each probe venue (tests/web/probe_venues.cpp: small, one rule each) drawn
// by the desktop's venue_snapshot and by its page from the start camera,
// three frames in (the state an object leaves passes into the next frame):
// the page within the rule across renderers of the desktop's picture.
TEST_F(WebPages, ProbeVenuesDrawAsOnTheDesktop) {
  namespace fs = std::filesystem;
  const fs::path probes = fs::path(SiteDir()) / "probes";
  std::error_code ec;
  fs::remove_all(probes, ec);
  for (const ProbeVenue& probe : ProbeVenues()) {
    SCOPED_TRACE(probe.name + " (" + probe.venue + "): " + probe.rule);
    const fs::path dir = probes / probe.name;
    ASSERT_TRUE(WriteProbeVenue(probe, (dir / "venue").string()));
    const ToolStreams site =
        RunToolStreams("python3 '" WRITE_SITE_PATH "' --build '" WEB_BUILD_DIR "' --venue '" +
                       (dir / "venue").string() + "' --out '" + (dir / "site").string() + "'");
    ASSERT_EQ(site.exitCode, 0) << site.err;
    const Snapshot desktop =
        RunSnapshot(VENUE_SNAPSHOT_PATH, "--venue " + probe.venue + " --data '" +
                                             (dir / "venue").string() + "' --frames 3");
    ASSERT_EQ(desktop.exitCode, 0) << desktop.log;
    ASSERT_TRUE(ShowsSomething(desktop.image)) << "the probe draws nothing on the desktop";
    const RgbaImage page = Screenshot(
        "harness.html?page=probes/" + probe.name + "/site/" + probe.venue + ".html", probe.name);
    const ImageComparison c = CompareImages(page, desktop.image, kAcrossRenderers);
    EXPECT_TRUE(c.Within(kAcrossRenderers)) << c.Describe(kAcrossRenderers);
    if (!c.Within(kAcrossRenderers)) {
      const std::string out = OutputDir() + "/probes/";
      fs::create_directories(out, ec);
      ImageCodec::WritePng(out + probe.name + ".desktop.png", desktop.image, nullptr);
      ImageCodec::WritePng(out + probe.name + ".page.png", page, nullptr);
      ImageCodec::WritePng(out + probe.name + ".diff.png",
                           DifferenceImage(page, desktop.image, kAcrossRenderers), nullptr);
    }
  }
}

// Each gap of the GL emulation closed, checked on a real WebGL context
// against the desktop rule (tests/web/gl_gaps_test.cpp).
TEST_F(WebPages, GlGapsFollowTheDesktopRules) {
  const ToolStreams run = RunChromium("gl_gaps_test.html", "--dump-dom");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("([0-9]+) passed, ([0-9]+) failed")))
      << run.out << run.err;
  EXPECT_EQ(m[2].str(), "0") << run.out;
  EXPECT_GT(std::stoi(m[1].str()), 0);
}

}  // namespace
