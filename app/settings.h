// The one persistent user setting: whether the cursor is shown over the window.
#pragma once

#include <cstdint>

// 1: the cursor is shown; any other value: hidden. Main thread only.
extern int32_t g_useMouse;

// Reads "Use Mouse" from the key "Vantor\Arcade"; when the key or the value is
// missing or of the wrong type, writes the value in memory there instead.
// Never fails visibly: any error leaves g_useMouse as it is.
void LoadSettings();

constexpr const char* kSettingsKey = "Vantor\\Arcade";
constexpr const char* kUseMouseValue = "Use Mouse";
