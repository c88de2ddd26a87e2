// venue_bench: what a venue costs to load and to draw, each beside the limit
// measured in the same run. The venue is started headless exactly as the
// program starts it (window, GL device, scene, sound device, venue); frames
// are the program's own RenderFrame followed by glFinish, so the driver's
// work is inside the time.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app_main.h"
#include "app/platform.h"
#include "app/window_proc.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_device.h"
#include "scene/allocation.h"
#include "scene/drawn_scene.h"
#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/read_back.h"
#include "tools/common/safe_file.h"
#include "tools/common/tool_args.h"
#include "tools/venue_bench/camera_path.h"
#include "tools/venue_bench/frame_counts.h"
#include "tools/venue_bench/gathered_scene.h"
#include "tools/venue_bench/gl_calls.h"
#include "tools/venue_bench/load_limit.h"
#include "venues/venue.h"
#include "venues/venue_profile.h"

// The measured frame: exactly what the frame loop draws, then glFinish. Kept
// out of line and outside any namespace so that callgrind can collect on it
// by name (--toggle-collect=MeasuredFrame*).
__attribute__((noinline)) void MeasuredFrame() {
  RenderFrame();
  glFinish();
}

namespace {

constexpr int kWarmUpFrames = 10;
constexpr int kLoadRuns = 9;
constexpr int kPixelTolerance = 8;  // steps of 255 in any channel
constexpr int kCheckpointEvery = 16;

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_bench";
  info.usage = "--data DIR --venue hockey|basketball [options]";
  info.summary =
      "Starts the venue in DIR (which holds Hockey/ or BasketBall/) headless, as the\n"
      "program starts it (800 x 600, SDL's offscreen driver, llvmpipe), and measures:\n"
      "  load   Venue::Load on a fresh scene (scene files, Targa images, mipmaps), median\n"
      "         of 9 runs, beside the limit: reading the same files and uploading the\n"
      "         same mipmap levels with glTexImage2D;\n"
      "  frame  RenderFrame + glFinish from the start camera and along a fixed path of\n"
      "         key commands, after 10 warm-up frames: median and 95th percentile, with\n"
      "         the triangles per frame counted from the scene's data and the\n"
      "         begin/end pairs, texture binds, draw calls and culling changes\n"
      "         counted at the GL entry points;\n"
      "  limit  the same triangles and textures, gathered from the engine's own draw\n"
      "         into world coordinates before the frame's clock starts, drawn from\n"
      "         vertex buffers, one draw call per texture and state, each limit\n"
      "         frame right after the real one from the same camera (and each limit\n"
      "         load after a real one); the ratio of the frame times, and the\n"
      "         pixels (of 800 x 600) whose colour differs at all between the two\n"
      "         pictures (0: byte-identical), beside those that differ by more than\n"
      "         8 steps;\n"
      "  ordered the order-keeping limit: the same gathered triangles in draw order,\n"
      "         one draw call per run of faces sharing texture and state, with the\n"
      "         real frame's sequence of texture and state changes (each ordered\n"
      "         frame right after the limit frame), its ratio and pixels likewise;\n"
      "  immediate the order-keeping limit sent in immediate mode (one glBegin/glEnd\n"
      "         per run, colour, texture coordinate and vertex per corner), as the\n"
      "         real draws send theirs: what the real frame costs beyond it is the\n"
      "         engine's own, what the vertex-buffer one saves is immediate mode's.";
  info.options = {
      {"data", "DIR", "folder holding the venue's data (the working directory is set there)"},
      {"venue", "NAME", "hockey or basketball"},
      {"scale", "N", "the builder's seating scale of the venue, recorded in the output"},
      {"frames", "N",
       "frames measured from the start camera and along the path\n"
       "(default 262: one pass of the path)"},
      {"json", nullptr, "print the figures as one JSON object instead of the table"},
      {"profile", nullptr,
       "load once, draw 10 warm-up frames, then N path frames through\n"
       "MeasuredFrame and nothing else (for callgrind)"},
      {"images", "DIR",
       "write the real and the limit picture of the start view and of\n"
       "every checked view of the path as PPM into DIR, an existing folder"},
  };
  info.details =
      "Exit status: 0 when measured, 1 when --data or --images is not a folder or\n"
      "start-up failed, 2 on a usage error.\n";
  return info;
}

struct Options {
  std::string data;
  std::string venue;
  int scale = 1;
  int frames = 0;  // 0: one pass of the path
  bool json = false;
  bool profile = false;
  std::string images;
};

