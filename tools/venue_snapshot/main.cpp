// venue_snapshot: starts a venue the way its program does, on an offscreen
// window, draws a few frames and writes the last one to a PNG file.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/platform.h"
#include "app/window_proc.h"
#include "files/data_path.h"
#include "io/input_file.h"
#include "render/gl_api.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/image_codec.h"
#include "tools/common/read_back.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_checker.h"
#include "tools/venue_snapshot/demo_scene.h"
#include "venues/venue_profile.h"

namespace {

// The option names set here are the keys that ReadArguments looks up, so a rename has to be made
// in both places.
tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_snapshot";
  info.usage = "--venue hockey|basketball|demo --out FILE [options]";
  info.summary =
      "Starts a venue exactly as its program does (profile, window, GL device,\n"
      "scene, sound device, venue load and start camera) on an offscreen window,\n"
      "draws frames as the program's frame loop does and writes the last frame,\n"
      "read back before the swap, to FILE as an 800 x 600 RGB PNG.";
  info.options = {
      {"venue", "NAME",
       "hockey or basketball: the program's venue; demo: the\n"
       "demo scene Demo/demo.ml from venue_builder, drawn from its\n"
       "own camera under the basketball profile (every object\n"
       "depth-tested), after the operations no program calls\n"
       "(wave surface, height map, animation) have been run"},
      {"data", "DIR",
       "the folder holding Hockey/, BasketBall/ and Demo/\n"
       "(default: the current directory)"},
      {"out", "FILE", "the PNG to write (relative to the current directory)"},
      {"frames", "N", "frames drawn, the last one captured (default 1)"},
      {"eye", "X,Y,Z", "after the start placement: the current camera's eye"},
      {"target", "X,Y,Z", "after the start placement: its target (set before the eye)"},
      {"keys", "LIST",
       "camera keys pressed after that, before the first frame,\n"
       "comma-separated: Up, Down (move 15 view vectors),\n"
       "PageUp, PageDown (rise or sink 3 units), Left, Right\n"
       "(turn pi/64); NAME*N presses a key N times"},
      {"strict", nullptr,
       "exit 1 when a scene file or image of the load list is\n"
       "missing, damaged or refused (the image is still written)"},
  };
  info.details =
      "Missing and damaged data files are skipped, as the programs skip them; each\n"
      "one is named on standard error with the reason (venue_check DIR says more).\n"
      "\n"
      "Exit status: 0 when the image was written, 1 when start-up failed or the\n"
      "image could not be written (or, with --strict, a file did not load), 2 on a\n"
      "usage error.\n";
  return info;
}

constexpr int kUsageError = tool_args::kExitUsage;
constexpr int kRunError = tool_args::kExitFailure;
// Caps one NAME*N item, not the whole list. Every press is stored as an element of its own, so
// Up*10000,Up*10000 is accepted and gives 20000 elements.
constexpr int kMaxKeyRepeat = 10000;
constexpr int kMaxFrames = 100000;

struct Options {
  std::string venue;
  std::string dataDir = ".";
  std::string out;
  int frames = 1;
  std::vector<uint32_t> keys;  // virtual-key codes, in order
  // Separate flags are needed because any vector, 0,0,0 included, is a valid position and cannot
  // stand for "not given".
  bool hasEye = false, hasTarget = false;
  bool strict = false;
  Vec3 eye, target;
};

struct KeyName {
  const char* name;
  uint32_t key;
};
// No entry may have key code 0, since ParseKeys uses 0 to mean that no name matched.
constexpr KeyName kKeys[] = {
    {"Up", platform::VK_UP},       {"Down", platform::VK_DOWN},    {"Left", platform::VK_LEFT},
    {"Right", platform::VK_RIGHT}, {"PageUp", platform::VK_PRIOR}, {"PageDown", platform::VK_NEXT},
};

// Accepts plain decimal digits only, so signs and spaces fail. The limit of nine characters keeps
// the largest input, 999999999, within a 32-bit int, so atoi cannot overflow. On failure out is
// left as it was.
bool ParseInt(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int v = std::atoi(text.c_str());
  if (v < low || v > high) return false;
  out = v;
  return true;
}

