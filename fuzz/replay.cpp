// Runs every file under the given folders through one fuzz target, in name
// order, so an input that once crashed a loader keeps being tried by the
// ordinary test suite.
//   fuzz_replay <target> <folder>...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scene_file|targa> <folder>...\n", argv[0]);
    return 2;
  }
  const FuzzTarget target = FindFuzzTarget(argv[1]);
  if (!target) {
    std::fprintf(stderr, "%s: no target named %s\n", argv[0], argv[1]);
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec)) continue;  // a target may have no regressions yet
    for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "%s: no inputs found\n", argv[0]);
    return 1;
  }
  FuzzInitialize();
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // An exact-size heap copy, so that a read past the end leaves the block.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    std::fprintf(stderr, "%s\n", path.c_str());
    target(data.empty() ? nullptr : data.data(), data.size());
  }
  std::printf("%zu inputs replayed through %s\n", files.size(), argv[1]);
  return 0;
}
