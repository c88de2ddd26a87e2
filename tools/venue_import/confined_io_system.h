// The files Assimp opens while it reads a model (the model itself, an OBJ's
// material library, a glTF's buffers) through one door: a regular file
// inside the model's folder tree, read whole into memory up to a bound.
// Anything else is refused; what was refused is kept, so the tool can say
// which reference it was.
#pragma once

#include <assimp/IOSystem.hpp>
#include <cstdint>
#include <string>
#include <vector>

class ConfinedIOSystem : public Assimp::IOSystem {
 public:
  ConfinedIOSystem(std::string root, uint64_t maxFileBytes)
      : root_(std::move(root)), maxFileBytes_(maxFileBytes) {}

  bool Exists(const char* file) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;
  void Close(Assimp::IOStream* stream) override;

  // "FILE: reason", one per refused open, in order.
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  std::string Located(const char* file) const;

  std::string root_;
  uint64_t maxFileBytes_;
  std::vector<std::string> refused_;
};
