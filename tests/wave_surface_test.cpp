// The wave model and the grid of the wave surface, without a GL context.
#include "surfaces/wave_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "surfaces/wave_random.h"
#include "writer/scene_writer.h"

namespace {

using Cd = std::complex<double>;
const double kPi = 3.14159265358979323846;
const float kStep = 0.3926991f;  // wave-number step of the 16 x 16 field

// A small mesh record, so that Configure has mesh arrays to replace.
void LoadSeaRecord(WaveSurface& s) {
  MeshData m;
  m.name = "Sea";
  m.position = Vec3(10, 0.25f, -20);
  m.vertices = {Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9)};
  m.texCoords = {{0, 0}, {1, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 0, 0)};
  ByteWriter w;
  WriteMeshRecord(w, m);
  ByteCursor cursor(w.bytes.data(), w.bytes.size());
  ASSERT_EQ(s.Load(cursor, 0), kOk);
  ASSERT_EQ(cursor.Remaining(), 0u);
}

int Mirror(int m) {
  return ((16 - m / 16) & 15) * 16 + ((16 - m % 16) & 15);
}

TEST(WaveField, PhillipsSpectrumFollowsTheWind) {
  WaveSurface s;
  ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, 0.0008f), kOk);
  EXPECT_EQ(s.Phillips(0, 0), 0.0f);
  // Worked by hand: A exp(-1 / (k2 L^2)) / k2^2 cos^2, L = |w|^2 / 9.81.
  EXPECT_NEAR(s.Phillips(kStep, 0), 0.0247136f, 1e-6);
  EXPECT_NEAR(s.Phillips(-2 * kStep, 3 * kStep), 0.000162562f, 1e-8);
  // (3, 5) steps crosses the wind (25, -15) at right angles.
  EXPECT_NEAR(s.Phillips(3 * kStep, 5 * kStep), 0.0f, 1e-12);
  // With and against the wind alike.
  EXPECT_EQ(s.Phillips(2 * kStep, -kStep), s.Phillips(-2 * kStep, kStep));
}

// Each surface draws its 512 values right after the previous one's, and
// leaves the cache empty, so the next draw starts a fresh pair.
TEST(WaveField, SurfacesConfiguredInTurnDrawConsecutiveValues) {
  ResetRandomSource();
  std::vector<float> g(1025);
  for (float& v : g) v = GaussianRandom();
  ResetRandomSource();
  WaveSurface a, b;
  ASSERT_EQ(a.Configure(Vec3(), 16, 16, 0, 1, 0.0008f), kOk);
  ASSERT_EQ(b.Configure(Vec3(), 16, 16, 0, 1, 0.0008f), kOk);
  EXPECT_EQ(GaussianRandom(), g[1024]);
  const WaveSurface* surfaces[2] = {&a, &b};
  for (int n = 0; n < 2; ++n)
    for (int m = 0; m < 256; ++m) {
      const float kx = (m % 16 - 8) * kStep, kz = (m / 16 - 8) * kStep;
      const float root = std::sqrt(a.Phillips(kx, kz));
      EXPECT_FLOAT_EQ(surfaces[n]->spectrum0[m].re, root * g[512 * n + 2 * m] * 0.70710677f);
      EXPECT_FLOAT_EQ(surfaces[n]->spectrum0[m].im, root * g[512 * n + 2 * m + 1] * 0.70710677f);
    }
  EXPECT_NE(std::memcmp(a.spectrum0, b.spectrum0, 256 * sizeof(Complex)), 0);
}

TEST(WaveField, AmplitudeArgumentDoesNotFeedTheSpectrum) {
  std::vector<Complex> first(256);
  for (float amplitude : {0.5f, 3.0f}) {
    ResetRandomSource();
    WaveSurface s;
    ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, amplitude), kOk);
    EXPECT_EQ(s.amplitude, amplitude);
    if (amplitude == 0.5f)
      std::memcpy(first.data(), s.spectrum0, sizeof(Complex) * 256);
    else
      EXPECT_EQ(std::memcmp(first.data(), s.spectrum0, sizeof(Complex) * 256), 0);
  }
}

