#include "images/targa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "support/targa_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DecodeCase {
  const char* name;
  TargaHeader header;
  Bytes body;               // what follows the header, ID field and colour map
  Bytes expected;           // decoded pixels, R, G, B (A)
  long prefixWritten = -1;  // bytes of ID field and map in the file; -1: all
};

TargaHeader Header(uint16_t w, uint16_t h, uint8_t depth, uint8_t type = 2,
                   uint8_t descriptor = 0) {
  TargaHeader t;
  t.descriptor = descriptor;
  t.width = w;
  t.height = h;
  t.depth = depth;
  t.imageType = type;
  return t;
}

TargaHeader WithPrefix(TargaHeader t, uint8_t id, uint8_t mapType, uint16_t len, uint8_t bits) {
  t.idLength = id;
  t.mapType = mapType;
  t.mapLength = len;
  t.mapEntryBits = bits;
  return t;
}

const DecodeCase kDecodeCases[] = {
    // Stored B, G, R: the first row of the file is row 0.
    {"Rgb2x1Swapped", Header(2, 1, 24), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    {"RowsInFileOrder", Header(1, 2, 24), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    {"RgbaSwapped", Header(2, 1, 32), {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
    {"TopDownBitIgnored", Header(1, 2, 24, 2, 0x20), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    {"IdFieldSkipped", WithPrefix(Header(1, 1, 24), 5, 0, 0, 0), {1, 2, 3}, {3, 2, 1}},
    {"ColourMapSkipped", WithPrefix(Header(1, 1, 24), 2, 1, 3, 24), {1, 2, 3}, {3, 2, 1}},
    {"ColourMapEntryBitsRoundUp", WithPrefix(Header(1, 1, 24), 0, 1, 3, 15), {1, 2, 3}, {3, 2, 1}},
    // Entries of 0 bits take no bytes, whatever the map length says.
    {"ColourMapOfZeroBitEntries", WithPrefix(Header(1, 1, 24), 0, 1, 40, 0), {1, 2, 3}, {3, 2, 1}},
    // Map fields without a map (type 0) describe nothing in the file.
    {"MapFieldsIgnoredWithoutMap",
     WithPrefix(Header(1, 1, 24), 0, 0, 40, 24),
     {1, 2, 3},
     {3, 2, 1}},
    // An ID field or colour map longer than the file leaves no pixel bytes:
    // the image is black, not refused, so it keeps its texture slot.
    {"IdFieldPastFileBlack", WithPrefix(Header(1, 1, 24), 200, 0, 0, 0), {}, {0, 0, 0}, 10},
    {"ColourMapPastFileBlack",
     WithPrefix(Header(2, 1, 32), 0, 1, 65535, 32),
     {1, 2, 3},
     {0, 0, 0, 0, 0, 0, 0, 0},
     100},
    {"ShortFileBlack", Header(2, 2, 24), {1, 2, 3, 4}, {3, 2, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0}},
    {"NoPixelsAllBlack", Header(1, 1, 32), {}, {0, 0, 0, 0}},
    {"RleRun", Header(3, 1, 24, 10), {0x82, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1}},
    {"RleRaw", Header(2, 1, 24, 10), {0x01, 1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    {"RleMixedRgba",
     Header(3, 1, 32, 10),
     {0x00, 1, 2, 3, 4, 0x81, 5, 6, 7, 8},
     {3, 2, 1, 4, 7, 6, 5, 8, 7, 6, 5, 8}},
    // Packets may cross rows; a packet longer than the rest of the image is cut.
    {"RleAcrossRows", Header(1, 2, 24, 10), {0x81, 1, 2, 3}, {3, 2, 1, 3, 2, 1}},
    {"RleRunPastImage", Header(2, 1, 24, 10), {0xFF, 1, 2, 3, 0x80, 9, 9, 9}, {3, 2, 1, 3, 2, 1}},
    {"RleRawPastImage", Header(1, 1, 24, 10), {0x7F, 1, 2, 3, 4, 5, 6}, {3, 2, 1}},
    {"RleRawPastFile", Header(3, 1, 24, 10), {0x02, 1, 2, 3, 4}, {3, 2, 1, 0, 0, 4, 0, 0, 0}},
    {"RleRunValuePastFile", Header(2, 1, 24, 10), {0x00, 1, 2, 3, 0x80, 4}, {3, 2, 1, 0, 0, 0}},
    {"RleStreamEndsEarly", Header(2, 1, 24, 10), {0x00, 1, 2, 3}, {3, 2, 1, 0, 0, 0}},
    // Other image types are read as uncompressed pixels.
    {"OtherTypeRaw", Header(1, 1, 24, 9), {0x80, 1, 2}, {2, 1, 0x80}},
};

class TargaDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TargaDecode, Pixels) {
  const DecodeCase& c = GetParam();
  const Bytes file = TargaFile(c.header, c.body, c.prefixWritten);
  ByteCursor cursor(file.data(), file.size());
  const long live = allocation::LiveBlocks();
  {
    TargaImage image;
    ASSERT_EQ(DecodeTarga(cursor, image), kOk);
    EXPECT_EQ(image.width, c.header.width);
    EXPECT_EQ(image.height, c.header.height);
    EXPECT_EQ(image.bytesPerPixel, c.header.depth / 8u);
    EXPECT_EQ(Bytes(image.pixels, image.pixels + c.expected.size()), c.expected);
    EXPECT_EQ(size_t{image.width} * image.height * image.bytesPerPixel, c.expected.size());
  }
  EXPECT_EQ(allocation::LiveBlocks(), live);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargaDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefuseCase {
  const char* name;
  Bytes file;
  int status;
};

Bytes Truncated(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

const RefuseCase kRefuseCases[] = {
    {"HeaderShort", Truncated(TargaFile(Header(1, 1, 24), {1, 2, 3}), 17), kFileRejected},
    {"WidthZero", TargaFile(Header(0, 1, 24), {1, 2, 3}), kFileRejected},
    {"HeightZero", TargaFile(Header(1, 0, 24), {1, 2, 3}), kFileRejected},
    {"Depth16", TargaFile(Header(1, 1, 16), {1, 2, 3}), kFileRejected},
    {"Depth8", TargaFile(Header(1, 1, 8), {1, 2, 3}), kFileRejected},
    // More pixel bytes than the 256 MiB of 8192 x 8192 x 4: refused before
    // the pixel buffer is asked for, whichever side is long.
    {"OneRowBeyondCap", TargaFile(Header(8192, 8193, 32), {}), kOutOfMemory},
    {"OneColumnBeyondCap", TargaFile(Header(8193, 8192, 32), {}), kOutOfMemory},
    {"WideRgbBeyondCap", TargaFile(Header(65535, 1366, 24), {}), kOutOfMemory},
    {"LargestHeader", TargaFile(Header(65535, 65535, 32), {}), kOutOfMemory},
};

class TargaRefuse : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(TargaRefuse, WithoutAllocating) {
  const RefuseCase& c = GetParam();
  ByteCursor cursor(c.file.data(), c.file.size());
  const long live = allocation::LiveBlocks();
  allocation::Disarm();
  TargaImage image;
  EXPECT_EQ(DecodeTarga(cursor, image), c.status);
  EXPECT_EQ(allocation::CallsSinceArm(), 0);
  EXPECT_EQ(allocation::LiveBlocks(), live);
  EXPECT_EQ(image.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargaRefuse, ::testing::ValuesIn(kRefuseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Images up to the cap are accepted, however long one side: the buffer is
// asked for (and here made to fail, so the test allocates nothing).
TEST(TargaDecoder, ImagesUpToTheCapAskForTheirBuffer) {
  const TargaHeader atCap[] = {
      Header(8192, 8192, 32),   // exactly 256 MiB
      Header(65535, 1024, 32),  // 256 MiB less 256 KiB
      Header(65535, 1365, 24),  // 65535 x 1365 x 3 bytes, just below
      Header(1, 65535, 32),
  };
  for (const TargaHeader& h : atCap) {
    SCOPED_TRACE(std::to_string(h.width) + " x " + std::to_string(h.height));
    const Bytes file = TargaFile(h, {});
    ByteCursor cursor(file.data(), file.size());
    const long live = allocation::LiveBlocks();
    allocation::FailAt(1, false);
    TargaImage image;
    EXPECT_EQ(DecodeTarga(cursor, image), kOutOfMemory);
    EXPECT_EQ(allocation::CallsSinceArm(), 1);
    EXPECT_TRUE(allocation::FaultHit());
    allocation::Disarm();
    EXPECT_EQ(allocation::LiveBlocks(), live);
  }
}

// A long thin image beyond 8192 pixels a side decodes in full.
TEST(TargaDecoder, WideImageDecodes) {
  Bytes body(16384 * 3);
  for (size_t i = 0; i < 16384; ++i) body[i * 3] = static_cast<uint8_t>(i);  // blue
  const Bytes file = TargaFile(Header(16384, 1, 24), body);
  ByteCursor cursor(file.data(), file.size());
  TargaImage image;
  ASSERT_EQ(DecodeTarga(cursor, image), kOk);
  EXPECT_EQ(image.width, 16384u);
  EXPECT_EQ(image.height, 1u);
  for (size_t i : {size_t{0}, size_t{8191}, size_t{8192}, size_t{16383}}) {
    EXPECT_EQ(image.pixels[i * 3 + 2], static_cast<uint8_t>(i)) << i;  // blue last
    EXPECT_EQ(image.pixels[i * 3], 0) << i;
  }
}

}  // namespace

namespace {

// Rows of 1 to 70 pixels, both depths, uncompressed and as one raw run-length
// packet, whole and cut inside the last pixel: each pixel comes out as stored
// bytes 2, 1, 0 (, 3); a pixel cut short keeps the bytes it has in their
// places, the rest zero; pixels the file does not reach are zero.
TEST(TargaDecoder, SwapsEveryRowLengthUpTo70) {
  for (uint8_t depth : {24, 32})
    for (uint8_t type : {2, 10})
      for (uint16_t width = 1; width <= 70; ++width)
        for (uint32_t cut = 0; cut < depth / 8u; ++cut) {
          const uint32_t bpp = depth / 8u;
          SCOPED_TRACE("depth " + std::to_string(depth) + " type " + std::to_string(type) +
                       " width " + std::to_string(width) + " cut " + std::to_string(cut));
          Bytes stored;
          for (uint32_t i = 0; i < width * bpp - cut; ++i)
            stored.push_back(static_cast<uint8_t>(i * 7 + depth));
          Bytes body = stored;
          if (type == 10) {  // packets of up to 128 raw pixels; 70 fit in one
            body.insert(body.begin(), static_cast<uint8_t>(width - 1));
          }
          Bytes expected(std::size_t{width} * bpp, 0);
          const uint8_t order[4] = {2, 1, 0, 3};
          for (uint32_t p = 0; p < width; ++p)
            for (uint32_t k = 0; k < bpp; ++k) {
              const std::size_t from = std::size_t{p} * bpp + order[k];
              if (from < stored.size()) expected[std::size_t{p} * bpp + k] = stored[from];
            }
          const Bytes file = TargaFile(Header(width, 1, depth, type), body);
          ByteCursor cursor(file.data(), file.size());
          TargaImage image;
          ASSERT_EQ(DecodeTarga(cursor, image), kOk);
          EXPECT_EQ(Bytes(image.pixels, image.pixels + expected.size()), expected);
        }
}

}  // namespace