double Milliseconds(std::chrono::steady_clock::time_point a,
                    std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

template <class F>
double TimeMs(F f) {
  const auto a = std::chrono::steady_clock::now();
  f();
  return Milliseconds(a, std::chrono::steady_clock::now());
}

struct Summary {
  double median = 0, p95 = 0, min = 0, max = 0;
};

Summary Summarise(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.p95 = v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n))) - 1];
  s.min = v.front();
  s.max = v.back();
  return s;
}

// The camera the scene draws from (the default view when its slot is empty).
const Camera& CurrentCamera() {
  static const Camera kDefaultView;
  const Scene* scene = g_scene;
  const int slot = scene ? scene->currentCamera : -1;
  const Camera* c = slot >= 0 && slot < Scene::kCameraSlots ? scene->cameras[slot] : nullptr;
  return c ? *c : kDefaultView;
}

// The venue's start placement (Venue::Load, step 4): target, then eye.
void ResetCamera(const VenueProfile& profile) {
  g_scene->SetCameraTarget(profile.startTarget);
  g_scene->SetCameraEye(profile.startEye);
}

// A fresh scene loaded by the venue, as start-up makes it (the identity
// model-view the scene is initialised under included). Times Venue::Load.
double ReloadVenue() {
  DeleteObject(g_scene);
  g_scene = nullptr;
  glLoadIdentity();
  g_scene = NewObject<Scene>();
  if (!g_scene || g_scene->Initialize() != 0) return -1;
  Venue* venue = g_venue;
  return TimeMs([&] {
    venue->Load();
    glFinish();
  });
}

// How far a limit's pictures are from the real ones, over the start view and
// the checked views of the path: pixels whose red, green or blue differs at
// all (0: byte-identical pictures), pixels that differ by more than
// kPixelTolerance steps in one of them, and the largest difference.
struct PictureDifference {
  struct Count {
    uint64_t start = 0, pathMax = 0, pathSum = 0;
    double pathMean = 0;
  };
  Count exact, beyondTolerance;
  int maxSteps = 0;

  void Compare(const RgbaImage& real, const RgbaImage& limit, bool start) {
    uint64_t differing = 0, beyond = 0;
    for (std::size_t i = 0; i + 3 < real.rgba.size(); i += 4) {
      int steps = 0;
      for (int c = 0; c < 3; ++c)
        steps = std::max(steps, std::abs(static_cast<int>(real.rgba[i + c]) -
                                         static_cast<int>(limit.rgba[i + c])));
      differing += steps > 0 ? 1 : 0;
      beyond += steps > kPixelTolerance ? 1 : 0;
      maxSteps = std::max(maxSteps, steps);
    }
    for (auto [count, n] :
         {std::pair<Count*, uint64_t>{&exact, differing}, {&beyondTolerance, beyond}}) {
      if (start) {
        count->start = n;
      } else {
        count->pathMax = std::max(count->pathMax, n);
        count->pathSum += n;
      }
    }
  }
  void Finish(int checkpoints) {
    for (Count* c : {&exact, &beyondTolerance})
      c->pathMean = checkpoints ? static_cast<double>(c->pathSum) / checkpoints : 0.0;
  }
};

// Pixels of the picture not left at the clear colour (opaque green).
uint64_t DrawnPixels(const RgbaImage& picture) {
  uint64_t n = 0;
  const std::vector<uint8_t>& p = picture.rgba;
  for (std::size_t i = 0; i + 3 < p.size(); i += 4)
    if (p[i] != 0 || p[i + 1] != 255 || p[i + 2] != 0) ++n;
  return n;
}

// The picture as a binary PPM file (rows top first), written whole.
bool WritePpm(const std::string& path, const RgbaImage& picture, std::string& error) {
  const std::string header =
      "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(bytes.size() + static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    bytes.insert(bytes.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                 picture.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
  return safe_file::WriteWhole(path, bytes, error);
}

// The four pictures of one view as PREFIX-real.ppm, -limit, -ordered and
// -immediate; false with the reason when one cannot be written.
bool WritePictures(const std::string& prefix, const RgbaImage& real, const RgbaImage& gathered,
                   const RgbaImage& ordered, const RgbaImage& immediate, std::string& error) {
  return WritePpm(prefix + "-real.ppm", real, error) &&
         WritePpm(prefix + "-limit.ppm", gathered, error) &&
         WritePpm(prefix + "-ordered.ppm", ordered, error) &&
         WritePpm(prefix + "-immediate.ppm", immediate, error);
}

