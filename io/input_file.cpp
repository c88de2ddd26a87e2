/*
 * Opens a path, checks through the open descriptor or handle that it is a regular file, and reads
 * it across short reads. An open ends either as kFile, with size and identity set, or in Fail,
 * which closes again and keeps the reason for Problem. On POSIX the check sits in Adopt, so a
 * descriptor opened by other means passes the same tests. Read and Seek need an open file; they
 * note a failure in the same two fields, and a later success does not clear it. While recording is
 * on, each file that passes is added once to a process-wide list.
 */
#include "io/input_file.h"

#include <cerrno>
#include <cstring>

#include "io/system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace io {

namespace {

bool recording = false;

std::vector<FileId>& Inputs() {
  static std::vector<FileId> inputs;
  return inputs;
}

}  // namespace

// Turning the record off keeps what was already gathered; nothing here empties the list.
void RecordInputs(bool on) {
  recording = on;
}

const std::vector<FileId>& InputsRead() {
  return Inputs();
}

void AddInputRead(const FileId& id) {
  for (const FileId& known : Inputs())
    if (known == id) return;
  Inputs().push_back(id);
}

// Close leaves opened_ and error_ alone, so the reason outlives the descriptor. The error code
// comes in by value, read before Close runs, so closing cannot overwrite it.
InputFile::Opened InputFile::Fail(Opened what, int error) {
  Close();
  opened_ = what;
  error_ = error;
  return what;
}

std::string InputFile::Problem() const {
  switch (opened_) {
    case Opened::kAbsent: return "no such file";
    case Opened::kFolder: return "is a folder, not a file";
    case Opened::kNotRegular: return "is not a regular file";
    case Opened::kOutside: return "leads outside its folder";
    case Opened::kFile:
    case Opened::kError: break;
  }
  return "cannot be read: " + SystemErrorText(error_);
}

#ifdef _WIN32

InputFile::Opened InputFile::Open(const std::string& path) {
  Close();
  error_ = 0;
  // Folders open too (backup semantics), so that one can be told from a
  // file that may not be read; sharing everything keeps other programs
  // free to replace the file while it is read.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const bool absent =
        code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME;
    return Fail(absent ? Opened::kAbsent : Opened::kError, static_cast<int>(code));
  }
  // Stored before the checks, so that Fail's Close releases the handle when one of them refuses
  // it.
  handle_ = h;
  // NUL, CON, pipes and the like are not disk files.
  if (GetFileType(h) != FILE_TYPE_DISK) return Fail(Opened::kNotRegular, 0);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info))
    return Fail(Opened::kError, static_cast<int>(GetLastError()));
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(Opened::kFolder, 0);
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. Without the cast the
  // shift would be done in 32 bits.
  size_ = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  id_.device = info.dwVolumeSerialNumber;
  id_.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (recording) AddInputRead(id_);
  opened_ = Opened::kFile;
  return opened_;
}

bool InputFile::IsOpen() const {
  return handle_ != nullptr;
}

void InputFile::Close() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  size_ = 0;
  id_ = FileId();
}

std::size_t InputFile::Read(void* into, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    DWORD got = 0;
    // ReadFile counts in a 32-bit DWORD, so a larger request goes in pieces of at most 1 GiB: 3
    // GiB takes at least three rounds.
    const DWORD chunk = static_cast<DWORD>(n - done < (1u << 30) ? n - done : (1u << 30));
    if (!ReadFile(static_cast<HANDLE>(handle_), static_cast<uint8_t*>(into) + done, chunk, &got,
                  nullptr)) {
      error_ = static_cast<int>(GetLastError());
      opened_ = Opened::kError;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool InputFile::Seek(uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(static_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN)) return true;
  error_ = static_cast<int>(GetLastError());
  opened_ = Opened::kError;
  return false;
}

#else

InputFile::Opened InputFile::Open(const std::string& path) {
  // Closing here leaves Adopt's own Close nothing to do, so the errno of a failed open reaches its
  // checks unchanged.
  Close();
  return Adopt(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

InputFile::Opened InputFile::Adopt(int fd) {
  Close();
  error_ = 0;
  fd_ = fd;
  if (fd_ < 0) {
    // EXDEV is how openat2 with RESOLVE_BENEATH reports a path that leaves the folder.
    if (errno == EXDEV) return Fail(Opened::kOutside, errno);
    // ENOTDIR counts as absent too: in "a.txt/b" with a.txt a plain file, nothing can exist by
    // that name.
    return Fail(errno == ENOENT || errno == ENOTDIR ? Opened::kAbsent : Opened::kError, errno);
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Fail(Opened::kError, errno);
  if (S_ISDIR(st.st_mode)) return Fail(Opened::kFolder, 0);
  if (!S_ISREG(st.st_mode)) return Fail(Opened::kNotRegular, 0);
  size_ = static_cast<uint64_t>(st.st_size);
  id_.device = static_cast<uint64_t>(st.st_dev);
  id_.inode = static_cast<uint64_t>(st.st_ino);
  if (recording) AddInputRead(id_);
  opened_ = Opened::kFile;
  return opened_;
}

bool InputFile::IsOpen() const {
  return fd_ >= 0;
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  id_ = FileId();
}

std::size_t InputFile::Read(void* into, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd_, static_cast<uint8_t*>(into) + done, n - done);
    // A signal came before any byte was read; the same request is made again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      opened_ = Opened::kError;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool InputFile::Seek(uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
  error_ = errno;
  opened_ = Opened::kError;
  return false;
}

#endif

bool SameFile(const std::string& a, const std::string& b) {
  // Both files stay open until the ids are compared, so neither inode number can be freed and
  // reused in between.
  InputFile first, second;
  return first.Open(a) == InputFile::Opened::kFile && second.Open(b) == InputFile::Opened::kFile &&
         first.Id() == second.Id();
}

bool ReadRegular(InputFile& file, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error) {
  bytes.clear();
  if (file.Size() > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(file.Size()));
  // Cuts the buffer to what was read: a file of 100 bytes at opening that now ends at 60 gives 60.
  // Reading starts at the file's current place, so one already partly read gives only the rest.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  if (file.Failed()) {
    error = file.Problem();
    bytes.clear();
    return false;
  }
  return true;
}

bool ReadRegular(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error) {
  bytes.clear();
  InputFile file;
  if (file.Open(path) != InputFile::Opened::kFile) {
    error = file.Problem();
    return false;
  }
  return ReadRegular(file, maxBytes, bytes, error);
}

}  // namespace io
