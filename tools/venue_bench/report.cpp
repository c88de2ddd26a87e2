/*
 * Fills the machine part of a Report and writes the finished Report to standard output, as one
 * line of JSON or as a table. NoteMachine asks GL for its strings, so it needs a current context;
 * it belongs before the measured work and NoteLoadAfter behind it, both ahead of printing.
 * PrintJson grows one ordered JSON object through helpers that add keys to it, while PrintTable
 * prints section by section. Neither changes the Report: both work out the ratios afresh from the
 * stored medians and p95s through Ratio. The two paths share no layout, so a new figure has to be
 * added to each.
 */
#include "tools/venue_bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/app_main.h"
#include "render/gl_api.h"

// Takes the series by value because it sorts it; the caller's order of frames or runs is left
// alone.
Summary Summarise(std::vector<double> v) {
  Summary s;
  // An empty series gives a Summary of zeros. Past this line n is at least 1, which the index
  // arithmetic, front() and back() rely on.
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  // An even count has no middle element, so the two around the middle are averaged: 1, 2, 4, 9
  // gives (2 + 4) / 2 = 3. With 9 values it is v[4].
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  // Nearest rank, without interpolation: 100 values give rank 95, index 94; 9 values give
  // ceil(8.55) = 9, index 8, which is the maximum. The rank is at least 1, so the index cannot
  // wrap below 0.
  s.p95 = v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n))) - 1];
  s.min = v.front();
  s.max = v.back();
  return s;
}

// A limit that was not measured has a median of 0, so its ratio comes out as 0 and not as
// infinity. A NaN b fails the comparison too and also gives 0.
double Ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

namespace {

// Returns the value of the first "model name" line, so on a machine with several processors the
// first one speaks for all. A file that cannot be opened ends the loop at once and gives
// "unknown", as does one without such a line.
std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      // The key is padded before its colon, so the value is found from the colon: "model name : X
      // 100" gives "X 100", without the leading space.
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
  // The stream tests true only if all three reads succeeded, so a missing or short file gives
  // "unknown" and never a partial set of fields.
  return in ? a + " " + b + " " + c : "unknown";
}

// glGetString returns null on an error, and a std::string must not be built from null; such a
// string becomes empty.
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

}  // namespace

void NoteMachine(Report& r) {
  // The load is read at the moment of the call; made after the benchmark's own work, this call
  // would count that work as the machine's earlier load.
  r.loadBefore = LoadAverage();
  // The standard library may return 0 here when it cannot tell the number of processors.
  r.nproc = std::thread::hardware_concurrency();
  r.cpu = CpuModel();
  r.renderer = GlString(GL_RENDERER);
  r.glVersion = GlString(GL_VERSION);
  // Cut out of glVersion, so it has to follow the line that sets it.
  r.mesa = MesaVersion(r.glVersion);
  // LP_NUM_THREADS sets the thread count of Mesa's software rasteriser, which bears on the frame
  // times. When it is unset, lpThreads stays empty.
  if (const char* t = std::getenv("LP_NUM_THREADS")) r.lpThreads = t;
}

// Until this is called loadAfter is empty, and both outputs would show it so.
void NoteLoadAfter(Report& r) {
  r.loadAfter = LoadAverage();
}

