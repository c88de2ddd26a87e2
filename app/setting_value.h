// The text form of a stored 32-bit setting where the store keeps text (the
// settings file on Linux, localStorage in a browser).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Strict: 1 to 10 decimal digits, nothing else, at most 0xFFFFFFFF. Anything
// else is a value of the wrong type.
bool ParseSettingValue(const std::string& text, uint32_t* value);

}  // namespace platform
