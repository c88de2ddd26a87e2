/*
 * Gives access to a folder's entries, with one body for POSIX and one for Windows. The POSIX side
 * holds a directory descriptor and resolves names from it, so a held folder stays the same one if
 * its path is renamed; the Windows side holds a path and joins names to it. Relative paths of
 * several words pass a check that they stay beneath the folder before files or folders are opened.
 * New files are created, written and flushed through plain handles, then linked or renamed into
 * place, after which the folder is synced. Failing members keep the system's code in error_ for
 * ErrorText.
 */
#include "io/folder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "io/stop_point.h"
#include "io/system_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif
#endif

namespace io {

namespace {

// When set, OpenBeneath passes over openat2 and takes WalkBeneath, so the walk can be exercised on
// a kernel that has the system call. It is one switch for the whole process, not one per folder.
bool resolveByWalk = false;

}  // namespace

// The loop runs one step past the end and treats that step as a separator, so the last word is
// pushed without a second copy of the code. Empty words and "." vanish, while ".." is kept for the
// callers to judge: "a//./b/../c" gives a, b, "..", c, and "" or "/" gives no words. A leading
// slash leaves no trace, so callers that care test for it themselves.
std::vector<std::string> PathWords(const std::string& relative) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= relative.size(); ++i) {
    const char c = i < relative.size() ? relative[i] : '/';
#ifdef _WIN32
    const bool separator = c == '/' || c == '\\';
#else
    const bool separator = c == '/';
#endif
    if (!separator) {
      word += c;
      continue;
    }
    if (!word.empty() && word != ".") words.push_back(word);
    word.clear();
  }
  return words;
}

// Draws eight hex digits, 32 random bits, until KindOf finds no such entry. The name is free only
// at the moment of the check; CreateNew, which refuses an existing name, is what claims it.
std::string Folder::UnusedName(const char* suffix) const {
  static std::mt19937_64 random{std::random_device{}()};
  static const char kHex[] = "0123456789abcdef";
  for (;;) {
    std::string name = ".vt-";
    for (int i = 0; i < 8; ++i) name += kHex[random() % 16];
    name += suffix;
    if (KindOf(name) == EntryKind::kMissing) return name;
  }
}

void Folder::ResolveByWalkForTests(bool walk) {
  resolveByWalk = walk;
}

// The assignment closes this object before taking over the other, so the members must already hold
// their closed defaults when this body runs.
Folder::Folder(Folder&& o) noexcept {
  *this = std::move(o);
}

// The lock moves along with the descriptors, so it is neither dropped nor taken again. The source
// is left with nothing to close, which keeps its destructor or a later Close from closing
// descriptors that now belong here. Without the self check, Close would throw away the very folder
// being moved.
Folder& Folder::operator=(Folder&& o) noexcept {
  if (this == &o) return *this;
  Close();
#ifdef _WIN32
  lock_ = o.lock_;
  o.lock_ = nullptr;
#else
  fd_ = o.fd_;
  lockFd_ = o.lockFd_;
  locked_ = o.locked_;
  o.fd_ = o.lockFd_ = -1;
  o.locked_ = false;
#endif
  path_ = std::move(o.path_);
  o.path_.clear();
  error_ = o.error_;
  return *this;
}

// Returns false so that a call can be written as `succeeded || Failed(errno)`: the right side, and
// with it errno, is evaluated only after a failure. An earlier code stays in error_ after a
// success, so it means something only right after a call that failed.
bool Folder::Failed(int error) const {
  error_ = error;
  return false;
}

std::string Folder::ErrorText() const {
  return SystemErrorText(error_);
}

#ifndef _WIN32

