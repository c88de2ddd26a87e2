#include "app/settings.h"

#include "app/platform.h"

int32_t g_useMouse = 1;

void LoadSettings() {
  uint32_t stored = 0;
  if (platform::ReadSetting(kSettingsKey, kUseMouseValue, &stored) == platform::SettingRead::kOk) {
    g_useMouse = static_cast<int32_t>(stored);
    return;
  }
  // First run, or a value that cannot be read as a number: store ours.
  platform::WriteSetting(kSettingsKey, kUseMouseValue, static_cast<uint32_t>(g_useMouse));
}
