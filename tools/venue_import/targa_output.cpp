#include "tools/venue_import/targa_output.h"

#include "images/targa.h"
#include "io/input_file.h"
#include "tools/common/targa_writer.h"

std::vector<uint8_t> TargaOutputBytes(const TargaOutput& out) {
  return EncodeTarga(out.image);
}

bool TargaFileHolds(const std::string& path, const RgbaImage& image) {
  // A Targa file of the loader's largest image, with its header.
  std::vector<uint8_t> bytes;
  std::string error;
  return io::ReadRegular(path, kTargaMaxBytes + 1024, bytes, error) && bytes == EncodeTarga(image);
}