// "Left,Left*3,PageUp": names as in kKeys (any letter case), each optionally
// repeated. An empty list presses nothing.
bool ParseKeys(const std::string& list, std::vector<uint32_t>& keys, std::string& problem) {
  if (list.empty()) return true;
  size_t start = 0;
  for (;;) {
    // For "Left,Left*3,PageUp" the commas are found at 4 and 11, so the items start at 0, 5 and
    // 12. The last search finds no comma, which makes the rest of the text the final item. The
    // result is five key codes: four Left and one PageUp.
    const size_t comma = list.find(',', start);
    const std::string item =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string name = item;
    int repeat = 1;
    // Splits at the first star, so "Up*2*3" has the count "2*3", which ParseInt refuses, as it
    // does the empty count in "Up*".
    const size_t star = item.find('*');
    if (star != std::string::npos) {
      name = item.substr(0, star);
      if (!ParseInt(item.substr(star + 1), 1, kMaxKeyRepeat, repeat)) {
        problem = "--keys: bad repeat count in \"" + item + "\" (NAME*N, N from 1 to " +
                  std::to_string(kMaxKeyRepeat) + ")";
        return false;
      }
    }
    uint32_t key = 0;
    for (const KeyName& k : kKeys)
      if (strcasecmp(k.name, name.c_str()) == 0) key = k.key;
    if (key == 0) {
      // An empty item comes from a leading, doubled or trailing comma, as in "Up,". The item "*3"
      // is not empty but its name is, so it is reported as an unknown key.
      problem = item.empty() ? "--keys: empty key name in \"" + list + "\""
                             : "--keys: unknown key \"" + name + "\"";
      problem += " (known: Up, Down, Left, Right, PageUp, PageDown)";
      return false;
    }
    // Codes from earlier items stay in keys when a later item fails; ReadArguments then ends with
    // a usage error, so they are not used.
    keys.insert(keys.end(), static_cast<size_t>(repeat), key);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Reads three numbers with a comma directly after the first two and nothing after the third.
// strtof skips leading white space, so "1, 2,3" passes but "1 ,2,3" does not. The result is
// assigned only once the whole text has been accepted.
bool ParseVector(const std::string& text, Vec3& out) {
  float v[3];
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    v[i] = std::strtof(p, &end);
    // An unmoved end pointer means no number was there, as in "1,,3". The finite test is for "inf"
    // and "nan", which strtof accepts as numbers.
    if (end == p || errno != 0 || !std::isfinite(v[i])) return false;
    p = end;
    if (i < 2) {
      if (*p != ',') return false;
      ++p;
    }
  }
  if (*p != '\0') return false;
  out = Vec3(v[0], v[1], v[2]);
  return true;
}

// 0 to go on, otherwise the exit status (help or version shown: 0 through `done`).
int ReadArguments(const tool_args::Arguments& args, Options& o) {
  o.strict = args.Has("strict");
  if (!args.Required("venue") || !args.Choice("venue", {"hockey", "basketball", "demo"}, o.venue) ||
      !args.Required("out") || !args.NonEmpty("out", o.out) || !args.NonEmpty("data", o.dataDir) ||
      !args.Int("frames", 1, kMaxFrames, o.frames))
    return kUsageError;
  // Each list is appended to the same vector, so a further --keys value adds presses instead of
  // replacing the earlier ones.
  for (const std::string& list : args.Values("keys")) {
    std::string problem;
    if (!ParseKeys(list, o.keys, problem)) return args.UsageError(problem);
  }
  for (const char* name : {"eye", "target"}) {
    if (!args.Has(name)) continue;
    const std::string value = args.Value(name);
    // The first letter is enough to tell the two names apart; a third name in this loop would need
    // a different test.
    Vec3& v = name[0] == 'e' ? o.eye : o.target;
    if (!ParseVector(value, v))
      return args.UsageError("--" + std::string(name) + ": \"" + value + "\" is not X,Y,Z");
    (name[0] == 'e' ? o.hasEye : o.hasTarget) = true;
  }
  // What can be seen before the venue starts is reported before it starts.
  if (const std::string problem = tool_args::FolderProblem(o.dataDir); !problem.empty())
    return args.Fail("--data " + o.dataDir + ": " + problem);
  // With an error code the test does not throw for a path that does not exist; it gives false, so
  // a new file name passes.
  std::error_code ec;
  if (std::filesystem::is_directory(o.out, ec))
    return args.Fail("--out " + o.out + ": is a folder, not a file");
  return 0;
}

// Each scene file and image of the load list that will not load, on standard
// error; true when there is none. Needs the GL context (scene files are read
// with the engine's loader into a scene of their own).
bool ReportWhatDidNotLoad(const VenueProfile& profile) {
  const VenueReport report = VenueChecker::Check(profile);
  for (const SceneFileReport& f : report.files) {
    if (f.missing)
      std::fprintf(stderr, "venue_snapshot: warning: %s not found, skipped\n", f.listed.c_str());
    else if (f.damaged)
      std::fprintf(stderr, "venue_snapshot: warning: %s: %s\n", f.listed.c_str(),
                   tool_args::Escaped(f.problem).c_str());
    // Tested apart from the missing and damaged cases, so one scene file can produce two warnings.
    if (f.ownPastTable > 0)
      std::fprintf(stderr, "venue_snapshot: warning: %s: %s\n", f.listed.c_str(),
                   tool_args::Escaped(f.OwnPastTableText()).c_str());
    // Only an image's first problem is printed, so the list must hold at least one whenever
    // missing or refused is set.
    for (const ImageReport& i : f.images)
      if (i.missing || i.refused)
        std::fprintf(stderr, "venue_snapshot: warning: %s: %s\n", i.listed.c_str(),
                     tool_args::Escaped(i.problems.front()).c_str());
  }
  return report.AllLoad();
}

// Starts the venue, applies the camera options, draws the frames and writes the PNG after the
// session has ended. Files that did not load affect only the exit status, and only under --strict.
int Run(const Options& o) {
  const VenueProfile* named = ProfileNamed(o.venue);
  const VenueProfile& profile = named ? *named : DemoProfile();
  EngineSession session;
  std::string error;
  if (!session.Start(profile, o.dataDir, error)) {
    std::fprintf(stderr, "venue_snapshot: %s\n", tool_args::Escaped(error).c_str());
    return kRunError;
  }
  const bool allLoaded = ReportWhatDidNotLoad(profile);
  // A failed demo set-up is kept here instead of returned at once, so that the frame loop is
  // skipped but session.End is still reached.
  int status = 0;
  // Comparing addresses works because DemoProfile returns a reference to the same static object on
  // every call.
  if (&profile == &DemoProfile()) {
    std::string problem;
    if (!PrepareDemoScene(*g_scene, problem)) {
      std::fprintf(stderr, "venue_snapshot: demo scene: %s\n", tool_args::Escaped(problem).c_str());
      status = kRunError;
    }
  }
  Scene& scene = *g_scene;
  if (o.hasTarget) scene.SetCameraTarget(o.target);
  if (o.hasEye) scene.SetCameraEye(o.eye);
  // Keys come after the eye and target, so they move the camera from the placement given on the
  // command line.
  for (uint32_t key : o.keys) HandleKey(key);

  RgbaImage image;
  for (int frame = 0; status == 0 && frame < o.frames; ++frame) {
    DrawFrame();
    // The back buffer's content is undefined after a swap, so it has to be read first. With
    // --frames 3 this happens at index 2 only.
    if (frame == o.frames - 1) image = ReadBackBuffer(g_glDevice->width, g_glDevice->height);
    g_glDevice->Swap();
  }
  session.End();
  if (status != 0) return status;
  if (!ImageCodec::WritePng(o.out, image, &error)) {
    std::fprintf(stderr, "venue_snapshot: %s\n", tool_args::Escaped(error).c_str());
    return kRunError;
  }
  // The PNG is already written at this point, so a strict failure still leaves the picture on
  // disk.
  return o.strict && !allLoaded ? kRunError : 0;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] {
    Options options;
    if (const int status = ReadArguments(args, options); status != 0) return status;
    // The output name is taken relative to where the tool was started, before
    // it moves into the data folder.
    std::error_code ec;
    options.out = std::filesystem::absolute(options.out, ec).string();
    // The picture may not be written over a file of the venue it shows.
    io::RecordInputs(true);
    // Recording has to be switched on before this call, because starting the session is what opens
    // the venue's files.
    return Run(options);
  });
}
