// What the suites that run the tools say of them: a word quoted for the
// shell, a part looked for in what a tool printed, and a one-pixel PNG a
// model's material can name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "tools/common/image_codec.h"

inline std::string Q(const std::string& s) {
  return "'" + s + "'";
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline void WriteDotPng(const std::filesystem::path& path, uint8_t r, uint8_t g, uint8_t b) {
  RgbaImage dot;
  dot.width = dot.height = 1;
  dot.rgba = {r, g, b, 255};
  const std::vector<uint8_t> png = ImageCodec::EncodePng(dot);
  Put(path, std::string(png.begin(), png.end()));
}
