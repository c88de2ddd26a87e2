/*
 * Serves the files Assimp asks for out of memory. Open turns write modes away, has OpenConfined
 * open the path beneath the root folder, reads the bytes up to the bound and hands them over in a
 * BytesStream, which Close deletes. Reasons for refusing a named file collect in refused_.
 */
#include "tools/venue_import/confined_io_system.h"

#include <algorithm>
#include <assimp/IOStream.hpp>
#include <cstring>
#include <filesystem>

#include "io/input_file.h"

namespace {

// A file's bytes, read once and served from memory.
class BytesStream : public Assimp::IOStream {
 public:
  explicit BytesStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Hands out whole elements only: with 10 bytes left and size 4, n is 2 and the last 2 bytes stay
  // unread. Dividing what is left, rather than multiplying count, avoids overflow; pos_ never
  // passes the end, so the subtraction cannot wrap.
  size_t Read(void* buffer, size_t size, size_t count) override {
    if (size == 0) return 0;
    const size_t n = std::min(count, (bytes_.size() - pos_) / size);
    std::memcpy(buffer, bytes_.data() + pos_, n * size);
    pos_ += n * size;
    return n;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    size_t base = 0;
    if (origin == aiOrigin_CUR) base = pos_;
    if (origin == aiOrigin_END) base = bytes_.size();
    // Compared by subtraction, so a huge offset cannot wrap round. From the end only offset 0
    // succeeds, and a failed seek leaves pos_ where it was.
    if (offset > bytes_.size() - base) return aiReturn_FAILURE;
    pos_ = base + offset;
    return aiReturn_SUCCESS;
  }
  size_t Tell() const override { return pos_; }
  size_t FileSize() const override { return bytes_.size(); }
  void Flush() override {}

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

std::string ConfinedIOSystem::OpenConfined(const char* file, io::InputFile& in) const {
  switch (root_.OpenFile(file, in)) {
    case io::InputFile::Opened::kFile: return std::string();
    case io::InputFile::Opened::kOutside: return "is outside the model's folder";
    default: return in.Problem();
  }
}

// A trial open, dropped on return; a miss adds nothing to refused_.
bool ConfinedIOSystem::Exists(const char* file) const {
  io::InputFile in;
  return file && OpenConfined(file, in).empty();
}

Assimp::IOStream* ConfinedIOSystem::Open(const char* file, const char* mode) {
  if (!file) return nullptr;
  if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))) {
    refused_.push_back(std::string(file) + ": not opened for writing");
    return nullptr;
  }
  io::InputFile in;
  std::string problem = OpenConfined(file, in);
  std::vector<uint8_t> bytes;
  if (problem.empty()) io::ReadRegular(in, maxFileBytes_, bytes, problem);
  if (!problem.empty()) {
    // Importers try some files more than once.
    const std::string refused = std::string(file) + ": " + problem;
    if (std::find(refused_.begin(), refused_.end(), refused) == refused_.end())
      refused_.push_back(refused);
    return nullptr;
  }
  return new BytesStream(std::move(bytes));
}

void ConfinedIOSystem::Close(Assimp::IOStream* stream) {
  delete stream;
}
