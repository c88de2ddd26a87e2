#include "app/settings.h"

#include "app/platform.h"

int32_t g_useMouse = 1;

void LoadSettings() {
  uint32_t stored = 0;
  const platform::SettingRead read = platform::ReadSetting(kSettingsKey, kUseMouseValue, &stored);
  if (read == platform::SettingRead::kOk) {
    g_useMouse = static_cast<int32_t>(stored);
    return;
  }
  if (read == platform::SettingRead::kUnreadable) return;  // never written over
  // First run, or a value that cannot be read as a number: store ours.
  platform::WriteSetting(kSettingsKey, kUseMouseValue, static_cast<uint32_t>(g_useMouse));
}
