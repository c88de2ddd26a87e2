// The settings file through LoadSettings, the way start-up reads it: the
// input is the whole file, in a private configuration folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/platform.h"
#include "app/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"

namespace {

std::string SettingsFolder() {
  static std::string folder;
  if (folder.empty()) {
    // Under TMPDIR where it is set, as every scratch folder of the tests.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantor-fuzz-settings-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}

}  // namespace

void SettingsTarget(const uint8_t* data, std::size_t size) {
  SettingsFolder();
  const std::string path = platform::SettingsFilePath(kSettingsKey);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  uint32_t before = 0;
  const platform::SettingRead read = platform::ReadSetting(kSettingsKey, kUseMouseValue, &before);
  g_useMouse = 1;
  LoadSettings();
  // A readable value is taken as it stands; anything else is replaced by
  // ours, after which the file reads back cleanly.
  if (read == platform::SettingRead::kOk)
    FUZZ_CHECK(g_useMouse == static_cast<int32_t>(before));
  else
    FUZZ_CHECK(g_useMouse == 1);
  uint32_t after = 0;
  FUZZ_CHECK(platform::ReadSetting(kSettingsKey, kUseMouseValue, &after) ==
             platform::SettingRead::kOk);
  FUZZ_CHECK(after == static_cast<uint32_t>(g_useMouse));
}
