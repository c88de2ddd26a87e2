#include "scene/data_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#endif

#include "scene/allocation.h"
#include "scene/status.h"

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

int ReadWholeFile(const char* path, uint8_t*& data, std::size_t& size) {
  data = nullptr;
  size = 0;
  if (!path) return kFileRejected;
#ifdef _WIN32
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(path), ec)) return kFileRejected;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return kFileRejected;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return kFileRejected;
  }
  uint8_t* block = static_cast<uint8_t*>(allocation::Allocate(static_cast<std::size_t>(length)));
  if (!block) {
    std::fclose(f);
    return kOutOfMemory;
  }
  // A file that shrinks while being read yields the bytes that were there.
  size = std::fread(block, 1, static_cast<std::size_t>(length), f);
  std::fclose(f);
#else
  // Opened without blocking (a FIFO or a device never holds the program in
  // open()) and checked on the open descriptor, so the file read is the
  // file that was checked, whatever is swapped in under its name.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kFileRejected;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kFileRejected;
  }
  const std::size_t length = static_cast<std::size_t>(st.st_size);
  uint8_t* block = static_cast<uint8_t*>(allocation::Allocate(length));
  if (!block) {
    ::close(fd);
    return kOutOfMemory;
  }
  // A file that shrinks while being read yields the bytes that were there;
  // one that grows, the size it had.
  while (size < length) {
    const ssize_t n = ::read(fd, block + size, length - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
#endif
  data = block;
  return kOk;
}

int ReadDataFile(const char* listedName, uint8_t*& data, std::size_t& size) {
  const int status = ReadWholeFile(WithSlashes(listedName).c_str(), data, size);
  if (status != kFileRejected) return status;
  return ReadWholeFile(ResolveDataPath(listedName).c_str(), data, size);
}
