// PNG files of RGBA images, top row first. The snapshot tool writes what a
// frame showed; the golden-image tests read the stored images back and
// compare them; the glTF exporter embeds textures as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/rgba_image.h"

// PNG bytes, 8-bit RGBA when image.alpha, else 8-bit RGB; empty when the
// image has no pixels or encoding failed.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// Writes EncodePng's bytes whole. False, with the reason in *error, when the
// file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);

// Reads any PNG the decoder understands (palette, grey, 16-bit and alpha are
// converted) into 8-bit RGBA; alpha is set when the file has an alpha channel
// or a transparent colour. False, with the reason in *error, when the file is
// missing or not a PNG.
bool ReadPng(const std::string& path, RgbaImage& image, std::string* error);
