// libFuzzer entry for the exporters' target.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ExportTarget(data, size);
  return 0;
}
