// TEMPORARY header stub (textures branch provides the real one)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
std::string ResolveDataPath(const char* path);
int ReadWholeFile(const char* path, uint8_t*& data, std::size_t& size);
