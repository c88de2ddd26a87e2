#include "app/sound_device.h"

#include "app/app_window.h"
#include "core/status.h"

platform::AudioDevice* g_audioDevice = nullptr;

int SoundDevice::Initialize() {
  g_audioDevice = platform::OpenAudioDevice();
  if (!g_audioDevice) return kNoSoundDevice;
  // The device belongs to the main window; without one it cannot be bound.
  // It stays open in that case and is closed at shutdown.
  if (!g_window || !g_window->GetHandle()) return kNoSoundDevice;
  return kOk;
}

int SoundDevice::Release() {
  if (g_audioDevice) {
    platform::CloseAudioDevice(g_audioDevice);
    g_audioDevice = nullptr;
  }
  return kOk;
}
