/*
 * Checks the transforms against answers worked out without them: a double precision DFT for one
 * dimension, a closed-form plane wave for two, and a table for the bit reversal. The 1D cases
 * scatter Sample values through a strided buffer, transform it in place and compare it with
 * PlainDft. Direction 1 means a positive exponent and -1 a negative one. Neither direction scales,
 * so a round trip multiplies the data by the number of entries.
 */
#include "surfaces/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

using Cd = std::complex<double>;
const double kPi = 3.14159265358979323846;

// The textbook DFT with exponent direction x 2 pi i, no scaling.
std::vector<Cd> PlainDft(const std::vector<Cd>& x, int direction) {
  const size_t n = x.size();
  // The entries start at zero, which the += below relies on.
  std::vector<Cd> out(n);
  // For n = 4, direction 1 and k = t = 1 the angle is pi / 2 and the factor i; direction -1 gives
  // -i.
  for (size_t k = 0; k < n; ++k)
    for (size_t t = 0; t < n; ++t)
      out[k] += x[t] * std::polar(1.0, direction * 2 * kPi * static_cast<double>(k * t) / n);
  return out;
}

Cd Sample(int t) {
  return Cd(std::sin(1.3 * t + 0.2), std::cos(0.7 * t * t) - 0.3);
}

struct Case1D {
  int log2n, direction, stride;
};

class Fft1DMatchesPlainDft : public ::testing::TestWithParam<Case1D> {};

TEST_P(Fft1DMatchesPlainDft, OnStridedData) {
  const Case1D c = GetParam();
  const int n = 1 << c.log2n;
  // Sample's parts stay between -1.3 and 1, so no input value equals this filler.
  const Complex kUntouched{-99.0f, 77.0f};
  // With n = 16 and stride 3 there are 48 entries: the last element sits at 45 and its gap fills
  // 46 and 47.
  std::vector<Complex> buffer(static_cast<size_t>(n * c.stride), kUntouched);
  std::vector<Cd> input(n);
  for (int t = 0; t < n; ++t) {
    input[t] = Sample(t);
    buffer[t * c.stride] = {static_cast<float>(input[t].real()),
                            static_cast<float>(input[t].imag())};
  }
  EXPECT_EQ(Fft1D(buffer.data(), c.log2n, c.direction, c.stride), 0);
  const std::vector<Cd> expected = PlainDft(input, c.direction);
  for (int t = 0; t < n; ++t) {
    // The tolerance grows with the number of terms summed: 2e-5 for length 1, 3.2e-4 for length
    // 16.
    EXPECT_NEAR(buffer[t * c.stride].re, expected[t].real(), 2e-5 * n) << "element " << t;
    EXPECT_NEAR(buffer[t * c.stride].im, expected[t].imag(), 2e-5 * n) << "element " << t;
    // Gap entries must be bit for bit unchanged; with stride 1 there are none.
    for (int s = 1; s < c.stride; ++s) {
      EXPECT_EQ(buffer[t * c.stride + s].re, kUntouched.re);
      EXPECT_EQ(buffer[t * c.stride + s].im, kUntouched.im);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InverseAndForward, Fft1DMatchesPlainDft,
                         ::testing::Values(Case1D{0, 1, 1}, Case1D{1, 1, 1}, Case1D{2, 1, 1},
                                           Case1D{4, 1, 1}, Case1D{0, -1, 1}, Case1D{1, -1, 1},
                                           Case1D{2, -1, 1}, Case1D{4, -1, 1}, Case1D{4, 1, 3},
                                           Case1D{4, -1, 16}, Case1D{2, 1, 5}),
                         [](const ::testing::TestParamInfo<Case1D>& info) {
                           // GoogleTest allows only letters, digits and underscores here, so the
                           // sign of the direction becomes a word, as in n16_forward_stride16.
                           const Case1D& c = info.param;
                           return "n" + std::to_string(1 << c.log2n) +
                                  (c.direction > 0 ? "_inverse" : "_forward") + "_stride" +
                                  std::to_string(c.stride);
                         });

TEST(Fft1D, LengthsOutsideTheRangeLeaveDataAlone) {
  Complex data[2] = {{1, 2}, {3, 4}};
  // The refusal also returns 0, so only the unchanged data shows that nothing ran.
  for (int log2n : {-1, kMaxLog2Length + 1}) {
    EXPECT_EQ(Fft1D(data, log2n, 1, 1), 0);
    EXPECT_EQ(data[0].re, 1);
    EXPECT_EQ(data[1].im, 4);
  }
}

TEST(BitReverse, ReversesTheLowBits) {
  // Bits above the width are dropped: 0x1F over 4 bits gives 15. Within it 11 = 1011 becomes 1101
  // = 13.
  struct {
    uint32_t index, bits, reversed;
  } cases[] = {{0, 0, 0}, {1, 1, 1},   {1, 4, 8},     {3, 4, 12},           {6, 4, 6},
               {5, 3, 5}, {11, 4, 13}, {0x1F, 4, 15}, {1, 32, 0x80000000u}, {2, 2, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(BitReverse(c.index, c.bits), c.reversed) << c.index << " over " << c.bits << " bits";
}

// A single unit amplitude at (row a, column b) transforms into the plane wave
// exp(direction x 2 pi i (a i / rows + b j / columns)). The grid is not square
// so that rows and columns cannot be mixed up.
TEST(Fft2D, TurnsAUnitAmplitudeIntoAPlaneWave) {
  const int log2X = 3, log2Z = 2, columns = 8, rows = 4, a = 3, b = 5;
  for (int direction : {1, -1}) {
    const Fft2D fft(log2X, log2Z, direction);
    EXPECT_EQ(fft.sizeX, columns);
    EXPECT_EQ(fft.sizeZ, rows);
    std::vector<Complex> grid(columns * rows, Complex{0, 0});
    grid[a * columns + b] = {1, 0};
    EXPECT_EQ(fft.Transform(grid.data()), 0);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        // The casts keep the fractions: at i = j = 1 the phase is 3/4 + 5/8 = 1.375 turns, where
        // integer division would give 0.
        const Cd w = std::polar(
            1.0, direction * 2 * kPi *
                     (static_cast<double>(a * i) / rows + static_cast<double>(b * j) / columns));
        EXPECT_NEAR(grid[i * columns + j].re, w.real(), 1e-5) << i << "," << j;
        EXPECT_NEAR(grid[i * columns + j].im, w.imag(), 1e-5) << i << "," << j;
      }
  }
}

// Forward then inverse gives the data back scaled by the number of entries.
TEST(Fft2D, ForwardThenInverseScalesByTheSize) {
  std::vector<Complex> grid(256);
  for (int m = 0; m < 256; ++m)
    grid[m] = {static_cast<float>(Sample(m).real()), static_cast<float>(Sample(m).imag())};
  // Transform overwrites the grid, so the comparison needs this copy.
  const std::vector<Complex> original = grid;
  Fft2D(4, 4, -1).Transform(grid.data());
  Fft2D(4, 4, 1).Transform(grid.data());
  for (int m = 0; m < 256; ++m) {
    EXPECT_NEAR(grid[m].re / 256, original[m].re, 1e-5);
    EXPECT_NEAR(grid[m].im / 256, original[m].im, 1e-5);
  }
}

}  // namespace