// The real picture (the frame without its swap), the limit's and both
// order-keeping limits', from the current camera.
void DrawAll(GatheredScene& limit, RgbaImage& real, RgbaImage& gathered, RgbaImage& ordered,
             RgbaImage& immediate) {
  auto picture = [](RgbaImage& out, auto draw) {
    g_glDevice->Clear();
    draw();
    glFinish();
    out = ReadBackBuffer(kWindowWidth, kWindowHeight);
    g_glDevice->Swap();
  };
  picture(real, [] {
    g_scene->Update();
    g_scene->Draw();
  });
  limit.Prepare(CurrentCamera());
  picture(gathered, [&] { limit.Draw(); });
  limit.Prepare(CurrentCamera());
  picture(ordered, [&] { limit.DrawOrdered(); });
  limit.Prepare(CurrentCamera());
  picture(immediate, [&] { limit.DrawOrdered(GatheredScene::Submission::kImmediate); });
}

// A limit frame from the current camera, timed (its gathering before it is
// not): the draw, the swap and glFinish.
double LimitFrame(GatheredScene& limit) {
  limit.Prepare(CurrentCamera());
  return TimeMs([&] {
    g_glDevice->Clear();
    limit.Draw();
    g_glDevice->Swap();
    glFinish();
  });
}

double OrderedFrame(GatheredScene& limit,
                    GatheredScene::Submission how = GatheredScene::Submission::kArrays) {
  limit.Prepare(CurrentCamera());
  return TimeMs([&] {
    g_glDevice->Clear();
    limit.DrawOrdered(how);
    g_glDevice->Swap();
    glFinish();
  });
}

// A real frame with its GL calls counted; the counts go into `counts`.
double CountedFrame(FrameCounts& counts, uint64_t& cullChanges) {
  gl_calls::Start();
  const double ms = TimeMs(MeasuredFrame);
  const GlCalls calls = gl_calls::Stop();
  counts.beginEnd = calls.begins;
  counts.binds = calls.binds;
  counts.drawCalls = calls.DrawCalls();
  cullChanges = calls.cullChanges;
  return ms;
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  return "unknown";
}

// The first three fields of /proc/loadavg: how busy the machine was.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return in ? a + " " + b + " " + c : "unknown";
}

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

