#include "fuzz/fuzz_targets.h"

#include <cstring>

FuzzTarget FindFuzzTarget(const char* name) {
  if (std::strcmp(name, "scene_file") == 0) return &SceneFileTarget;
  if (std::strcmp(name, "targa") == 0) return &TargaTarget;
  if (std::strcmp(name, "settings") == 0) return &SettingsTarget;
  if (std::strcmp(name, "model_import") == 0) return &ModelImportTarget;
  if (std::strcmp(name, "export") == 0) return &ExportTarget;
  return nullptr;
}
