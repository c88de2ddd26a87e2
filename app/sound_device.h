// The sound device: opened at start-up, held, closed at shutdown. Nothing is
// ever played through it; start-up fails when it cannot be opened.
#pragma once

#include "app/platform.h"

class SoundDevice {
 public:
  int Initialize();  // kOk, or kNoSoundDevice
  int Release();     // always kOk
};

// The open device; null until Initialize and again after Release.
extern platform::AudioDevice* g_audioDevice;
extern SoundDevice* g_soundDevice;
