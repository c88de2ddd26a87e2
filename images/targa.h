// Targa decoding, apart from GL: file bytes in, an R, G, B (A) pixel buffer
// out, rows in file order (the first row in the file is texture row 0; the
// descriptor's top-down bit is not looked at).
//
// Header, 18 bytes, little-endian:
//   0  u8   image ID length        (that many bytes follow the header)
//   1  u8   colour-map type        (1 = a colour map follows the ID field)
//   2  u8   image type             (10 = run-length true colour; any other
//                                   value is read as uncompressed pixels)
//   3  u16  first colour-map entry (not needed to skip the map)
//   5  u16  colour-map length      (entries)
//   7  u8   colour-map entry size  (bits)
//   8  u16  x origin, 10 u16 y origin (not used)
//  12  u16  width, 14 u16 height
//  16  u8   pixel depth            (24 or 32 accepted)
//  17  u8   image descriptor       (not used)
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteCursor;

constexpr std::size_t kTargaHeaderSize = 18;

// Largest pixel buffer one header may ask for: 8192 x 8192 x 4 bytes =
// 256 MiB, against 16 GiB for the largest 16-bit sizes, and far above every
// image a venue uses. It bounds the total, not each side, so a long thin
// image (16384 x 1) that GL takes is decoded too.
constexpr std::size_t kTargaMaxBytes = std::size_t{8192} * 8192 * 4;

struct TargaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerPixel = 0;  // 3 (R, G, B) or 4 (R, G, B, A)
  uint8_t* pixels = nullptr;   // width * height * bytesPerPixel, owned

  TargaImage() = default;
  ~TargaImage();
  TargaImage(const TargaImage&) = delete;
  TargaImage& operator=(const TargaImage&) = delete;
};

// Decodes the Targa file that starts at the cursor into `image` (replacing
// what it held). kOk; kFileRejected when the header is short, the width or
// height is 0 or the depth is not 24 or 32; kOutOfMemory when the pixels would
// take more than kTargaMaxBytes (refused before any allocation) or the pixel
// buffer cannot be obtained. Pixels the bytes do not supply (a short file, a
// run-length stream that ends early, an ID field or colour map that runs past
// the end and leaves no pixel bytes at all) are zero.
int DecodeTarga(ByteCursor& cursor, TargaImage& image);
