// venue_bench: what a venue costs to load and to draw, each beside the limit
// measured in the same run. The venue is started headless exactly as the
// program starts it (window, GL device, scene, sound device, venue); frames
// are the program's own RenderFrame followed by glFinish, so the driver's
// work is inside the time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/platform.h"
#include "app/window_proc.h"
#include "core/allocation.h"
#include "objects/scene_object.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_device.h"
#include "scene/drawn_scene.h"
#include "scene/scene.h"
#include "tools/common/engine_session.h"
#include "tools/common/read_back.h"
#include "tools/common/tool_args.h"
#include "tools/venue_bench/camera_path.h"
#include "tools/venue_bench/frame_counts.h"
#include "tools/venue_bench/gathered_scene.h"
#include "tools/venue_bench/gl_calls.h"
#include "tools/venue_bench/load_limit.h"
#include "tools/venue_bench/report.h"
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

constexpr int kCheckpointEvery = 16;  // views of the path between two pictures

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
  // ReadOptions accepts values from 1 up, so 0 is free to mean that the option was not given.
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
  // Runs f once and ignores what it returns. GL work has to be finished inside f, otherwise the
  // clock stops while the driver may still be drawing; the callers therefore end their work with
  // glFinish.
  const auto a = std::chrono::steady_clock::now();
  f();
  return Milliseconds(a, std::chrono::steady_clock::now());
}

// The venue's start placement (Venue::Load, step 4): target, then eye.
void ResetCamera(const VenueProfile& profile) {
  g_scene->SetCameraTarget(profile.startTarget);
  g_scene->SetCameraEye(profile.startEye);
}

// A fresh scene loaded by the venue, as start-up makes it (the identity
// model-view the scene is initialised under included). Times Venue::Load.
double ReloadVenue() {
  // The old scene goes before the new one is made, and g_scene is cleared in between so that it
  // does not point at a deleted object. References to the old scene are invalid after this call.
  DeleteObject(g_scene);
  g_scene = nullptr;
  glLoadIdentity();
  g_scene = NewObject<Scene>();
  if (!g_scene || g_scene->Initialize() != 0) return -1;
  Venue* venue = g_venue;
  // The clock covers the venue's load and the wait for GL. Deleting the old scene, creating the
  // new one and initialising it are left out, since the limit it is compared with has no such
  // work.
  return TimeMs([&] {
    venue->Load();
    glFinish();
  });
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
  limit.Prepare(g_scene->View());
  picture(gathered, [&] { limit.Draw(); });
  limit.Prepare(g_scene->View());
  picture(ordered, [&] { limit.DrawOrdered(); });
  limit.Prepare(g_scene->View());
  picture(immediate, [&] { limit.DrawOrdered(GatheredScene::Submission::kImmediate); });
}

// A limit frame from the current camera, timed (its gathering before it is
// not): the draw, the swap and glFinish.
double LimitFrame(GatheredScene& limit) {
  limit.Prepare(g_scene->View());
  return TimeMs([&] {
    g_glDevice->Clear();
    limit.Draw();
    g_glDevice->Swap();
    glFinish();
  });
}

double OrderedFrame(GatheredScene& limit,
                    GatheredScene::Submission how = GatheredScene::Submission::kArrays) {
  limit.Prepare(g_scene->View());
  return TimeMs([&] {
    g_glDevice->Clear();
    limit.DrawOrdered(how);
    g_glDevice->Swap();
    glFinish();
  });
}

// A real frame with its GL calls counted; the counts go into `counts`.
double CountedFrame(FrameCounts& counts, uint64_t& cullChanges) {
  // The counters are switched on and off outside the timed call, and the limit frames that follow
  // are not counted. The triangle and object fields of counts are left as they were; callers take
  // those from CountFrame.
  gl_calls::Start();
  const double ms = TimeMs(MeasuredFrame);
  const GlCalls calls = gl_calls::Stop();
  counts.beginEnd = calls.begins;
  counts.binds = calls.binds;
  counts.drawCalls = calls.DrawCalls();
  cullChanges = calls.cullChanges;
  return ms;
}

