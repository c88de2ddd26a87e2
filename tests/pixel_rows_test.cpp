// The texture loaders' row kernels on every path this processor runs, over
// lengths that cross each vector step (4, 5, 8 and 20 pixels a step for the
// swap, 2, 4 and 8 texels for the filters), against
// expectations worked out here from the rules. Inputs are allocated to their
// exact size, so the sanitizer builds catch a read past the end; outputs carry
// guard bytes after the last byte a kernel may write. The filters also run in
// place, as the mipmap chain runs them.
#include "images/pixel_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 32;

std::vector<PixelPath> PathsHere() {
  std::vector<PixelPath> paths{PixelPath::kPortable};
  if (PixelPathRuns(PixelPath::kSsse3)) paths.push_back(PixelPath::kSsse3);
  if (PixelPathRuns(PixelPath::kAvx2)) paths.push_back(PixelPath::kAvx2);
  return paths;
}

const char* Name(PixelPath p) {
  return p == PixelPath::kAvx2 ? "avx2" : p == PixelPath::kSsse3 ? "ssse3" : "portable";
}

// A heap block of exactly the bytes given.
struct Exact {
  explicit Exact(const Bytes& b) : size(b.size()), data(new uint8_t[b.size() ? b.size() : 1]) {
    std::copy(b.begin(), b.end(), data.get());
  }
  std::size_t size;
  std::unique_ptr<uint8_t[]> data;
};

Bytes Random(std::size_t n, std::mt19937& random) {
  Bytes b(n);
  for (uint8_t& v : b) v = static_cast<uint8_t>(random());
  return b;
}

// The output bytes, then the guard bytes, which must come back unchanged.
void ExpectOutput(const Bytes& out, const Bytes& expected, const std::string& what) {
  ASSERT_EQ(out.size(), expected.size() + kGuardBytes) << what;
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(expected.size())), expected) << what;
  for (std::size_t i = expected.size(); i < out.size(); ++i)
    ASSERT_EQ(out[i], kGuard) << what << ": written past the end, byte " << i;
}

TEST(PixelRows, PortablePathRunsEverywhere) {
  EXPECT_TRUE(PixelPathRuns(PixelPath::kPortable));
  EXPECT_TRUE(PixelPathRuns(FastestPixelPath()));
}

// Hand-worked: stored B, G, R (A) comes out R, G, B (A).
TEST(PixelRows, SwapRedBlueByHand) {
  for (PixelPath path : PathsHere()) {
    uint8_t rgb[6];
    const uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    SwapRedBlue(bgr, rgb, 2, 3, path);
    EXPECT_EQ(Bytes(rgb, rgb + 6), (Bytes{3, 2, 1, 6, 5, 4})) << Name(path);
    uint8_t rgba[8];
    const uint8_t bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    SwapRedBlue(bgra, rgba, 2, 4, path);
    EXPECT_EQ(Bytes(rgba, rgba + 8), (Bytes{3, 2, 1, 4, 7, 6, 5, 8})) << Name(path);
  }
}

TEST(PixelRows, SwapRedBlueEveryCountUpTo70) {
  std::mt19937 random(3);
  for (PixelPath path : PathsHere())
    for (uint32_t bpp : {3u, 4u})
      for (std::size_t count = 0; count <= 70; ++count) {
        const std::string what = std::string(Name(path)) + " bpp " + std::to_string(bpp) +
                                 " count " + std::to_string(count);
        const Exact in(Random(count * bpp, random));
        Bytes expected;
        for (std::size_t p = 0; p < count; ++p) {
          const uint8_t* px = in.data.get() + p * bpp;
          expected.push_back(px[2]);
          expected.push_back(px[1]);
          expected.push_back(px[0]);
          if (bpp == 4) expected.push_back(px[3]);
        }
        Bytes out(count * bpp + kGuardBytes, kGuard);
        SwapRedBlue(in.data.get(), out.data(), count, bpp, path);
        ExpectOutput(out, expected, what);
      }
}

