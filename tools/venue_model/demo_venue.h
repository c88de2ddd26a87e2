// The demo scene: the object kinds the two programs never show as they are,
// because their draw spoils the state of everything drawn after them or
// draws nothing until an operation is called that the programs never call.
#pragma once

#include <string>

bool WriteDemo(const std::string& outDir, std::string& error);
