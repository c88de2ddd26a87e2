// The model library run apart from the tool. Assimp reads files from anywhere
// and is not safe against all of them (it can crash, loop or allocate
// without end on a damaged model), so ModelReader::Read runs in a child
// process with limits on its memory, CPU time and wall time, and hands its
// ImportedModel back through a pipe. When the child dies or is stopped, the
// tool says why and has written nothing.
#pragma once

#include <cstdint>
#include <string>

#include "tools/venue_import/model_reader.h"

struct ModelReaderLimits {
  uint64_t memoryMegabytes = 4096;  // address space of the child
  unsigned seconds = 120;           // CPU time and wall time, each
};

// False with the reason: the model's own error, or "the model reader
// crashed on this file (signal N)", "the model reader ran out of its N MB",
// "the model reader took longer than N s".
bool ReadModelApart(const std::string& path, const ModelReadOptions& options,
                    const ModelReaderLimits& limits, ImportedModel& model, std::string& error);
