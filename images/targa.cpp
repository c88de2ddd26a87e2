#include "images/targa.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "images/pixel_rows.h"

namespace {

constexpr uint8_t kRunLengthTrueColour = 10;

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Stored B, G, R (A); GL takes R, G, B (A). The swap is made on the way
// from the file bytes into the image, so every pixel is written once.
void CopySwapped(const uint8_t* src, uint8_t* dst, std::size_t count, uint32_t bpp) {
  SwapRedBlue(src, dst, count, bpp, FastestPixelPath());
}

// Uncompressed pixels: as many as the bytes hold. A last pixel cut short
// keeps the channels it has, the others zero. Returns the bytes of `out`
// written. Taken a piece at a time, so a file read in pieces needs no
// window of the image's size.
std::size_t CopyRaw(ByteCursor& cursor, uint8_t* out, std::size_t pixels, uint32_t bpp) {
  const std::size_t want = pixels * bpp;
  const std::size_t have = want < cursor.Remaining() ? want : cursor.Remaining();
  const std::size_t whole = have / bpp;
  const std::size_t perPiece = ByteCursor::kPiece / bpp;
  for (std::size_t done = 0; done < whole;) {
    const std::size_t n = whole - done < perPiece ? whole - done : perPiece;
    const uint8_t* src = cursor.Span(n * bpp);
    if (!src) return done * bpp;  // the file shrank while it was read
    CopySwapped(src, out + done * bpp, n, bpp);
    done += n;
  }
  const std::size_t rest = have - whole * bpp;
  if (rest == 0) return whole * bpp;
  uint8_t pixel[4] = {0, 0, 0, 0};
  cursor.Bytes(pixel, rest);
  CopySwapped(pixel, out + whole * bpp, 1, bpp);
  return (whole + 1) * bpp;
}

// Run-length packets: a header byte whose low 7 bits give 1 to 128 pixels;
// with the high bit set one pixel value follows for all of them, otherwise
// that many pixel values. A packet that would run past the image is cut at
// its end. Returns the bytes of `out` written; a stream that ends early
// leaves the rest to the caller.
std::size_t DecodeRunLength(ByteCursor& cursor, uint8_t* out, std::size_t pixelCount,
                            uint32_t bpp) {
  std::size_t done = 0;
  while (done < pixelCount) {
    uint8_t header;
    if (!cursor.Bytes(&header, 1)) break;
    std::size_t n = (header & 0x7Fu) + 1u;
    if (n > pixelCount - done) n = pixelCount - done;
    uint8_t* dst = out + done * bpp;
    if (header & 0x80u) {
      uint8_t stored[4], value[4];
      if (!cursor.Bytes(stored, bpp)) break;
      CopySwapped(stored, value, 1, bpp);
      for (std::size_t i = 0; i < n; ++i) std::memcpy(dst + i * bpp, value, bpp);
    } else {
      const std::size_t want = n * bpp;
      if (want > cursor.Remaining()) return done * bpp + CopyRaw(cursor, dst, n, bpp);
      const uint8_t* src = cursor.Span(want);
      if (!src) break;
      CopySwapped(src, dst, n, bpp);
    }
    done += n;
  }
  return done * bpp;
}

}  // namespace

TargaImage::~TargaImage() {
  FreeArray(pixels);
}

int DecodeTarga(ByteCursor& cursor, TargaImage& image) {
  FreeArray(image.pixels);
  uint8_t header[kTargaHeaderSize];
  if (!cursor.Bytes(header, sizeof header)) return kFileRejected;
  const uint32_t width = U16At(header + 12);
  const uint32_t height = U16At(header + 14);
  const uint32_t depth = header[16];
  if (width == 0 || height == 0 || (depth != 24 && depth != 32)) return kFileRejected;
  if (uint64_t{width} * height * (depth / 8) > kTargaMaxBytes) return kOutOfMemory;

  // The pixels start after the image ID and the colour map, if there is one.
  // An ID field or map that runs past the end leaves no pixel bytes: the image
  // is all black, like any short file, and still takes its texture slot.
  uint64_t skip = header[0];
  if (header[1] == 1) skip += uint64_t{U16At(header + 5)} * ((header[7] + 7u) / 8u);
  if (!cursor.Skip(skip)) cursor.SkipToEnd();

  const uint32_t bpp = depth / 8;
  const std::size_t pixelCount = std::size_t{width} * height;
  const std::size_t bytes = pixelCount * bpp;  // at most 256 MiB, see the cap
  uint8_t* pixels = NewArray<uint8_t>(bytes);
  if (!pixels) return kOutOfMemory;

  // Each pixel is written once: decoded from the bytes, or black where the
  // bytes run out.
  const std::size_t written = header[2] == kRunLengthTrueColour
                                  ? DecodeRunLength(cursor, pixels, pixelCount, bpp)
                                  : CopyRaw(cursor, pixels, pixelCount, bpp);
  std::memset(pixels + written, 0, bytes - written);

  image.width = width;
  image.height = height;
  image.bytesPerPixel = bpp;
  image.pixels = pixels;
  return kOk;
}