namespace {

// EXDEV here means that resolution tried to leave the root, as both openat2 and WalkBeneath report
// it.
std::string FolderProblem(int error) {
  if (error == ENOENT) return "no such folder";
  if (error == ENOTDIR) return "is not a folder";
  if (error == EXDEV) return "leads outside its folder";
  return std::string("cannot be read: ") + std::strerror(error);
}

// Closes every descriptor of a walk, keeping errno.
void CloseAll(std::vector<int>& fds) {
  const int saved = errno;
  for (int fd : fds) ::close(fd);
  fds.clear();
  errno = saved;
}

// `relative` beneath `root`, one component at a time: no link is followed
// by the system (O_NOFOLLOW); each one met is read and its target resolved
// in its place, relative to the folder holding it. An absolute target, or a
// ".." above `root`, ends the walk with EXDEV, as openat2 does.
int WalkBeneath(int root, const std::string& relative, int flags, mode_t mode) {
  std::vector<std::string> todo = PathWords(relative);
  std::reverse(todo.begin(), todo.end());  // the next word at the back
  std::vector<int> below;                  // the folders entered, root not among them
  int links = 0;
  auto here = [&] { return below.empty() ? root : below.back(); };
  while (!todo.empty()) {
    const std::string word = todo.back();
    todo.pop_back();
    // Going up means returning to the folder this walk came from, by dropping its descriptor. The
    // system is not asked for "..", so a folder moved elsewhere during the walk cannot lead it
    // outside the root.
    if (word == "..") {
      if (below.empty()) {
        errno = EXDEV;
        return -1;
      }
      ::close(below.back());
      below.pop_back();
      continue;
    }
    // Taken after the pop, so it is true for the path's final word. If that word is a link, its
    // target's words are pushed and the last of those becomes the final one.
    const bool last = todo.empty();
    struct stat st;
    if (::fstatat(here(), word.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing final word is an error unless the caller is creating it; a missing word in the
      // middle fails even with O_CREAT.
      if (last && errno == ENOENT && (flags & O_CREAT)) {
        const int fd = ::openat(here(), word.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        CloseAll(below);
        return fd;
      }
      CloseAll(below);
      return -1;
    }
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      // The 41st link of one walk is refused, which ends a cycle such as a -> b -> a with ELOOP
      // rather than looping for good.
      const ssize_t n =
          ++links > 40 ? -1 : ::readlinkat(here(), word.c_str(), target, sizeof target);
      if (n <= 0 || target[0] == '/') {
        CloseAll(below);
        errno = n <= 0 ? ELOOP : EXDEV;
        return -1;
      }
      // readlinkat writes no terminating zero, so the length it returns bounds the string. The
      // words go in reversed to suit the stack: with c still to do, a target of "x/y" leaves c, y,
      // x, and x is taken next.
      std::vector<std::string> more = PathWords(std::string(target, static_cast<size_t>(n)));
      todo.insert(todo.end(), more.rbegin(), more.rend());
      continue;
    }
    if (last) {
      // O_NOFOLLOW matters even though the entry was just seen not to be a link: if it is swapped
      // for one between the two calls, the open fails instead of following it.
      const int fd = ::openat(here(), word.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
      CloseAll(below);
      return fd;
    }
    const int next =
        ::openat(here(), word.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      CloseAll(below);
      return -1;
    }
    below.push_back(next);
  }
  // The path named a folder (or nothing, or climbed back up): open it.
  const int fd = ::openat(here(), ".", flags | O_CLOEXEC, mode);
  CloseAll(below);
  return fd;
}

// Returns a descriptor the caller must close, or -1 with errno set. openat2 is tried first because
// the kernel then resolves the whole path in one call; the walk is the fallback with the same
// rule.
int OpenBeneath(int root, const std::string& relative, int flags, mode_t mode = 0) {
  if (!relative.empty() && relative[0] == '/') {
    errno = EXDEV;
    return -1;
  }
#if defined(__linux__) && defined(SYS_openat2) && defined(RESOLVE_BENEATH)
  // Set once the kernel answers ENOSYS, so later calls go directly to the walk instead of
  // repeating a system call that cannot succeed.
  static bool noOpenat2 = false;
  if (!noOpenat2 && !resolveByWalk) {
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    // openat2 refuses a nonzero mode when nothing is to be created, where openat would ignore it.
    how.mode = (flags & O_CREAT) ? mode : 0;
    // A ".." above `root` or an absolute link fails with EXDEV. Links such as those in
    // /proc/self/fd, which jump to an open file rather than to a path, are refused as well.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd =
        ::syscall(SYS_openat2, root, relative.empty() ? "." : relative.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    // A kernel (or a sandbox) without openat2 walks; so does a path longer
    // than the system takes in one piece.
    if (errno == ENOSYS || errno == E2BIG || errno == EINVAL) {
      // E2BIG and EINVAL send just this call to the walk and leave openat2 in use for the next
      // one; ENOSYS turns it off for good.
      noOpenat2 = errno == ENOSYS;
    } else if (errno != ENAMETOOLONG) {
      return -1;
    }
  }
#endif
  return WalkBeneath(root, relative, flags, mode);
}

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

}  // namespace

// Links are followed here, since this path chooses the root that later calls are held beneath. An
// empty path opens the current folder, but path_ stays empty, so OpenFolder can build child paths
// without a "./" in front.
bool Folder::Open(const std::string& path, std::string& error) {
  Close();
  const std::string named = path.empty() ? "." : path;
  int fd = ::open(named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENAMETOOLONG) {
    // Longer than the system takes at once: one component at a time, links
    // followed (it is the folder the caller named).
    fd = ::open(named[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& word : PathWords(named)) {
      if (fd < 0) break;
      const int next = ::openat(fd, word.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // The close may change errno, and the caller's message must name why the openat failed.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      fd = next;
    }
  }
  if (fd < 0) {
    error = FolderProblem(errno);
    return Failed(errno);
  }
  fd_ = fd;
  path_ = path;
  return true;
}

bool Folder::IsOpen() const {
  return fd_ >= 0;
}

void Folder::Close() {
  // Must come before the close: the lock may sit on fd_ itself, and Unlock needs that descriptor
  // still open.
  Unlock();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

// Opens growing prefixes, each resolved afresh from this folder: "a/b/c" opens a, then a/b, then
// a/b/c, closing the one before. This shows which word is missing, so it can be made. If just a
// exists, `made` receives "a/b" and then "a/b/c"; names already added stay there if a later step
// fails.
bool Folder::OpenFolder(const std::string& relative, Folder& out, std::string& error, bool make,
                        std::vector<std::string>* made) const {
  out.Close();
  const std::vector<std::string> words = PathWords(relative);
  std::string prefix;
  int fd = -1;
  // A descriptor of its own (not a duplicate, which would share this one's
  // lock and could let it go).
  if (words.empty()) fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; i < words.size(); ++i) {
    if (fd >= 0) ::close(fd);
    prefix += (i ? "/" : "") + words[i];
    fd = OpenBeneath(fd_, prefix, O_RDONLY | O_DIRECTORY);
    if (fd < 0 && errno == ENOENT && make && words[i] != "..") {
      // The folder it goes into is open beneath this one already.
      Folder parent;
      std::string ignored;
      // The prefix without its last word: "a/b" gives "a/", and "a" gives "", which opens this
      // folder itself. The new folder is then made by a single name inside an open parent, so
      // mkdirat has no path left to resolve.
      const std::string above = prefix.substr(0, prefix.size() - words[i].size());
      if (OpenFolder(above, parent, ignored) && parent.MakeFolder(words[i])) {
        if (made) made->push_back(prefix);
        fd = OpenBeneath(fd_, prefix, O_RDONLY | O_DIRECTORY);
      } else {
        // Puts the cause back into errno, where the shared failure branch after the loop looks for
        // it. A parent that did not open is reported as a missing folder.
        errno = parent.IsOpen() ? parent.ErrorCode() : ENOENT;
      }
    }
    if (fd < 0) break;
  }
  if (fd < 0) {
    error = FolderProblem(errno);
    return Failed(errno);
  }
  out.fd_ = fd;
  out.path_ = path_.empty() ? relative : path_ + "/" + relative;
  return true;
}

// O_NONBLOCK keeps the open from waiting on a named pipe that has no writer. A failed open hands
// -1 to Adopt, with errno telling why.
InputFile::Opened Folder::OpenFile(const std::string& relative, InputFile& file) const {
  StopPoint(("open " + relative).c_str());
  return file.Adopt(OpenBeneath(fd_, relative, O_RDONLY | O_NONBLOCK));
}

// Goes straight to openat, so a link is followed wherever it leads; OpenFile is the one that holds
// a path beneath the folder.
InputFile::Opened Folder::OpenNamed(const std::string& name, InputFile& file) const {
  return file.Adopt(::openat(fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

// Looks at the entry itself: a link whose target is gone is still kLink, not kMissing. error_ is
// set for kMissing too, though that is an ordinary answer.
EntryKind Folder::KindOf(const std::string& name) const {
  struct stat st;
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return KindOfMode(st.st_mode);
  error_ = errno;
  return errno == ENOENT ? EntryKind::kMissing : EntryKind::kError;
}

bool Folder::IdOf(const std::string& name, FileId& id) const {
  struct stat st;
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool Folder::List(std::vector<FolderEntry>& entries) const {
  entries.clear();
  // A new open rather than fd_ itself, because closedir closes the descriptor it was given, and
  // because a separate open has its own read position, so each listing starts at the beginning.
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  DIR* d = ::fdopendir(fd);
  if (!d) {
    const int saved = errno;
    ::close(fd);
    return Failed(saved);
  }
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    EntryKind kind = EntryKind::kOther;
#ifdef DT_UNKNOWN
    // The type that comes with the entry saves a stat per name. File systems that do not supply it
    // say DT_UNKNOWN, and KindOf asks instead. Pipes, sockets and devices stay kOther.
    switch (e->d_type) {
      case DT_REG: kind = EntryKind::kFile; break;
      case DT_DIR: kind = EntryKind::kFolder; break;
      case DT_LNK: kind = EntryKind::kLink; break;
      case DT_UNKNOWN: kind = KindOf(e->d_name); break;
      default: break;
    }
#else
    kind = KindOf(e->d_name);
#endif
    entries.push_back({e->d_name, kind});
  }
  ::closedir(d);
  return true;
}

// An existing file at `toName` is replaced in one step, so a reader sees the old file or the new
// one. Both folders must be on one file system. A failure is recorded in this folder, not in `to`.
bool Folder::Rename(const std::string& from, const Folder& to, const std::string& toName) const {
  return ::renameat(fd_, from.c_str(), to.fd_, toName.c_str()) == 0 || Failed(errno);
}

// Unlike Rename, this fails with EEXIST when `toName` is taken, so it can publish a file without
// replacing another.
bool Folder::Link(const std::string& from, const Folder& to, const std::string& toName) const {
  return ::linkat(fd_, from.c_str(), to.fd_, toName.c_str(), 0) == 0 || Failed(errno);
}

bool Folder::Remove(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0 || Failed(errno);
}

bool Folder::RemoveFolder(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 || Failed(errno);
}

bool Folder::MakeFolder(const std::string& name) const {
  return ::mkdirat(fd_, name.c_str(), 0777) == 0 || Failed(errno);
}

// Flushing a file does not make its name durable; the folder's own flush does that, so it belongs
// after the renames and links it is to preserve.
bool Folder::Sync() const {
  // Some file systems take no flush of a folder; their entries are as
  // durable as they get.
  return ::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS || Failed(errno);
}

// O_EXCL makes the check and the creation one step: a name taken since UnusedName looked, even by
// a dangling link, gives EEXIST. The caller owns the result and ends it with CloseWritable.
intptr_t Folder::CreateNew(const std::string& name) const {
  const int fd =
      ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Failed(errno);
  return fd;
}

intptr_t Folder::CreateUnnamed() const {
#if defined(__linux__) && defined(O_TMPFILE)
  // Named later through /proc, which must be there.
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  // No error is recorded on this path, so -1 here means that the method is unavailable, and error_
  // still holds whatever came before.
  if (!canName) return -1;
  // The file disappears when its descriptor closes unless NameUnnamed has linked it. O_EXCL must
  // stay out of these flags: combined with O_TMPFILE it forbids linking the file later.
  const int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) Failed(errno);
  return fd;
#else
  return -1;
#endif
}

// The file must still be open, since its entry in /proc/self/fd is what gets linked.
// AT_SYMLINK_FOLLOW makes linkat go through that entry to the file; without it the call would try
// to link the /proc entry itself. A taken name fails rather than being replaced.
bool Folder::NameUnnamed(intptr_t file, const std::string& name) const {
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  return ::linkat(AT_FDCWD, self.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
         Failed(errno);
}

// Returns false with wouldBlock set when another holder has the lock, and false with wouldBlock
// clear when locking itself failed. flock ties the lock to the open, not to the process, so two
// Folders opened separately on one directory exclude each other even within one program.
bool Folder::TryLock(bool& wouldBlock) const {
  wouldBlock = false;
  int fd = lockFd_ >= 0 ? lockFd_ : fd_;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return locked_ = true;
  if (errno == EWOULDBLOCK) {
    wouldBlock = true;
    return false;
  }
  // A file system that locks no folder (NFS takes locks on files opened for
  // writing only): a lock file of its own in the folder.
  if (lockFd_ < 0) {
    lockFd_ = ::openat(fd_, ".vantor-lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Recurses at most once: lockFd_ is now set, so the second call locks that file and cannot
    // reach this branch again.
    if (lockFd_ >= 0) return TryLock(wouldBlock);
  }
  return Failed(errno);
}

// Picks the descriptor by the same rule as TryLock, so lockFd_ has to be reset after the unlock,
// not before. The lock file itself stays in the folder.
void Folder::Unlock() const {
  if (locked_) ::flock(lockFd_ >= 0 ? lockFd_ : fd_, LOCK_UN);
  locked_ = false;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

bool WriteAndFlush(intptr_t file, const uint8_t* data, std::size_t size, int& error) {
  // A limit on the size of files (RLIMIT_FSIZE) ends a write with EFBIG
  // instead of ending the program, so the failure can be named and the
  // temporary file removed.
  static const bool sizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)sizeSignalIgnored;
  const int fd = static_cast<int>(file);
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A signal that arrives before anything is written is no failure; the same bytes are tried
    // again. A short write just moves `data` and `size` on.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in; retrying it could loop without
      // progress.
      error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

void CloseWritable(intptr_t file) {
  if (file >= 0) ::close(static_cast<int>(file));
}

// Fills the same pair as Folder::IdOf, so a caller can tell whether a name still refers to the
// file it has open.
bool IdOfWritable(intptr_t file, FileId& id) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return false;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

#else  // _WIN32

namespace {

// Names beneath a folder as written: nothing absolute, no "..".
bool Beneath(const std::string& relative) {
  // Works on the text alone and is stricter than the POSIX side: "a/../b" is refused although it
  // stays inside. The colon test catches drive forms such as "C:x", which do not begin with a
  // separator.
  if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) return false;
  if (relative.size() >= 2 && relative[1] == ':') return false;
  for (const std::string& word : PathWords(relative))
    if (word == "..") return false;
  return true;
}

}  // namespace

// An empty name stands for the folder itself. With path_ "data", "x" gives "data\x" and "" gives
// "data"; with path_ ".", "x" stays "x".
std::string Folder::Full(const std::string& name) const {
  if (path_.empty() || path_ == ".") return name.empty() ? "." : name;
  return name.empty() ? path_ : path_ + "\\" + name;
}

bool Folder::Open(const std::string& path, std::string& error) {
  Close();
  const std::string named = path.empty() ? "." : path;
  const DWORD attributes = GetFileAttributesA(named.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                ? "no such folder"
                : "cannot be read: " + SystemErrorText(static_cast<int>(code));
    return Failed(static_cast<int>(code));
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "is not a folder";
    return Failed(ERROR_DIRECTORY);
  }
  // Stores `named`, not `path`: an empty path_ means closed on this side, so the current folder
  // has to be kept as ".".
  path_ = named;
  return true;
}

bool Folder::IsOpen() const {
  return !path_.empty();
}

void Folder::Close() {
  Unlock();
  path_.clear();
}

bool Folder::OpenFolder(const std::string& relative, Folder& out, std::string& error, bool make,
                        std::vector<std::string>* made) const {
  out.Close();
  if (!Beneath(relative)) {
    error = "leads outside its folder";
    return Failed(ERROR_ACCESS_DENIED);
  }
  std::string prefix;
  for (const std::string& word : PathWords(relative)) {
    prefix += (prefix.empty() ? "" : "\\") + word;
    const DWORD attributes = GetFileAttributesA(Full(prefix).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && make) {
      if (!CreateDirectoryA(Full(prefix).c_str(), nullptr)) {
        error = "cannot be made: " + SystemErrorText(static_cast<int>(GetLastError()));
        return Failed(static_cast<int>(GetLastError()));
      }
      if (made) made->push_back(prefix);
    } else if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = attributes == INVALID_FILE_ATTRIBUTES ? "no such folder" : "is not a folder";
      return Failed(ERROR_PATH_NOT_FOUND);
    }
  }
  out.path_ = Full(prefix);
  return true;
}

InputFile::Opened Folder::OpenFile(const std::string& relative, InputFile& file) const {
  if (!Beneath(relative)) return file.Fail(InputFile::Opened::kOutside, ERROR_ACCESS_DENIED);
  return file.Open(Full(relative));
}

InputFile::Opened Folder::OpenNamed(const std::string& name, InputFile& file) const {
  return file.Open(Full(name));
}

EntryKind Folder::KindOf(const std::string& name) const {
  const DWORD attributes = GetFileAttributesA(Full(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    error_ = static_cast<int>(code);
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? EntryKind::kMissing
                                                                        : EntryKind::kError;
  }
  // Tested before the folder bit because a junction or folder link carries both, and it must count
  // as a link.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kFolder;
  return EntryKind::kFile;
}

bool Folder::IdOf(const std::string& name, FileId& id) const {
  HANDLE h =
      CreateFileA(Full(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(static_cast<int>(GetLastError()));
  const bool known = IdOfWritable(reinterpret_cast<intptr_t>(h), id);
  CloseHandle(h);
  return known || Failed(ERROR_INVALID_HANDLE);
}

bool Folder::List(std::vector<FolderEntry>& entries) const {
  entries.clear();
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(Full("*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return Failed(static_cast<int>(GetLastError()));
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const EntryKind kind = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::kLink
                           : (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder
                                                                                : EntryKind::kFile;
    entries.push_back({name, kind});
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return true;
}

bool Folder::Rename(const std::string& from, const Folder& to, const std::string& toName) const {
  // Replaces an existing file, as renameat does, and returns once the move is on disk, which is
  // why Sync has nothing to do here. No copying is allowed, so a move to another volume fails.
  return MoveFileExA(Full(from).c_str(), to.Full(toName).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         Failed(static_cast<int>(GetLastError()));
}

bool Folder::Link(const std::string& from, const Folder& to, const std::string& toName) const {
  // CreateHardLinkA takes the new name first and the existing file second, the reverse of linkat.
  return CreateHardLinkA(to.Full(toName).c_str(), Full(from).c_str(), nullptr) ||
         Failed(static_cast<int>(GetLastError()));
}

bool Folder::Remove(const std::string& name) const {
  return DeleteFileA(Full(name).c_str()) || Failed(static_cast<int>(GetLastError()));
}

bool Folder::RemoveFolder(const std::string& name) const {
  return RemoveDirectoryA(Full(name).c_str()) || Failed(static_cast<int>(GetLastError()));
}

bool Folder::MakeFolder(const std::string& name) const {
  return CreateDirectoryA(Full(name).c_str(), nullptr) || Failed(static_cast<int>(GetLastError()));
}

bool Folder::Sync() const {
  return true;  // each rename is written through (MOVEFILE_WRITE_THROUGH)
}

intptr_t Folder::CreateNew(const std::string& name) const {
  // The sharing mode of 0 keeps others from opening, renaming or deleting the file while the
  // handle is open, so CloseWritable has to come before Rename or Remove.
  HANDLE h = CreateFileA(Full(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Failed(static_cast<int>(GetLastError()));
    return -1;
  }
  return reinterpret_cast<intptr_t>(h);
}

intptr_t Folder::CreateUnnamed() const {
  return -1;
}

bool Folder::NameUnnamed(intptr_t, const std::string&) const {
  return Failed(ERROR_NOT_SUPPORTED);
}

bool Folder::TryLock(bool& wouldBlock) const {
  wouldBlock = false;
  // Needed for a repeated call: the sharing mode of 0 would refuse a second open even from this
  // same object.
  if (lock_) return true;
  // A lock file no other process may open while it is held, deleted when
  // its handle closes, however the tool ends.
  HANDLE h = CreateFileA(Full(".vantor-lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Access denied counts as held too, since Windows gives that code for a file whose deletion is
    // still pending, as when the previous holder is just letting go.
    wouldBlock = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED;
    return Failed(static_cast<int>(code));
  }
  lock_ = h;
  return true;
}

void Folder::Unlock() const {
  // Closing the handle also deletes the lock file, through FILE_FLAG_DELETE_ON_CLOSE.
  if (lock_) CloseHandle(static_cast<HANDLE>(lock_));
  lock_ = nullptr;
}

bool WriteAndFlush(intptr_t file, const uint8_t* data, std::size_t size, int& error) {
  HANDLE h = reinterpret_cast<HANDLE>(file);
  while (size > 0) {
    DWORD n = 0;
    // WriteFile takes a 32-bit count, so a larger buffer goes in pieces of at most 1 GiB: 2.5 GiB
    // is written as 1, 1 and 0.5. Capping before the cast keeps the size from being truncated.
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    if (!WriteFile(h, data, chunk, &n, nullptr) || n == 0) {
      error = static_cast<int>(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
      return false;
    }
    data += n;
    size -= n;
  }
  if (!FlushFileBuffers(h)) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

void CloseWritable(intptr_t file) {
  // -1 is the value of INVALID_HANDLE_VALUE and what the create calls return on failure, so their
  // result can be passed here unchecked.
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(file));
}

bool IdOfWritable(intptr_t file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(file), &info)) return false;
  id.device = info.dwVolumeSerialNumber;
  // Joins the two halves of the file index: high 1 and low 2 give 0x100000002. The cast must come
  // before the shift, as shifting a 32-bit value by 32 is undefined.
  id.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

#endif

}  // namespace io
