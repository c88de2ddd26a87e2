#include "tools/venue_import/targa_output.h"

#include "scene/targa.h"
#include "tools/common/image.h"
#include "tools/common/safe_file.h"
#include "tools/common/targa_writer.h"

namespace {

std::vector<uint8_t> EncodeRgba(const RgbaImage& in) {
  Image image(static_cast<int>(in.width), static_cast<int>(in.height), in.alpha);
  for (uint32_t y = 0; y < in.height; ++y)
    for (uint32_t x = 0; x < in.width; ++x) {
      const uint8_t* p = &in.rgba[(static_cast<size_t>(y) * in.width + x) * 4];
      image.At(static_cast<int>(x), static_cast<int>(y)) = Rgba(p[0], p[1], p[2], p[3]);
    }
  return EncodeTarga(image);
}

}  // namespace

std::vector<uint8_t> TargaOutputBytes(const TargaOutput& out) {
  return EncodeRgba(out.image);
}

bool TargaFileHolds(const std::string& path, const RgbaImage& image) {
  // A Targa file of the loader's largest image, with its header.
  std::vector<uint8_t> bytes;
  std::string error;
  return safe_file::ReadRegular(path, kTargaMaxBytes + 1024, bytes, error) &&
         bytes == EncodeRgba(image);
}