std::string MesaVersion(const std::string& version) {
  const std::size_t at = version.find("Mesa ");
  if (at == std::string::npos) return "";
  const std::size_t end = version.find(' ', at + 5);
  return version.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

// --- the report ------------------------------------------------------------------

struct FramePhase {
  Summary time;
  FrameCounts counts;  // per frame (the mean over the phase for counts that vary)
  uint64_t cullChanges = 0;
  uint64_t minTriangles = 0, maxTriangles = 0;
};

struct LimitPhase {
  Summary time;
  uint64_t triangles = 0, drawCalls = 0, binds = 0, stateChanges = 0;
};

// The order-keeping limit as sent one way: its phases and how far its
// pictures are from the real ones.
struct OrderedLimit {
  GatheredScene::Submission how;
  const char* key;    // its JSON object
  const char* label;  // its rows in the table
  LimitPhase start, path;
  PictureDifference pictures;
};

struct Report {
  Options options;
  int frames = 0, pathKeys = 0;
  std::string cpu, renderer, glVersion, mesa, lpThreads, loadBefore, loadAfter;
  unsigned nproc = 0;
  uint32_t objects = 0, textures = 0;
  uint64_t storedTriangles = 0;
  std::map<std::string, int> kinds;
  double startupMs = 0;
  Summary venueLoad, limitLoad;
  LoadLimit load;
  FramePhase start, path;
  LimitPhase limitStart, limitPath;
  OrderedLimit ordered{GatheredScene::Submission::kArrays, "ordered", "order", {}, {}, {}};
  OrderedLimit immediate{
      GatheredScene::Submission::kImmediate, "ordered_immediate", "immed", {}, {}, {}};
  bool buffers = false;
  int rebuilds = 0;
  uint64_t limitStaticTriangles = 0;
  std::vector<std::string> notGathered;
  uint64_t startDrawn = 0;
  PictureDifference pictures;  // of the per-texture limit
  int checkpoints = 0;
};

double Ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

using Json = nlohmann::ordered_json;

// A time or a ratio; 0 for what cannot be written as a JSON number.
double Number(double v) {
  return std::isfinite(v) ? v : 0.0;
}

Json SummaryJson(const Summary& s) {
  return Json{{"median", Number(s.median)},
              {"p95", Number(s.p95)},
              {"min", Number(s.min)},
              {"max", Number(s.max)}};
}

void AddCounts(Json& j, const FrameCounts& c) {
  j["triangles"] = c.triangles;
  j["begin_end"] = c.beginEnd;
  j["binds"] = c.binds;
  j["draw_calls"] = c.drawCalls;
  j["objects_drawn"] = c.objectsDrawn;
}

// "differing": pixels that differ at all; "beyond_tolerance": by more than
// the tolerance; "max_steps": the largest difference in one channel.
void AddDifferences(Json& j, const PictureDifference& d) {
  j["start_differing"] = d.exact.start;
  j["path_max_differing"] = d.exact.pathMax;
  j["path_mean_differing"] = Number(d.exact.pathMean);
  j["start_beyond_tolerance"] = d.beyondTolerance.start;
  j["path_max_beyond_tolerance"] = d.beyondTolerance.pathMax;
  j["path_mean_beyond_tolerance"] = Number(d.beyondTolerance.pathMean);
  j["max_steps"] = d.maxSteps;
}

Json TimesJson(const Summary& t) {
  return Json{{"median_ms", Number(t.median)},
              {"p95_ms", Number(t.p95)},
              {"min_ms", Number(t.min)},
              {"max_ms", Number(t.max)}};
}

// One limit's two phases and its ratios to the real frame; the
// order-keeping limit names its binds texture changes and adds its state
// changes.
void AddLimitFigures(Json& j, const Report& r, const LimitPhase& start, const LimitPhase& path,
                     bool ordered) {
  for (const LimitPhase* phase : {&start, &path}) {
    Json p = TimesJson(phase->time);
    p["triangles"] = phase->triangles;
    p["draw_calls"] = phase->drawCalls;
    p[ordered ? "texture_changes" : "binds"] = phase->binds;
    if (ordered) p["state_changes"] = phase->stateChanges;
    j[phase == &start ? "start" : "path"] = p;
  }
  j["ratio_start"] = Number(Ratio(r.start.time.median, start.time.median));
  j["ratio_path"] = Number(Ratio(r.path.time.median, path.time.median));
  j["ratio_start_p95"] = Number(Ratio(r.start.time.p95, start.time.p95));
  j["ratio_path_p95"] = Number(Ratio(r.path.time.p95, path.time.p95));
}

void PrintJson(const Report& r) {
  Json j;
  j["tool"] = "venue_bench";
  j["venue"] = r.options.venue;
  j["scale"] = r.options.scale;
  j["frames"] = r.frames;
  j["warm_up_frames"] = kWarmUpFrames;
  j["machine"] = Json{{"nproc", r.nproc},
                      {"cpu", r.cpu},
                      {"gl_renderer", r.renderer},
                      {"gl_version", r.glVersion},
                      {"mesa", r.mesa},
                      {"lp_num_threads", r.lpThreads},
                      {"load_average_before", r.loadBefore},
                      {"load_average_after", r.loadAfter},
                      {"width", kWindowWidth},
                      {"height", kWindowHeight}};
  Json kinds = Json::object();
  for (const auto& k : r.kinds) kinds[k.first] = k.second;
  j["scene"] = Json{{"objects", r.objects},
                    {"textures", r.textures},
                    {"stored_triangles", r.storedTriangles},
                    {"kinds", kinds}};
  j["load"] = Json{{"runs", kLoadRuns},
                   {"startup_ms", Number(r.startupMs)},
                   {"venue_ms", SummaryJson(r.venueLoad)},
                   {"limit_ms", SummaryJson(r.limitLoad)},
                   {"ratio", Number(Ratio(r.venueLoad.median, r.limitLoad.median))},
                   {"files", r.load.fileCount},
                   {"bytes_read", r.load.bytesRead},
                   {"textures", r.load.textureCount},
                   {"levels", r.load.levelCount},
                   {"texel_bytes", r.load.texelBytes}};
  Json frame;
  for (const FramePhase* phase : {&r.start, &r.path}) {
    Json p = TimesJson(phase->time);
    AddCounts(p, phase->counts);
    p["cull_changes"] = phase->cullChanges;
    p["triangles_min"] = phase->minTriangles;
    p["triangles_max"] = phase->maxTriangles;
    frame[phase == &r.start ? "start" : "path"] = p;
  }
  frame["path_keys"] = r.pathKeys;
  j["frame"] = frame;
  Json limit;
  limit["arrays"] = r.buffers ? "vertex buffer objects" : "client arrays";
  limit["gathered_triangles"] = r.limitStaticTriangles;
  AddLimitFigures(limit, r, r.limitStart, r.limitPath, false);
  for (const OrderedLimit* o : {&r.ordered, &r.immediate}) {
    Json figures;
    AddLimitFigures(figures, r, o->start, o->path, true);
    AddDifferences(figures, o->pictures);
    limit[o->key] = figures;
  }
  limit["state_rebuilds"] = r.rebuilds;
  limit["not_gathered"] = r.notGathered;
  j["limit"] = limit;
  Json image;
  image["tolerance_steps"] = kPixelTolerance;
  image["pixels"] = static_cast<uint64_t>(kWindowWidth) * kWindowHeight;
  image["start_drawn"] = r.startDrawn;
  AddDifferences(image, r.pictures);
  image["path_checkpoints"] = r.checkpoints;
  j["image"] = image;
  std::printf("%s\n", j.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void PrintTable(const Report& r) {
  const double pixels = static_cast<double>(kWindowWidth) * kWindowHeight;
  std::printf("venue_bench: %s, scale %d, %d x %d, %s\n", r.options.venue.c_str(), r.options.scale,
              kWindowWidth, kWindowHeight, r.renderer.c_str());
  std::printf("machine: %u cpus, %s, %s; load average %s before, %s after\n", r.nproc,
              r.cpu.c_str(), r.glVersion.c_str(), r.loadBefore.c_str(), r.loadAfter.c_str());
  std::printf("scene: %u objects, %u textures, %llu triangles stored (", r.objects, r.textures,
              static_cast<unsigned long long>(r.storedTriangles));
  bool first = true;
  for (const auto& k : r.kinds) {
    std::printf("%s%s %d", first ? "" : ", ", k.first.c_str(), k.second);
    first = false;
  }
  std::printf(")\n\n");
  std::printf("load (median of %d)            ms      min      max\n", kLoadRuns);
  std::printf("  Venue::Load            %8.1f %8.1f %8.1f\n", r.venueLoad.median, r.venueLoad.min,
              r.venueLoad.max);
  std::printf(
      "  limit: read + upload   %8.1f %8.1f %8.1f   %u files, %.1f MB; %u textures, %u "
      "levels, %.1f MB\n",
      r.limitLoad.median, r.limitLoad.min, r.limitLoad.max, r.load.fileCount,
      static_cast<double>(r.load.bytesRead) / 1e6, r.load.textureCount, r.load.levelCount,
      static_cast<double>(r.load.texelBytes) / 1e6);
  std::printf("  ratio                  %8.2f\n", Ratio(r.venueLoad.median, r.limitLoad.median));
  std::printf("  (start-up with the first load: %.1f ms)\n\n", r.startupMs);
  std::printf(
      "frame (%d frames, after %d warm-up)  median    p95   triangles  begin/end   binds  "
      "draw calls\n",
      r.frames, kWarmUpFrames);
  for (const auto* phase : {&r.start, &r.path})
    std::printf("  real   %-22s %7.2f %7.2f %10llu %10llu %8llu %10llu\n",
                phase == &r.start ? "start camera" : "camera path", phase->time.median,
                phase->time.p95, static_cast<unsigned long long>(phase->counts.triangles),
                static_cast<unsigned long long>(phase->counts.beginEnd),
                static_cast<unsigned long long>(phase->counts.binds),
                static_cast<unsigned long long>(phase->counts.drawCalls));
  struct LimitRow {
    const char* label;
    const LimitPhase* phase;
    bool start;
  };
  const LimitRow limitRows[] = {{"limit", &r.limitStart, true},
                                {"limit", &r.limitPath, false},
                                {r.ordered.label, &r.ordered.start, true},
                                {r.ordered.label, &r.ordered.path, false},
                                {r.immediate.label, &r.immediate.start, true},
                                {r.immediate.label, &r.immediate.path, false}};
  for (const auto& [label, phase, start] : limitRows) {
    std::printf("  %-6s %-22s %7.2f %7.2f %10llu %10s %8llu %10llu\n", label,
                start ? "start camera" : "camera path", phase->time.median, phase->time.p95,
                static_cast<unsigned long long>(phase->triangles), "-",
                static_cast<unsigned long long>(phase->binds),
                static_cast<unsigned long long>(phase->drawCalls));
  }
  std::printf(
      "  ratio real / limit: start %.2f, path %.2f  (path triangles %llu..%llu; limit "
      "from %s)\n",
      Ratio(r.start.time.median, r.limitStart.time.median),
      Ratio(r.path.time.median, r.limitPath.time.median),
      static_cast<unsigned long long>(r.path.minTriangles),
      static_cast<unsigned long long>(r.path.maxTriangles),
      r.buffers ? "vertex buffer objects" : "client arrays");
  std::printf(
      "  ratio real / order-keeping limit: start %.2f, path %.2f (p95: %.2f, %.2f); texture "
      "changes per frame %llu, state changes %llu\n",
      Ratio(r.start.time.median, r.ordered.start.time.median),
      Ratio(r.path.time.median, r.ordered.path.time.median),
      Ratio(r.start.time.p95, r.ordered.start.time.p95),
      Ratio(r.path.time.p95, r.ordered.path.time.p95),
      static_cast<unsigned long long>(r.ordered.start.binds),
      static_cast<unsigned long long>(r.ordered.start.stateChanges));
  std::printf(
      "  ratio real / the same sent in immediate mode: start %.2f, path %.2f (p95: %.2f, "
      "%.2f)\n",
      Ratio(r.start.time.median, r.immediate.start.time.median),
      Ratio(r.path.time.median, r.immediate.path.time.median),
      Ratio(r.start.time.p95, r.immediate.start.time.p95),
      Ratio(r.path.time.p95, r.immediate.path.time.p95));
  std::printf("  start picture: %llu of %.0f pixels drawn over the clear colour\n",
              static_cast<unsigned long long>(r.startDrawn), pixels);
  std::printf(
      "  pictures differing at all (beyond %d steps): start %llu (%llu) px, path max %llu (%llu) "
      "px over %d views, by up to %d steps\n",
      kPixelTolerance, static_cast<unsigned long long>(r.pictures.exact.start),
      static_cast<unsigned long long>(r.pictures.beyondTolerance.start),
      static_cast<unsigned long long>(r.pictures.exact.pathMax),
      static_cast<unsigned long long>(r.pictures.beyondTolerance.pathMax), r.checkpoints,
      r.pictures.maxSteps);
  for (const OrderedLimit* o : {&r.ordered, &r.immediate})
    std::printf(
        "  %s limit's pictures differing at all (beyond %d steps): start %llu (%llu) px, path "
        "max %llu (%llu) px, by up to %d steps\n",
        o->how == GatheredScene::Submission::kArrays ? "order-keeping" : "immediate-mode",
        kPixelTolerance, static_cast<unsigned long long>(o->pictures.exact.start),
        static_cast<unsigned long long>(o->pictures.beyondTolerance.start),
        static_cast<unsigned long long>(o->pictures.exact.pathMax),
        static_cast<unsigned long long>(o->pictures.beyondTolerance.pathMax), o->pictures.maxSteps);
  if (!r.notGathered.empty()) {
    std::printf("  not gathered for the limit:");
    for (const std::string& s : r.notGathered) std::printf(" %s", s.c_str());
    std::printf("\n");
  }
  if (r.rebuilds > 0) std::printf("  limit re-gathered %d times for state changes\n", r.rebuilds);
}

// 0 to go on, otherwise the exit status.
int ReadOptions(const tool_args::Arguments& args, Options& o) {
  constexpr int kMaxCount = 1000000;
  if (!args.Required("data") || !args.NonEmpty("data", o.data) || !args.Required("venue") ||
      !args.Choice("venue", {"hockey", "basketball"}, o.venue) ||
      !args.Int("scale", 1, kMaxCount, o.scale) || !args.Int("frames", 1, kMaxCount, o.frames) ||
      !args.NonEmpty("images", o.images))
    return tool_args::kExitUsage;
  o.json = args.Has("json");
  o.profile = args.Has("profile");
  if (const std::string problem = tool_args::FolderProblem(o.data); !problem.empty())
    return args.Fail("--data " + o.data + ": " + problem);
  if (!o.images.empty())
    if (const std::string problem = tool_args::FolderProblem(o.images); !problem.empty())
      return args.Fail("--images " + o.images + ": " + problem);
  return 0;
}

int Run(const tool_args::Arguments& args) {
  Options options;
  if (const int status = ReadOptions(args, options); status != 0) return status;
  std::string images = options.images;
  if (!images.empty() && images[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) images = std::string(cwd) + "/" + images;
  }
  const VenueProfile& profile = *ProfileNamed(options.venue);
  const std::vector<uint32_t> keys = CameraPath();

  Report r;
  r.options = options;
  r.frames = options.frames > 0 ? options.frames : static_cast<int>(keys.size());
  r.pathKeys = static_cast<int>(keys.size());
  // A caller that chose drivers keeps them; otherwise no display is needed.
  EngineSession::UseOffscreenDrivers(true);
  EngineSession session;
  std::string error;
  bool started = false;
  r.startupMs = TimeMs([&] {
    started = session.Start(profile, options.data, error);
    if (started) glFinish();
  });
  if (!started) return args.Fail(error);

  if (options.profile) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
      RenderFrame();
      glFinish();
    }
    FrameCounts total;
    for (int i = 0; i < r.frames; ++i) {
      HandleKey(keys[static_cast<std::size_t>(i) % keys.size()]);
      gl_calls::Start();
      MeasuredFrame();
      const GlCalls calls = gl_calls::Stop();
      FrameCounts c = CountFrame(*g_scene, CurrentCamera());
      c.beginEnd = calls.begins;
      c.binds = calls.binds;
      c.drawCalls = calls.DrawCalls();
      total += c;
    }
    const Json j{
        {"tool", "venue_bench"},       {"profile", true},      {"venue", options.venue},
        {"scale", options.scale},      {"frames", r.frames},   {"triangles", total.triangles},
        {"begin_end", total.beginEnd}, {"binds", total.binds}, {"draw_calls", total.drawCalls}};
    std::printf("%s\n", j.dump().c_str());
    return 0;
  }

  r.loadBefore = LoadAverage();
  r.nproc = std::thread::hardware_concurrency();
  r.cpu = CpuModel();
  r.renderer = GlString(GL_RENDERER);
  r.glVersion = GlString(GL_VERSION);
  r.mesa = MesaVersion(r.glVersion);
  if (const char* t = std::getenv("LP_NUM_THREADS")) r.lpThreads = t;

  // Load: Venue::Load on a fresh scene, then the limit over the same files
  // and texture levels.
  // The two in turn, as the frames are.
  std::vector<double> loads, limits;
  loads.push_back(ReloadVenue());
  r.load.Capture(*g_scene, profile);
  for (int i = 0; i < kLoadRuns; ++i) {
    limits.push_back(r.load.Run());
    if (i > 0) loads.push_back(ReloadVenue());
  }
  r.venueLoad = Summarise(loads);
  r.limitLoad = Summarise(limits);

  Scene& scene = *g_scene;
  r.objects = 0;
  // Every object with every triangle it holds, drawn from here or not.
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots); ++i)
    if (SceneObject* o = scene.objects[i]) {
      ++r.objects;
      ++r.kinds[KindName(o->kind())];
      r.storedTriangles += DrawnScene::CollectObject(*o, CurrentCamera()).triangles.size();
    }
  r.textures = scene.textureCount;

  // The limit, gathered after a real frame from the start camera so that the
  // state it starts from is the state real frames start from.
  ResetCamera(profile);
  MeasuredFrame();
  auto gatheredScene = std::make_unique<GatheredScene>();  // its buffers go before the context
  GatheredScene& limit = *gatheredScene;
  limit.Build(scene, CurrentCamera());
  r.buffers = limit.UsesBuffers();
  r.limitStaticTriangles = limit.StaticTriangles();

  // Real, limit and both order-keeping limit frames in turn, each four from the
  // same camera, so that whatever else the machine is doing weighs on all
  // alike: the start camera after the warm-up, then the path.
  OrderedLimit* const orderedLimits[2] = {&r.ordered, &r.immediate};
  for (int i = 0; i < kWarmUpFrames; ++i) {
    MeasuredFrame();
    LimitFrame(limit);
    for (const OrderedLimit* o : orderedLimits) OrderedFrame(limit, o->how);
  }
  std::vector<double> times, limitTimes;
  std::vector<double> orderedTimes[2];
  FrameCounts calls;
  uint64_t cullChanges = 0;
  for (int i = 0; i < r.frames; ++i) {
    times.push_back(CountedFrame(calls, cullChanges));
    limitTimes.push_back(LimitFrame(limit));
    r.limitStart = {Summary(), limit.FrameTriangles(), limit.FrameDrawCalls(), limit.FrameBinds(),
                    0};
    for (int k = 0; k < 2; ++k) {
      orderedTimes[k].push_back(OrderedFrame(limit, orderedLimits[k]->how));
      orderedLimits[k]->start = {Summary(), limit.FrameTriangles(), limit.FrameDrawCalls(),
                                 limit.FrameBinds(), limit.FrameStateChanges()};
    }
  }
  r.start.time = Summarise(times);
  r.start.counts = CountFrame(scene, CurrentCamera());
  r.start.counts.beginEnd = calls.beginEnd;
  r.start.counts.binds = calls.binds;
  r.start.counts.drawCalls = calls.drawCalls;
  r.start.cullChanges = cullChanges;
  r.start.minTriangles = r.start.maxTriangles = r.start.counts.triangles;
  r.limitStart.time = Summarise(limitTimes);
  for (int k = 0; k < 2; ++k) {
    orderedLimits[k]->start.time = Summarise(orderedTimes[k]);
    orderedTimes[k].clear();
  }

  times.clear();
  limitTimes.clear();
  FrameCounts sum;
  uint64_t cullSum = 0;
  LimitPhase limitSum, orderedSum[2];
  r.path.minTriangles = UINT64_MAX;
  for (int i = 0; i < r.frames; ++i) {
    HandleKey(keys[static_cast<std::size_t>(i) % keys.size()]);
    times.push_back(CountedFrame(calls, cullChanges));
    FrameCounts c = CountFrame(scene, CurrentCamera());
    c.beginEnd = calls.beginEnd;
    c.binds = calls.binds;
    c.drawCalls = calls.drawCalls;
    sum += c;
    cullSum += cullChanges;
    r.path.minTriangles = std::min(r.path.minTriangles, c.triangles);
    r.path.maxTriangles = std::max(r.path.maxTriangles, c.triangles);
    limitTimes.push_back(LimitFrame(limit));
    limitSum.triangles += limit.FrameTriangles();
    limitSum.drawCalls += limit.FrameDrawCalls();
    limitSum.binds += limit.FrameBinds();
    for (int k = 0; k < 2; ++k) {
      orderedTimes[k].push_back(OrderedFrame(limit, orderedLimits[k]->how));
      orderedSum[k].triangles += limit.FrameTriangles();
      orderedSum[k].drawCalls += limit.FrameDrawCalls();
      orderedSum[k].binds += limit.FrameBinds();
      orderedSum[k].stateChanges += limit.FrameStateChanges();
    }
  }
  const uint64_t n = static_cast<uint64_t>(r.frames);
  r.path.time = Summarise(times);
  r.path.counts = {sum.triangles / n, sum.beginEnd / n, sum.binds / n, sum.drawCalls / n,
                   sum.objectsDrawn / n};
  r.path.cullChanges = cullSum / n;
  r.limitPath = {Summarise(limitTimes), limitSum.triangles / n, limitSum.drawCalls / n,
                 limitSum.binds / n, 0};
  for (int k = 0; k < 2; ++k)
    orderedLimits[k]->path = {Summarise(orderedTimes[k]), orderedSum[k].triangles / n,
                              orderedSum[k].drawCalls / n, orderedSum[k].binds / n,
                              orderedSum[k].stateChanges / n};

  // The pictures, from the start camera and from every 16th view of the path.
  ResetCamera(profile);
  MeasuredFrame();
  RgbaImage real, gathered, ordered, immediate;
  DrawAll(limit, real, gathered, ordered, immediate);
  r.startDrawn = DrawnPixels(real);
  r.pictures.Compare(real, gathered, true);
  r.ordered.pictures.Compare(real, ordered, true);
  r.immediate.pictures.Compare(real, immediate, true);
  if (!images.empty() && !WritePictures(images + "/" + options.venue, real, gathered, ordered,
                                        immediate, error))
    return args.Fail(error);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HandleKey(keys[i]);
    if ((i + 1) % kCheckpointEvery != 0) continue;
    MeasuredFrame();  // the octree's cull for this view
    DrawAll(limit, real, gathered, ordered, immediate);
    if (!images.empty()) {
      char name[64];
      std::snprintf(name, sizeof name, "-path%03zu", i + 1);
      if (!WritePictures(images + "/" + options.venue + name, real, gathered, ordered, immediate,
                         error))
        return args.Fail(error);
    }
    r.pictures.Compare(real, gathered, false);
    r.ordered.pictures.Compare(real, ordered, false);
    r.immediate.pictures.Compare(real, immediate, false);
    ++r.checkpoints;
  }
  r.pictures.Finish(r.checkpoints);
  for (OrderedLimit* o : orderedLimits) o->pictures.Finish(r.checkpoints);
  r.rebuilds = limit.Rebuilds();
  r.notGathered = limit.NotGathered();
  gatheredScene.reset();
  r.loadAfter = LoadAverage();

  if (options.json)
    PrintJson(r);
  else
    PrintTable(r);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return Run(args); });
}