namespace {

using Json = nlohmann::ordered_json;

// A time or a ratio; 0 for what cannot be written as a JSON number.
double Number(double v) {
  // The JSON library writes NaN and infinity as null, which would change the field's type for
  // whoever reads the output.
  return std::isfinite(v) ? v : 0.0;
}

// The keys carry no unit, so the caller's key must: AddHead stores these under "venue_ms" and
// "limit_ms". TimesJson puts the unit in its own keys instead.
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
  // The per-texture limit and both order-keeping limits are written with these same keys, so their
  // pictures can be compared key by key.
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
  // The address of the phase tells the two passes apart when the key is chosen below, so start and
  // path must be two separate objects.
  for (const LimitPhase* phase : {&start, &path}) {
    Json p = TimesJson(phase->time);
    p["triangles"] = phase->triangles;
    p["draw_calls"] = phase->drawCalls;
    p[ordered ? "texture_changes" : "binds"] = phase->binds;
    if (ordered) p["state_changes"] = phase->stateChanges;
    j[phase == &start ? "start" : "path"] = p;
  }
  // Real time over limit time: a real median of 10 ms against 4 ms gives 2.5, the factor by which
  // the real frame is slower than the limit.
  j["ratio_start"] = Number(Ratio(r.start.time.median, start.time.median));
  j["ratio_path"] = Number(Ratio(r.path.time.median, path.time.median));
  j["ratio_start_p95"] = Number(Ratio(r.start.time.p95, start.time.p95));
  j["ratio_path_p95"] = Number(Ratio(r.path.time.p95, path.time.p95));
}

// The machine, the scene and the loads.
void AddHead(Json& j, const Report& r) {
  j["tool"] = "venue_bench";
  j["venue"] = r.venue;
  j["scale"] = r.scale;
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
  // Made an object from the start, since a default Json is null and a scene without kinds would
  // print null in place of {}. The map iterates in key order, so the kinds come out sorted by
  // name.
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
}

// The real frame, the limits and the pictures.
void AddFramesAndPictures(Json& j, const Report& r) {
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
  // Tells how the limit's arrays were supplied, since the two ways can differ in speed and runs
  // are only comparable with the same one.
  limit["arrays"] = r.buffers ? "vertex buffer objects" : "client arrays";
  limit["gathered_triangles"] = r.limitStaticTriangles;
  AddLimitFigures(limit, r, r.limitStart, r.limitPath, false);
  // Each order-keeping limit becomes an object of its own, under its key, inside "limit"; the
  // per-texture figures lie directly in "limit". The keys must therefore differ from each other
  // and from the names used there.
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
  // The cast comes first so that the product is formed in 64 bits and not in int.
  image["pixels"] = static_cast<uint64_t>(kWindowWidth) * kWindowHeight;
  image["start_drawn"] = r.startDrawn;
  AddDifferences(image, r.pictures);
  image["path_checkpoints"] = r.checkpoints;
  j["image"] = image;
}

}  // namespace

