// MakeTempDir (declared in run_tool.h) with the standard library alone, so
// the suites that only need a folder of their own also build for Windows.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "support/run_tool.h"

std::string MakeTempDir(const std::string& tag) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  static std::mt19937_64 random{std::random_device{}()};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += kDigits[random() % 36];
    const fs::path dir = base / ("vantor-" + tag + "-" + suffix);
    // create_directory is false when the name exists already: take another.
    if (fs::create_directory(dir, ec)) return dir.string();
    if (ec) return {};
  }
  return {};
}
