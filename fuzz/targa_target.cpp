// Targa files through the decoder the texture loader uses and, when the
// image is small enough to upload quickly, through Scene::LoadTargaBytes
// into a texture on the GL context.
#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "images/targa.h"
#include "scene/scene.h"

namespace {
// Images up to this many pixels are also uploaded (larger ones only cost
// time in the driver's mipmap building).
constexpr std::size_t kUploadedPixels = 64 * 64;
}  // namespace

void TargaTarget(const uint8_t* data, std::size_t size) {
  const long live = allocation::LiveBlocks();
  {
    ByteCursor cursor(data, size);
    TargaImage image;
    const int status = DecodeTarga(cursor, image);
    FUZZ_CHECK(status == kOk || status == kFileRejected || status == kOutOfMemory);
    if (status == kOk) {
      FUZZ_CHECK(image.pixels != nullptr);
      FUZZ_CHECK(image.width >= 1 && image.height >= 1);
      FUZZ_CHECK(image.bytesPerPixel == 3 || image.bytesPerPixel == 4);
      // Every pixel is readable (AddressSanitizer checks the block's extent).
      const std::size_t bytes = std::size_t{image.width} * image.height * image.bytesPerPixel;
      FUZZ_CHECK(bytes <= kTargaMaxBytes);
      unsigned sum = 0;
      for (std::size_t i = 0; i < bytes; i += 4096) sum += image.pixels[i];
      sum += image.pixels[bytes - 1];
      (void)sum;
    } else {
      FUZZ_CHECK(image.pixels == nullptr);
    }
    FUZZ_CHECK(cursor.pos >= data && cursor.pos <= data + size);

    if (status == kOk && std::size_t{image.width} * image.height <= kUploadedPixels) {
      FuzzInitialize();
      Scene scene;
      int slot = -1;
      FUZZ_CHECK(scene.LoadTargaBytes("fuzz.tga", data, size, static_cast<int>(size % 2), &slot) ==
                 kOk);
      FUZZ_CHECK(slot == 0 && scene.textureCount == 1);
      FUZZ_CHECK(scene.GetTexture(0) != Scene::kNoTexture);
    }
  }
  FUZZ_CHECK(allocation::LiveBlocks() == live);
}