// 0 to go on, otherwise the exit status.
int ReadOptions(const tool_args::Arguments& args, Options& o) {
  constexpr int kMaxCount = 1000000;
  // The checks run left to right and stop at the first that fails, which leads to the usage exit
  // status. Values are written straight into o, so options that come before the failing one may
  // already be set.
  if (!args.Required("data") || !args.NonEmpty("data", o.data) || !args.Required("venue") ||
      !args.Choice("venue", {"hockey", "basketball"}, o.venue) ||
      !args.Int("scale", 1, kMaxCount, o.scale) || !args.Int("frames", 1, kMaxCount, o.frames) ||
      !args.NonEmpty("images", o.images))
    return tool_args::kExitUsage;
  o.json = args.Has("json");
  o.profile = args.Has("profile");
  // An empty text means that the folder can be used; otherwise the text becomes the reason in the
  // message.
  if (const std::string problem = tool_args::FolderProblem(o.data); !problem.empty())
    return args.Fail("--data " + o.data + ": " + problem);
  if (!o.images.empty())
    if (const std::string problem = tool_args::FolderProblem(o.images); !problem.empty())
      return args.Fail("--images " + o.images + ": " + problem);
  return 0;
}

// --profile: the warm-up, then the path's frames through MeasuredFrame and
// nothing else (what callgrind collects on), with their counts as one line.
int ProfileFrames(const Report& r, const std::vector<uint32_t>& keys) {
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
    FrameCounts c = CountFrame(*g_scene, g_scene->View());
    c.beginEnd = calls.begins;
    c.binds = calls.binds;
    c.drawCalls = calls.DrawCalls();
    total += c;
  }
  const nlohmann::ordered_json j{{"tool", "venue_bench"},
                                 {"profile", true},
                                 {"venue", r.venue},
                                 {"scale", r.scale},
                                 {"frames", r.frames},
                                 {"triangles", total.triangles},
                                 {"begin_end", total.beginEnd},
                                 {"binds", total.binds},
                                 {"draw_calls", total.drawCalls}};
  std::printf("%s\n", j.dump().c_str());
  return 0;
}

// Load: Venue::Load on a fresh scene, then the limit over the same files
// and texture levels, the two in turn, as the frames are.
void MeasureLoads(Report& r, const VenueProfile& profile) {
  std::vector<double> loads, limits;
  loads.push_back(ReloadVenue());
  r.load.Capture(*g_scene, profile);
  for (int i = 0; i < kLoadRuns; ++i) {
    limits.push_back(r.load.Run());
    if (i > 0) loads.push_back(ReloadVenue());
  }
  r.venueLoad = Summarise(loads);
  r.limitLoad = Summarise(limits);
}

// The scene: its objects by kind, with every triangle each holds, drawn
// from here or not; its textures.
void DescribeScene(Report& r) {
  const Scene& scene = *g_scene;
  r.objects = 0;
  for (uint32_t i = 0; i < scene.objectCount && i < static_cast<uint32_t>(Scene::kObjectSlots); ++i)
    if (SceneObject* o = scene.objects[i]) {
      ++r.objects;
      ++r.kinds[KindName(o->kind())];
      r.storedTriangles += DrawnScene::CollectObject(*o, g_scene->View()).triangles.size();
    }
  r.textures = scene.textureCount;
}

// The start camera after the warm-up: real, limit and both order-keeping
// limit frames in turn, each four from the same camera, so that whatever
// else the machine is doing weighs on all alike.
void MeasureStartCamera(Report& r, GatheredScene& limit) {
  OrderedLimit* const orderedLimits[2] = {&r.ordered, &r.immediate};
  for (int i = 0; i < kWarmUpFrames; ++i) {
    MeasuredFrame();
    LimitFrame(limit);
    for (const OrderedLimit* o : orderedLimits) OrderedFrame(limit, o->how);
  }
  std::vector<double> times, limitTimes, orderedTimes[2];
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
  r.start.counts = CountFrame(*g_scene, g_scene->View());
  r.start.counts.beginEnd = calls.beginEnd;
  r.start.counts.binds = calls.binds;
  r.start.counts.drawCalls = calls.drawCalls;
  r.start.cullChanges = cullChanges;
  r.start.minTriangles = r.start.maxTriangles = r.start.counts.triangles;
  r.limitStart.time = Summarise(limitTimes);
  for (int k = 0; k < 2; ++k) orderedLimits[k]->start.time = Summarise(orderedTimes[k]);
}

