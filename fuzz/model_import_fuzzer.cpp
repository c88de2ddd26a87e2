// libFuzzer entry for venue_import's conversion target.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ModelImportTarget(data, size);
  return 0;
}
