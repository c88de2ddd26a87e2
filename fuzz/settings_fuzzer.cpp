// libFuzzer entry for the settings-file target.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SettingsTarget(data, size);
  return 0;
}
