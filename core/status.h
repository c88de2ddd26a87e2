// Status values returned by operations across the engine.
#pragma once

enum Status : int {
  kOk = 0,
  kSystemCallFailed = 1,
  kFileRejected = 4,  // cannot be opened, header not accepted, or bytes ran out
  kOutOfMemory = 5,   // allocation failed, table full, or unknown object kind
  kNoSoundDevice = 11,
};

constexpr int kNoSlot = -1;
