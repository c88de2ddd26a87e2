// An ImportedModel as bytes and back, for the model reader's child process
// to hand its result to the tool (see model_reader_process.h). Both sides
// are the same program on the same machine; the bytes are never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/venue_import/imported_model.h"

std::vector<uint8_t> ImportedModelBytes(const ImportedModel& model);
// False when the bytes end early or hold more than they should (a child that
// died while writing); model is then left empty.
bool ReadImportedModelBytes(const uint8_t* data, std::size_t size, ImportedModel& model);
