/*
 * Gives the targets one scratch folder per process, made on the first call and emptied away at
 * exit, and maps a target's name to its function.
 */
#include "fuzz/fuzz_targets.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz/fuzz_check.h"

const std::string& FuzzFolder() {
  static std::string folder;
  if (folder.empty()) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vantor-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so folder takes the pattern only after
    // it succeeds.
    FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
    folder = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}

FuzzTarget FindFuzzTarget(const char* name) {
  if (std::strcmp(name, "scene_file") == 0) return &SceneFileTarget;
  if (std::strcmp(name, "targa") == 0) return &TargaTarget;
  if (std::strcmp(name, "settings") == 0) return &SettingsTarget;
  if (std::strcmp(name, "model_import") == 0) return &ModelImportTarget;
  if (std::strcmp(name, "export") == 0) return &ExportTarget;
  return nullptr;
}
