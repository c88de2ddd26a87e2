// venue_bench's figures: what one run measured, and the two ways it prints
// them (a table, or one JSON object).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/venue_bench/frame_counts.h"
#include "tools/venue_bench/gathered_scene.h"
#include "tools/venue_bench/load_limit.h"
#include "tools/venue_bench/pictures.h"

constexpr int kWarmUpFrames = 10;
constexpr int kLoadRuns = 9;

struct Summary {
  double median = 0, p95 = 0, min = 0, max = 0;
};

// The median, 95th percentile and range of a series of times.
Summary Summarise(std::vector<double> v);

// a / b, 0 when b is not above 0.
double Ratio(double a, double b);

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
  std::string venue;
  int scale = 1;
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

// The machine: its processors, the GL renderer and version, how busy it is
// (the load average before; NoteLoadAfter the one after).
void NoteMachine(Report& r);
void NoteLoadAfter(Report& r);

void PrintJson(const Report& r);
void PrintTable(const Report& r);
