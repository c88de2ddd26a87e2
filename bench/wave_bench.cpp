// The per-frame cost of the wave field: one StepSpectrum of a configured
// 16 x 16 surface.
#include <benchmark/benchmark.h>

#include "core/status.h"
#include "surfaces/wave_random.h"
#include "surfaces/wave_surface.h"

static void BM_StepSpectrum(benchmark::State& state) {
  ResetRandomSource();
  WaveSurface surface;
  if (surface.Configure(Vec3(), 16, 16, 0, 1, 1) != kOk) {
    state.SkipWithError("Configure failed");
    return;
  }
  for (auto _ : state) {
    surface.StepSpectrum();
    benchmark::DoNotOptimize(surface.spectrum[0]);
  }
}
BENCHMARK(BM_StepSpectrum);