// The heights after n steps, worked in double: every amplitude phased as
// H(k) = h0(k) e(t) + conj(h0(-k)) conj(e(t)) with e = exp(i sqrt(9.81 |k|) t),
// summed by a plain inverse DFT, signs alternating over the grid. Rows 9 .. 15
// of H only exist in the surface through the mirror stores, and only a
// Hermitian H gives real heights.
TEST(WaveField, HeightsAreTheSignCorrectedInverseDftOfThePhasedSpectrum) {
  ResetRandomSource();
  WaveSurface s;
  ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, 1), kOk);
  for (int step = 1; step <= 3; ++step) {
    s.StepSpectrum();
    const double t = s.time;
    EXPECT_NEAR(t, 0.01 * step, 1e-6);
    std::vector<Cd> h(256);
    for (int m = 0; m < 256; ++m) {
      const double kx = (m % 16 - 8) * 2 * kPi / 16, kz = (m / 16 - 8) * 2 * kPi / 16;
      const Cd e = std::polar(1.0, std::sqrt(9.81 * std::hypot(kx, kz)) * t);
      const Cd h0(s.spectrum0[m].re, s.spectrum0[m].im);
      const Cd h0mirror(s.spectrum0[Mirror(m)].re, s.spectrum0[Mirror(m)].im);
      h[m] = h0 * e + std::conj(h0mirror) * std::conj(e);
    }
    EXPECT_EQ(h[8 * 16 + 8], Cd(0, 0));  // k = (0, 0)
    double largest = 0, sum = 0;
    for (int x = 0; x < 256; ++x) {
      Cd height = 0;
      for (int m = 0; m < 256; ++m)
        height +=
            h[m] * std::polar(1.0, 2 * kPi * ((m / 16) * (x / 16) + (m % 16) * (x % 16)) / 16);
      if ((x / 16 + x % 16) % 2) height = -height;
      EXPECT_NEAR(s.spectrum[x].re, height.real(), 1e-4) << "step " << step << " point " << x;
      EXPECT_NEAR(s.spectrum[x].im, 0.0, 1e-4) << "step " << step << " point " << x;
      largest = std::max(largest, std::fabs(height.real()));
      sum += s.spectrum[x].re;
    }
    EXPECT_GT(largest, 0.1);  // the comparison above is not between zeros
    // The mean height is the amplitude at k = (0, 0), which stays 0.
    EXPECT_NEAR(sum / 256, 0.0, 1e-5);
  }
}

TEST(WaveField, SpectrumVanishesAtTheCentreAndAcrossTheWind) {
  ResetRandomSource();
  WaveSurface s;
  ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, 1), kOk);
  for (int m = 0; m < 256; ++m) {
    const int i = m / 16 - 8, j = m % 16 - 8;
    const float size = std::hypot(s.spectrum0[m].re, s.spectrum0[m].im);
    if (i == 0 && j == 0)
      EXPECT_EQ(size, 0.0f);
    else if (5 * j == 3 * i)  // k crosses the wind (25, -15) at right angles
      EXPECT_LT(size, 1e-6f) << i << "," << j;
    else
      EXPECT_GT(size, 0.0f) << i << "," << j;
  }
}

TEST(WaveField, RunsRepeatExactly) {
  std::vector<Complex> runs[2];
  for (auto& heights : runs) {
    ResetRandomSource();
    WaveSurface s;
    ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, 1), kOk);
    for (int n = 0; n < 25; ++n) s.Update();
    heights.assign(s.spectrum, s.spectrum + 256);
  }
  EXPECT_EQ(std::memcmp(runs[0].data(), runs[1].data(), 256 * sizeof(Complex)), 0);
}

TEST(WaveSurface, ConfigureLaysOutTheGrid) {
  ResetRandomSource();
  WaveSurface s;
  LoadSeaRecord(s);
  const Vec3 origin(100, 5, -40);
  ASSERT_EQ(s.Configure(origin, 16, 16, 3, 2.0f, 1), kOk);
  EXPECT_EQ(s.vertexCount, 256u);
  EXPECT_EQ(s.texCoordCount, 256u);
  EXPECT_EQ(s.textureSlot, 3);
  EXPECT_EQ(s.time, 0.0f);
  struct {
    int n;
    Vec3 vertex;
    float u, v;
  } cases[] = {
      {0, Vec3(108, 5, -24), 0, 2},
      {17, Vec3(124, 5, -8), 2.0f / 16, 2 * (1 - 1.0f / 16)},
      {255, Vec3(348, 5, 216), 2 * 15.0f / 16, 2 * 1.0f / 16},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(s.vertices[c.n].x, c.vertex.x) << c.n;
    EXPECT_FLOAT_EQ(s.vertices[c.n].y, c.vertex.y) << c.n;
    EXPECT_FLOAT_EQ(s.vertices[c.n].z, c.vertex.z) << c.n;
    EXPECT_FLOAT_EQ(s.texCoords[c.n].u, c.u) << c.n;
    EXPECT_FLOAT_EQ(s.texCoords[c.n].v, c.v) << c.n;
  }
  // The faces of the record are kept.
  EXPECT_EQ(s.faceCount, 1u);
}

