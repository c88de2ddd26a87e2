#include "tools/venue_import/model_reader_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "io/input_file.h"
#include "io/whole_file.h"
#include "tools/venue_import/imported_model_bytes.h"

namespace {

// The child's exit statuses.
constexpr int kChildDone = 0;
constexpr int kChildOutOfMemory = 3;

// What the child sends: one byte, then (kModel) the files it read (a u32
// count, then each file's device and inode as two u64) and the model's
// bytes, or (kError) the reason it could not be read.
constexpr uint8_t kModel = 'M', kError = 'E';

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t U64At(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The files the child read, so that the tool can keep from writing over
// any of them; the model's bytes follow.
std::vector<uint8_t> FilesRead() {
  const std::vector<io::FileId>& ids = io::InputsRead();
  std::vector<uint8_t> out;
  const uint32_t count = static_cast<uint32_t>(ids.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(count >> (8 * i)));
  for (const io::FileId& id : ids) {
    PutU64(out, id.device);
    PutU64(out, id.inode);
  }
  return out;
}

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space
// for their shadow, so a limit on the address space would stop every
// allocation of a sanitized build; there the memory limit is left out (the
// time limits stay).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kMemoryLimitWorks = false;
#else
constexpr bool kMemoryLimitWorks = true;
#endif
#else
constexpr bool kMemoryLimitWorks = true;
#endif

[[noreturn]] void RunChild(int out, const std::string& path, const ModelReadOptions& options,
                           const ModelReaderLimits& limits) {
  // Dies with the tool, whatever ends it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (kMemoryLimitWorks) {
    const rlim_t bytes = static_cast<rlim_t>(limits.memoryMegabytes) << 20;
    const rlimit memory = {bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
  }
  // Past the soft limit the kernel sends SIGXCPU, which the parent reports as a timeout; the hard
  // limit kills a child that survives it. With 120 s these fall at 120 and 121 s of CPU time.
  const rlimit cpu = {limits.seconds, limits.seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // A failed operator new ends the child here, before a bad_alloc is thrown that the model library
  // could catch and turn into another error.
  std::set_new_handler([] { ::_exit(kChildOutOfMemory); });

  ImportedModel model;
  std::string error;
  std::vector<uint8_t> message;
  bool read = false;
  // Each step is told to the tool as it begins, so that a limit that stops
  // the reader names the step.
  ModelReadOptions stepped = options;
  stepped.onStep = [out](ModelReadOptions::Step step) {
    const uint8_t byte = static_cast<uint8_t>(step);
    io::WriteAll(out, &byte, 1);
  };
  try {
    io::RecordInputs(true);
    read = ModelReader::Read(path, stepped, model, error);
    if (read) {
      message = FilesRead();
      const std::vector<uint8_t> bytes = ImportedModelBytes(model);
      message.insert(message.end(), bytes.begin(), bytes.end());
      message.insert(message.begin(), kModel);
    }
  } catch (const std::bad_alloc&) {
    ::_exit(kChildOutOfMemory);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!read) {
    message.assign(error.begin(), error.end());
    message.insert(message.begin(), kError);
  }
  io::WriteAll(out, message.data(), message.size());
  ::_exit(kChildDone);
}

}  // namespace

bool ReadModelApart(const std::string& path, const ModelReadOptions& options,
                    const ModelReaderLimits& limits, ImportedModel& model, std::string& error) {
  model = ImportedModel();
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = std::string("cannot start the model reader: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("cannot start the model reader: ") + std::strerror(errno);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return false;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    RunChild(pipeEnds[1], path, options, limits);
  }
  ::close(pipeEnds[1]);

  // Everything the child sends, until it closes its end or the wall time is up.
  std::vector<uint8_t> received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p = {pipeEnds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    uint8_t buffer[65536];
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.insert(received.end(), buffer, buffer + n);
  }
  ::close(pipeEnds[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  // The steps the child told of come first; the last names where it was.
  char step = ModelReadOptions::kReading;
  size_t told = 0;
  while (told < received.size() && (received[told] == ModelReadOptions::kReading ||
                                    received[told] == ModelReadOptions::kSearching ||
                                    received[told] == ModelReadOptions::kConverting))
    step = static_cast<char>(received[told++]);
  received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(told));
  const std::string seconds = std::to_string(limits.seconds);
  if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
    error = step == ModelReadOptions::kSearching
                ? "the search of the model's folder tree for its textures took longer than " +
                      seconds +
                      " s (give --time-limit to allow more, or put the model in a folder of "
                      "its own)"
                : "the model reader took longer than " + seconds +
                      " s on this file (give --time-limit to allow more)";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildOutOfMemory) {
    error = "the model reader ran out of its " + std::to_string(limits.memoryMegabytes) +
            " MB on this file (give --memory-limit to allow more)";
    return false;
  }
  if (WIFSIGNALED(status)) {
    error =
        "the model reader crashed on this file (signal " + std::to_string(WTERMSIG(status)) + ")";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != kChildDone || received.empty()) {
    error = "the model reader crashed on this file (exit " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  if (received[0] == kError) {
    error.assign(received.begin() + 1, received.end());
    return false;
  }
  size_t start = 1 + 4;
  uint32_t files = 0;
  if (received.size() >= start)
    for (int i = 3; i >= 0; --i) files = files << 8 | received[1 + i];
  if (received.size() >= start && (received.size() - start) / 16 >= files) {
    for (uint32_t k = 0; k < files; ++k, start += 16)
      io::AddInputRead({U64At(&received[start]), U64At(&received[start + 8])});
  } else {
    start = received.size() + 1;
  }
  if (received[0] != kModel || start > received.size() ||
      !ReadImportedModelBytes(received.data() + start, received.size() - start, model)) {
    error = "the model reader crashed on this file (its answer was cut short)";
    return false;
  }
  return true;
}