// Hand-worked 2 x 2 boxes, rounded to nearest: (0 + 1 + 1 + 0 + 2) >> 2 = 1,
// (1 + 1 + 1 + 255 + 2) >> 2 = 65, (2 + 3 + 1 + 255 + 2) >> 2 = 65; and
// (255 x 4 + 2) >> 2 = 255, (1 + 0 + 0 + 0 + 2) >> 2 = 0, (2 + 0 + 0 + 0 + 2) >> 2 = 1.
TEST(PixelRows, HalveBoxByHand) {
  for (PixelPath path : PathsHere()) {
    const uint8_t a[6] = {0, 1, 2, 1, 1, 3}, b[6] = {1, 1, 1, 0, 255, 255};
    uint8_t out[3];
    HalveBoxRow(a, b, out, 2, 3, path);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{1, 65, 65})) << Name(path);
    const uint8_t c[8] = {255, 1, 2, 9, 255, 0, 0, 9}, d[8] = {255, 0, 0, 9, 255, 0, 0, 9};
    uint8_t out4[4];
    HalveBoxRow(c, d, out4, 2, 4, path);
    EXPECT_EQ(Bytes(out4, out4 + 4), (Bytes{255, 0, 1, 9})) << Name(path);
  }
}

TEST(PixelRows, HalveBoxEveryWidthUpTo70) {
  std::mt19937 random(5);
  for (PixelPath path : PathsHere())
    for (int c : {3, 4})
      for (uint32_t width = 0; width <= 70; ++width)
        for (int fill = 0; fill < 2; ++fill) {
          const std::string what = std::string(Name(path)) + " components " + std::to_string(c) +
                                   " width " + std::to_string(width) + (fill ? " white" : "");
          const std::size_t row = std::size_t{width} * c;
          const Exact a(fill ? Bytes(row, 255) : Random(row, random));
          const Exact b(fill ? Bytes(row, 255) : Random(row, random));
          Bytes expected;
          for (uint32_t x = 0; x < width / 2; ++x)
            for (int k = 0; k < c; ++k) {
              const std::size_t i0 = std::size_t{2 * x} * c + k, i1 = i0 + c;
              const int sum = a.data[i0] + a.data[i1] + b.data[i0] + b.data[i1];
              expected.push_back(static_cast<uint8_t>((sum + 2) / 4));
            }
          Bytes out(expected.size() + kGuardBytes, kGuard);
          HalveBoxRow(a.data.get(), b.data.get(), out.data(), width, c, path);
          ExpectOutput(out, expected, what);
          // In place, rows a and b back to back as in an image: the output
          // over the start of a, every byte after it as it was.
          Bytes rows(a.data.get(), a.data.get() + row);
          rows.insert(rows.end(), b.data.get(), b.data.get() + row);
          Exact level(rows);
          HalveBoxRow(level.data.get(), level.data.get() + row, level.data.get(), width, c, path);
          std::copy(expected.begin(), expected.end(), rows.begin());
          EXPECT_EQ(Bytes(level.data.get(), level.data.get() + level.size), rows)
              << what << " in place";
        }
}

// Hand-worked pairs, rounded down: (0 + 1) >> 1 = 0, (255 + 254) >> 1 = 254.
TEST(PixelRows, HalveLineByHand) {
  for (PixelPath path : PathsHere()) {
    const uint8_t in[6] = {0, 255, 7, 1, 254, 8};
    uint8_t out[3];
    HalveLine(in, out, 2, 3, path);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{0, 254, 7})) << Name(path);
  }
}

TEST(PixelRows, HalveLineEveryLengthUpTo70) {
  std::mt19937 random(7);
  for (PixelPath path : PathsHere())
    for (int c : {3, 4})
      for (uint32_t length = 0; length <= 70; ++length) {
        const std::string what = std::string(Name(path)) + " components " + std::to_string(c) +
                                 " length " + std::to_string(length);
        const Exact in(Random(std::size_t{length} * c, random));
        Bytes expected;
        for (uint32_t x = 0; x < length / 2; ++x)
          for (int k = 0; k < c; ++k) {
            const std::size_t i0 = std::size_t{2 * x} * c + k;
            expected.push_back(static_cast<uint8_t>((in.data[i0] + in.data[i0 + c]) / 2));
          }
        Bytes out(expected.size() + kGuardBytes, kGuard);
        HalveLine(in.data.get(), out.data(), length, c, path);
        ExpectOutput(out, expected, what);
        Bytes line(in.data.get(), in.data.get() + in.size);
        HalveLine(in.data.get(), in.data.get(), length, c, path);  // in place
        std::copy(expected.begin(), expected.end(), line.begin());
        EXPECT_EQ(Bytes(in.data.get(), in.data.get() + in.size), line) << what << " in place";
      }
}

}  // namespace
