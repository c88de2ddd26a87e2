// Little-endian fields appended to a byte buffer in file order: tests spell
// records out with these instead of the loader's own structs, so that a field
// swapped in a struct fails the test rather than travelling through both sides.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  PutU32(out, v);
}

inline void PutF32s(std::vector<uint8_t>& out, std::initializer_list<float> values) {
  for (float f : values) PutF32(out, f);
}

// A NUL-padded text field of `size` bytes.
inline void PutName(std::vector<uint8_t>& out, const std::string& name, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(i < name.size() ? name[i] : 0);
}
