#include "tools/venue_import/targa_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/common/image.h"
#include "tools/common/targa_writer.h"

namespace {

Image ToImage(const RgbaImage& in) {
  Image image(static_cast<int>(in.width), static_cast<int>(in.height), in.alpha);
  for (uint32_t y = 0; y < in.height; ++y)
    for (uint32_t x = 0; x < in.width; ++x) {
      const uint8_t* p = &in.rgba[(static_cast<size_t>(y) * in.width + x) * 4];
      image.At(static_cast<int>(x), static_cast<int>(y)) = Rgba(p[0], p[1], p[2], p[3]);
    }
  return image;
}

}  // namespace

bool TargaFileHolds(const std::string& path, const RgbaImage& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  return bytes == EncodeTarga(ToImage(image));
}

bool WriteTargaOutput(const TargaOutput& out, std::string& error) {
  std::error_code ec;
  const std::filesystem::path path(out.path);
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!SaveTarga(out.path, ToImage(out.image))) {
    error = "cannot write " + out.path;
    return false;
  }
  return true;
}