void PrintJson(const Report& r) {
  Json j;
  AddHead(j, r);
  AddFramesAndPictures(j, r);
  // An indent of -1 keeps the object on one line. The replace handler matters because the GL and
  // /proc strings come from outside: a byte that is not valid UTF-8 becomes a replacement
  // character, where the default handler would throw and lose the whole report.
  std::printf("%s\n", j.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

namespace {

// The run, the machine, the scene and the loads.
void PrintHead(const Report& r) {
  std::printf("venue_bench: %s, scale %d, %d x %d, %s\n", r.venue.c_str(), r.scale, kWindowWidth,
              kWindowHeight, r.renderer.c_str());
  std::printf("machine: %u cpus, %s, %s; load average %s before, %s after\n", r.nproc,
              r.cpu.c_str(), r.glVersion.c_str(), r.loadBefore.c_str(), r.loadAfter.c_str());
  std::printf("scene: %u objects, %u textures, %llu triangles stored (", r.objects, r.textures,
              static_cast<unsigned long long>(r.storedTriangles));
  // Puts the comma before each kind but the first, giving for instance "a 3, b 5" and nothing
  // between the brackets for an empty map.
  bool first = true;
  for (const auto& k : r.kinds) {
    std::printf("%s%s %d", first ? "" : ", ", k.first.c_str(), k.second);
    first = false;
  }
  std::printf(")\n\n");
  // Only median, min and max are shown. Over kLoadRuns = 9 values the nearest-rank p95 equals the
  // maximum anyway.
  std::printf("load (median of %d)            ms      min      max\n", kLoadRuns);
  std::printf("  Venue::Load            %8.1f %8.1f %8.1f\n", r.venueLoad.median, r.venueLoad.min,
              r.venueLoad.max);
  // Megabytes are decimal here, 12500000 bytes being 12.5 MB; the JSON has the plain byte counts.
  std::printf(
      "  limit: read + upload   %8.1f %8.1f %8.1f   %u files, %.1f MB; %u textures, %u "
      "levels, %.1f MB\n",
      r.limitLoad.median, r.limitLoad.min, r.limitLoad.max, r.load.fileCount,
      static_cast<double>(r.load.bytesRead) / 1e6, r.load.textureCount, r.load.levelCount,
      static_cast<double>(r.load.texelBytes) / 1e6);
  std::printf("  ratio                  %8.2f\n", Ratio(r.venueLoad.median, r.limitLoad.median));
  std::printf("  (start-up with the first load: %.1f ms)\n\n", r.startupMs);
}

// The real frame and the limits: times, counts and ratios.
void PrintFrames(const Report& r) {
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
  // The rows come from three different limits, so each carries its label and says itself whether
  // it is a start row; comparing addresses, as the loop above does, would need three cases.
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
  // The limits have no begin/end count. The "-" is printed as wide as the number in the real rows,
  // so the later columns stay aligned.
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
  // The texture and state changes shown are those of the start camera; the path's are in the JSON
  // only.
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
}

// How far the limits' pictures are from the real ones, and what the limit
// leaves out.
void PrintPictures(const Report& r) {
  const double pixels = static_cast<double>(kWindowWidth) * kWindowHeight;
  std::printf("  start picture: %llu of %.0f pixels drawn over the clear colour\n",
              static_cast<unsigned long long>(r.startDrawn), pixels);
  // The arguments go in pairs, the exact count first and then the one beyond the tolerance in
  // brackets, for the start and again for the path's worst view.
  std::printf(
      "  pictures differing at all (beyond %d steps): start %llu (%llu) px, path max %llu (%llu) "
      "px over %d views, by up to %d steps\n",
      kPixelTolerance, static_cast<unsigned long long>(r.pictures.exact.start),
      static_cast<unsigned long long>(r.pictures.beyondTolerance.start),
      static_cast<unsigned long long>(r.pictures.exact.pathMax),
      static_cast<unsigned long long>(r.pictures.beyondTolerance.pathMax), r.checkpoints,
      r.pictures.maxSteps);
  // The wording follows the way of submission, not the short row label, so any way other than
  // kArrays is called immediate-mode.
  for (const OrderedLimit* o : {&r.ordered, &r.immediate})
    std::printf(
        "  %s limit's pictures differing at all (beyond %d steps): start %llu (%llu) px, path "
        "max %llu (%llu) px, by up to %d steps\n",
        o->how == GatheredScene::Submission::kArrays ? "order-keeping" : "immediate-mode",
        kPixelTolerance, static_cast<unsigned long long>(o->pictures.exact.start),
        static_cast<unsigned long long>(o->pictures.beyondTolerance.start),
        static_cast<unsigned long long>(o->pictures.exact.pathMax),
        static_cast<unsigned long long>(o->pictures.beyondTolerance.pathMax), o->pictures.maxSteps);
  // Left out altogether when everything was gathered, whereas the JSON always has the list, empty
  // or not.
  if (!r.notGathered.empty()) {
    std::printf("  not gathered for the limit:");
    for (const std::string& s : r.notGathered) std::printf(" %s", s.c_str());
    std::printf("\n");
  }
  if (r.rebuilds > 0) std::printf("  limit re-gathered %d times for state changes\n", r.rebuilds);
}

}  // namespace

// The order of the calls is the order of the output: the load figures end with a blank line, and
// the picture lines continue the indented block that PrintFrames began.
void PrintTable(const Report& r) {
  PrintHead(r);
  PrintFrames(r);
  PrintPictures(r);
}
