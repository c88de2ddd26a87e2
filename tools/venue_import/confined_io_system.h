// The files Assimp opens while it reads a model (the model itself, an OBJ's
// material library, a glTF's buffers) through one door: a regular file
// beneath the model's folder, opened through that folder's descriptor
// (never through a link out of it) and read whole into memory up to a
// bound through the descriptor that was checked. Anything else is refused;
// what was refused is kept, so the tool can say which reference it was.
#pragma once

#include <assimp/IOSystem.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "io/folder.h"

class ConfinedIOSystem : public Assimp::IOSystem {
 public:
  // root: the model's folder, open for as long as Assimp reads.
  ConfinedIOSystem(const io::Folder& root, uint64_t maxFileBytes)
      : root_(root), maxFileBytes_(maxFileBytes) {}

  bool Exists(const char* file) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
  void Close(Assimp::IOStream* stream) override;

  // "FILE: reason", one per refused open, in order.
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  // Why `file` may not be read ("is outside the model's folder", "no such
  // file", ...), or "" with it open.
  std::string OpenConfined(const char* file, io::InputFile& in) const;

  const io::Folder& root_;
  uint64_t maxFileBytes_;
  std::vector<std::string> refused_;
};
