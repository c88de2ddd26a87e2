#include "scene/targa.h"

#include <cstring>

#include "scene/allocation.h"
#include "scene/byte_cursor.h"
#include "scene/status.h"

namespace {

constexpr uint8_t kRunLengthTrueColour = 10;

uint16_t U16At(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Uncompressed pixels: as many as the bytes hold, the rest stay zero.
void CopyRaw(ByteCursor& cursor, uint8_t* out, std::size_t bytes) {
  const std::size_t n = bytes < cursor.Remaining() ? bytes : cursor.Remaining();
  cursor.Bytes(out, n);
}

// Run-length packets: a header byte whose low 7 bits give 1 to 128 pixels;
// with the high bit set one pixel value follows for all of them, otherwise
// that many pixel values. A packet that would run past the image is cut at
// its end; a stream that ends early leaves the remaining pixels zero.
void DecodeRunLength(ByteCursor& cursor, uint8_t* out, std::size_t pixelCount, uint32_t bpp) {
  std::size_t done = 0;
  while (done < pixelCount) {
    uint8_t header;
    if (!cursor.Bytes(&header, 1)) return;
    std::size_t n = (header & 0x7Fu) + 1u;
    if (n > pixelCount - done) n = pixelCount - done;
    uint8_t* dst = out + done * bpp;
    if (header & 0x80u) {
      uint8_t value[4];
      if (!cursor.Bytes(value, bpp)) return;
      for (std::size_t i = 0; i < n; ++i) std::memcpy(dst + i * bpp, value, bpp);
    } else {
      const std::size_t want = n * bpp;
      if (want > cursor.Remaining()) {
        CopyRaw(cursor, dst, want);
        return;
      }
      cursor.Bytes(dst, want);
    }
    done += n;
  }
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
  if (!cursor.Skip(skip)) cursor.pos = cursor.end;

  const uint32_t bpp = depth / 8;
  const std::size_t pixelCount = std::size_t{width} * height;
  const std::size_t bytes = pixelCount * bpp;  // at most 256 MiB, see the cap
  uint8_t* pixels = NewArray<uint8_t>(bytes);
  if (!pixels) return kOutOfMemory;
  std::memset(pixels, 0, bytes);

  if (header[2] == kRunLengthTrueColour)
    DecodeRunLength(cursor, pixels, pixelCount, bpp);
  else
    CopyRaw(cursor, pixels, bytes);

  // Stored B, G, R (A); GL takes R, G, B (A).
  for (std::size_t i = 0; i < bytes; i += bpp) {
    const uint8_t b = pixels[i];
    pixels[i] = pixels[i + 2];
    pixels[i + 2] = b;
  }

  image.width = width;
  image.height = height;
  image.bytesPerPixel = bpp;
  image.pixels = pixels;
  return kOk;
}
