#include "files/data_path.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#endif

#include "core/allocation.h"
#include "core/status.h"
#include "io/folder.h"
#include "io/input_file.h"

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

// The entry of `dir` whose name equals `name` ignoring case, or "" for none.
// Outside Windows the entries are read with readdir: names are compared as
// the bytes they are, without a path object made for each entry.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
  std::string best;
#ifdef _WIN32
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
#else
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return best;
  while (const dirent* e = readdir(d)) {
    const char* entry = e->d_name;
    if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) continue;
    if (SameIgnoringCase(entry, name) && (best.empty() || best.compare(entry) > 0)) best = entry;
  }
  closedir(d);
#endif
  return best;
}

}  // namespace

std::string WithSlashes(const char* path) {
  std::string out = path ? path : "";
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string ResolveDataPath(const char* path) {
  const std::string in = WithSlashes(path);
  // A name that exists as spelled exists component by component too, and
  // each component would be kept as written: one look-up instead of one per
  // component.
  if (!in.empty() && Exists(in)) return in;

  std::string out;
  std::size_t start = 0;
  if (!in.empty() && in[0] == '/') {
    out = "/";
    start = 1;
  }
  bool matching = true;
  while (start <= in.size()) {
    std::size_t slash = in.find('/', start);
    if (slash == std::string::npos) slash = in.size();
    std::string part = in.substr(start, slash - start);
    const std::string dir = out;
    if (matching && !part.empty() && part != "." && part != ".." && !Exists(dir + part)) {
      const std::string found = MatchInDirectory(dir, part);
      if (found.empty())
        matching = false;
      else
        part = found;
    }
    out += part;
    if (slash < in.size()) out += '/';
    start = slash + 1;
  }
  return out;
}

namespace {

bool confined = false;

}  // namespace

void ConfineDataFilesToWorkingFolder(bool on) {
  confined = on;
}

io::InputFile::Opened OpenDataFile(const char* path, io::InputFile& file) {
  // Opened without blocking (a FIFO or a device never holds the program in
  // open()) and checked on the open descriptor, so the file read is the
  // file that was checked, whatever is swapped in under its name.
  if (!confined || path[0] == '/' || (path[0] && path[1] == ':')) return file.Open(path);
  io::Folder here;
  std::string ignored;
  if (!here.Open(".", ignored)) return file.Open(path);
  return here.OpenFile(path, file);
}

std::string DataFileProblem(const char* path) {
  io::InputFile file;
  switch (OpenDataFile(path, file)) {
    case io::InputFile::Opened::kFile: return std::string();
    case io::InputFile::Opened::kOutside:
      return "leads outside the venue's folder (the tools do not follow a link out of it)";
    default: return file.Problem();
  }
}

int ReadWholeFile(const char* path, uint8_t*& data, std::size_t& size) {
  data = nullptr;
  size = 0;
  if (!path) return kFileRejected;
  io::InputFile file;
  if (OpenDataFile(path, file) != io::InputFile::Opened::kFile) return kFileRejected;
  if (file.Size() > std::numeric_limits<std::size_t>::max()) return kOutOfMemory;
  const std::size_t length = static_cast<std::size_t>(file.Size());
  uint8_t* block = static_cast<uint8_t*>(allocation::Allocate(length));
  if (!block) return kOutOfMemory;
  // A file that shrinks while being read yields the bytes that were there;
  // one that grows, the size it had.
  size = file.Read(block, length);
  data = block;
  return kOk;
}

int ReadDataFile(const char* listedName, uint8_t*& data, std::size_t& size) {
  const int status = ReadWholeFile(WithSlashes(listedName).c_str(), data, size);
  if (status != kFileRejected) return status;
  return ReadWholeFile(ResolveDataPath(listedName).c_str(), data, size);
}
