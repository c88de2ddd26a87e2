#include "tools/venue_import/targa_output.h"

#include "tools/common/image.h"
#include "tools/common/targa_writer.h"

std::vector<uint8_t> TargaOutputBytes(const TargaOutput& out) {
  const RgbaImage& in = out.image;
  Image image(static_cast<int>(in.width), static_cast<int>(in.height), in.alpha);
  for (uint32_t y = 0; y < in.height; ++y)
    for (uint32_t x = 0; x < in.width; ++x) {
      const uint8_t* p = &in.rgba[(static_cast<size_t>(y) * in.width + x) * 4];
      image.At(static_cast<int>(x), static_cast<int>(y)) = Rgba(p[0], p[1], p[2], p[3]);
    }
  return EncodeTarga(image);
}