// Both texture coordinates divide by columns, also on a grid that is not square.
TEST(WaveSurface, TexturesStaySquareOnANarrowGrid) {
  WaveSurface s;
  ASSERT_EQ(s.Configure(Vec3(), 4, 3, 0, 1.0f, 1), kOk);
  EXPECT_EQ(s.vertexCount, 12u);
  EXPECT_FLOAT_EQ(s.texCoords[2 * 4 + 3].u, 0.75f);
  EXPECT_FLOAT_EQ(s.texCoords[2 * 4 + 3].v, 0.5f);
}

TEST(WaveSurface, ConfigureFailsCleanlyAtEveryAllocation) {
  const long before = allocation::LiveBlocks();
  for (long n = 1;; ++n) {
    int status;
    bool hit;
    {
      WaveSurface s;
      LoadSeaRecord(s);
      allocation::FailAt(n, false);
      status = s.Configure(Vec3(), 16, 16, 0, 1, 1);
      hit = allocation::FaultHit();
      allocation::Disarm();
      if (hit) {
        EXPECT_EQ(status, kOutOfMemory) << "allocation " << n;
        EXPECT_EQ(s.configured, 0);
        // An unconfigured surface neither steps nor answers heights.
        EXPECT_EQ(s.Update(), 0);
        EXPECT_EQ(s.time, 0.0f);
        Vec3 p(20, -7, 40);
        s.HeightAt(p);
        EXPECT_EQ(p.y, -7.0f);
      }
    }
    EXPECT_EQ(allocation::LiveBlocks(), before) << "allocation " << n;
    if (!hit) {
      EXPECT_EQ(status, kOk);
      EXPECT_GT(n, 5);  // transform, two spectra, vertices, texture coordinates
      break;
    }
  }
}

TEST(WaveSurface, ConfiguringAgainReleasesTheFirstModel) {
  const long before = allocation::LiveBlocks();
  {
    WaveSurface s;
    ASSERT_EQ(s.Configure(Vec3(), 16, 16, 0, 1, 1), kOk);
    const long once = allocation::LiveBlocks();
    ASSERT_EQ(s.Configure(Vec3(1, 2, 3), 8, 8, 0, 1, 1), kOk);
    EXPECT_EQ(allocation::LiveBlocks(), once);
    EXPECT_EQ(s.vertexCount, 64u);
  }
  EXPECT_EQ(allocation::LiveBlocks(), before);
}

TEST(WaveSurface, NegativeSizesAreRefused) {
  for (auto size : {std::pair<int, int>{-4, -4}, {-1, 16}, {16, -1}, {1 << 16, 1 << 16}}) {
    WaveSurface s;
    EXPECT_EQ(s.Configure(Vec3(), size.first, size.second, 0, 1, 1), kOutOfMemory);
    EXPECT_EQ(s.configured, 0);
    EXPECT_EQ(s.vertices, nullptr);
  }
}

// HeightAt answers the level of vertex (row - 1) x columns + col; indices
// outside the vertex array leave the point as it was.
TEST(WaveSurface, HeightAtReadsOnlyInsideTheGrid) {
  WaveSurface s;
  const Vec3 origin(32, 5, 64);
  ASSERT_EQ(s.Configure(origin, 16, 16, 0, 1, 1), kOk);
  auto cell = [&](int col, int row) {
    return Vec3(32 + 16.0f * col + 1, -7, 64 + 16.0f * row + 1);
  };
  struct {
    const char* what;
    Vec3 p;
    bool answered;
  } cases[] = {
      {"row 1, column 0: vertex 0", cell(0, 1), true},
      {"row 16, column 15: vertex 255", cell(15, 16), true},
      {"row 0: a vertex before the grid", cell(3, 0), false},
      {"row 17: past the last vertex", cell(0, 17), false},
      {"row 0, column 20: vertex 4 of the array", cell(20, 0), true},
      {"far off the grid", Vec3(1e9f, -7, 1e9f), false},
      {"far before the grid", Vec3(-1e30f, -7, -1e30f), false},
      {"not a number", Vec3(NAN, -7, NAN), false},
  };
  for (auto& c : cases) {
    Vec3 p = c.p;
    EXPECT_EQ(s.HeightAt(p), 0);
    EXPECT_EQ(p.y, c.answered ? 5.0f : -7.0f) << c.what;
  }
}

TEST(WaveSurface, UnconfiguredSurfaceDoesNothing) {
  WaveSurface s;
  LoadSeaRecord(s);
  EXPECT_EQ(s.sphereRadius, 1.0f);  // from the record
  EXPECT_EQ(s.Update(), 0);
  EXPECT_EQ(s.time, 0.0f);
  EXPECT_EQ(s.spectrum, nullptr);
  Vec3 p(20, -7, 40);
  EXPECT_EQ(s.HeightAt(p), 0);
  EXPECT_EQ(p.y, -7.0f);
  EXPECT_EQ(WaveSurface().sphereRadius, -1.0f);
}

}  // namespace