// The path: one key command before each frame, then the four frames in
// turn as from the start camera; counts are means over the path.
void MeasurePath(Report& r, GatheredScene& limit, const std::vector<uint32_t>& keys) {
  OrderedLimit* const orderedLimits[2] = {&r.ordered, &r.immediate};
  std::vector<double> times, limitTimes, orderedTimes[2];
  FrameCounts sum, calls;
  uint64_t cullSum = 0, cullChanges = 0;
  LimitPhase limitSum, orderedSum[2];
  r.path.minTriangles = UINT64_MAX;
  for (int i = 0; i < r.frames; ++i) {
    HandleKey(keys[static_cast<std::size_t>(i) % keys.size()]);
    times.push_back(CountedFrame(calls, cullChanges));
    FrameCounts c = CountFrame(*g_scene, g_scene->View());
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
}

// The pictures, from the start camera and from every 16th view of the path,
// written into `images` when it is not empty; false with the reason when one
// cannot be written.
bool ComparePictures(Report& r, GatheredScene& limit, const VenueProfile& profile,
                     const std::vector<uint32_t>& keys, const std::string& images,
                     std::string& error) {
  ResetCamera(profile);
  MeasuredFrame();
  RgbaImage real, gathered, ordered, immediate;
  DrawAll(limit, real, gathered, ordered, immediate);
  r.startDrawn = DrawnPixels(real);
  r.pictures.Compare(real, gathered, true);
  r.ordered.pictures.Compare(real, ordered, true);
  r.immediate.pictures.Compare(real, immediate, true);
  if (!images.empty() &&
      !WritePictures(images + "/" + r.venue, real, gathered, ordered, immediate, error))
    return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    HandleKey(keys[i]);
    if ((i + 1) % kCheckpointEvery != 0) continue;
    MeasuredFrame();  // the octree's cull for this view
    DrawAll(limit, real, gathered, ordered, immediate);
    if (!images.empty()) {
      char name[64];
      std::snprintf(name, sizeof name, "-path%03zu", i + 1);
      if (!WritePictures(images + "/" + r.venue + name, real, gathered, ordered, immediate, error))
        return false;
    }
    r.pictures.Compare(real, gathered, false);
    r.ordered.pictures.Compare(real, ordered, false);
    r.immediate.pictures.Compare(real, immediate, false);
    ++r.checkpoints;
  }
  r.pictures.Finish(r.checkpoints);
  r.ordered.pictures.Finish(r.checkpoints);
  r.immediate.pictures.Finish(r.checkpoints);
  return true;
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
  r.venue = options.venue;
  r.scale = options.scale;
  r.frames = options.frames > 0 ? options.frames : static_cast<int>(keys.size());
  r.pathKeys = static_cast<int>(keys.size());

  EngineSession session;
  std::string error;
  bool started = false;
  r.startupMs = TimeMs([&] {
    // A caller that chose drivers keeps them; otherwise no display is needed.
    started = session.Start(profile, options.data, error, headless_gl::Drivers::kKeepChosen);
    if (started) glFinish();
  });
  if (!started) return args.Fail(error);
  if (options.profile) return ProfileFrames(r, keys);

  NoteMachine(r);
  MeasureLoads(r, profile);
  DescribeScene(r);
  // The limit, gathered after a real frame from the start camera so that the
  // state it starts from is the state real frames start from.
  ResetCamera(profile);
  MeasuredFrame();
  auto gatheredScene = std::make_unique<GatheredScene>();  // its buffers go before the context
  GatheredScene& limit = *gatheredScene;
  limit.Build(*g_scene, g_scene->View());
  r.buffers = limit.UsesBuffers();
  r.limitStaticTriangles = limit.StaticTriangles();
  MeasureStartCamera(r, limit);
  MeasurePath(r, limit, keys);
  if (!ComparePictures(r, limit, profile, keys, images, error)) return args.Fail(error);
  r.rebuilds = limit.Rebuilds();
  r.notGathered = limit.NotGathered();
  gatheredScene.reset();
  NoteLoadAfter(r);

  if (options.json)
    PrintJson(r);
  else
    PrintTable(r);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  // A false result ends the program before any window or GL context is made, with the exit status
  // the parser has settled on.
  if (!args.Parse(argc, argv)) return args.ExitCode();
  return tool_args::RunGuarded(args, [&] { return Run(args); });
}
