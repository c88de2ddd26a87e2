// Runs venue_snapshot and reads back the image it wrote.
#pragma once

#include <string>

#include "tools/common/image_codec.h"

struct Snapshot {
  int exitCode = -1;
  std::string log;  // standard output and standard error together
  RgbaImage image;  // empty unless the tool wrote a readable PNG
};

// `tool` is the program's path; `arguments` go on its command line as given,
// followed by --out naming a fresh file.
Snapshot RunSnapshot(const std::string& tool, const std::string& arguments);
