#include "platform/files/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

namespace {
// Temporary files are named ".gxtmp-" and eight letters or digits, whatever
// the target is called: short enough for any folder that holds the target,
// and plainly not a name of the user's.
constexpr char kTempPrefix[] = ".gxtmp-";
constexpr int kUniqueLength = 8;
constexpr int kAttempts = 100;

std::string UniquePart() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // Only a guess that is less likely to be unique: the exclusive creation
    // decides, and a name met twice costs one more attempt.
    static std::atomic<std::uint64_t> counter{0};
    struct timespec time = {};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    const auto now = static_cast<std::uint64_t>(time.tv_sec) * 1000000000u + static_cast<std::uint64_t>(time.tv_nsec);
    bits = (now ^ (++counter << 40) ^ static_cast<std::uint64_t>(::getpid())) * 0x9E3779B97F4A7C15ull;
  }
  std::string part;
  for (int i = 0; i < kUniqueLength; ++i, bits /= kLetterCount) part += kLetters[bits % kLetterCount];
  return part;
}

bool IsTempName(const char* name) {
  const size_t prefix = sizeof kTempPrefix - 1;
  if (std::strncmp(name, kTempPrefix, prefix) != 0 || std::strlen(name) != prefix + kUniqueLength) return false;
  for (const char* c = name + prefix; *c; ++c) {
    if (!((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return false;
  }
  return true;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name in /proc of an open descriptor, which linkat follows to its file.
std::string ProcLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
}  // namespace

CReplaceFile::CReplaceFile(const CString& target, Temporary temporary) : m_target(target) {
  const std::string native = ToNativeName(target);
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  if (temporary == Temporary::kUnnamed && CreateUnnamed(folder)) return;
  CreateNamed(folder);
}

bool CReplaceFile::CreateUnnamed(const std::string& folder) {
  // The file gets its name by the link of its descriptor in /proc: linking
  // a descriptor directly takes a privilege.
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return false;
  // Created as any new file is, 0666 less the umask (or as the folder's
  // default permissions say). A file system without unnamed files, or any
  // other failure, leaves it to the named file, which reports its cause.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  m_lock = fd;
  m_unnamed = true;
  m_pending = true;
  return true;
}

void CReplaceFile::CreateNamed(const std::string& folder) {
  // Created as any new file is, 0666 less the umask (or as the folder's
  // default permissions say), so the process umask is never touched.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string temp = folder + kTempPrefix + UniquePart();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      CFileException::ThrowOsError(errno, m_target);
    }
    // Between the creation and the lock another run may have taken the
    // file for an abandoned one: it then holds the lock or has deleted the
    // file, and this writer tries another name. A file system without
    // locks gives none: the file is written unlocked, and no run removes it.
    struct stat st;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (taken || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    m_lock = fd;
    m_temp = FromNativeName(temp);
    m_pending = true;
    return;
  }
  CFileException::ThrowOsError(EEXIST, m_target);
}

bool CReplaceFile::NameUnnamed(std::string& temp) {
  const std::string native = ToNativeName(m_target);
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  // Locked before it has a name, so that no run can take it for abandoned.
  ::flock(m_lock, LOCK_EX | LOCK_NB);
  const std::string link = ProcLink(m_lock);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temp = folder + kTempPrefix + UniquePart();
    if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

CReplaceFile::~CReplaceFile() { Discard(); }

int CReplaceFile::DuplicateDescriptor() const {
  if (m_lock < 0) {
    errno = EBADF;
    return -1;
  }
  return ::fcntl(m_lock, F_DUPFD_CLOEXEC, 0);
}

std::FILE* CReplaceFile::OpenStream() const {
  const int fd = DuplicateDescriptor();
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

void CReplaceFile::Commit() {
  if (!m_pending) CFileException::Throw(CFileException::invalidFile, m_target);
  const std::string target = ToNativeName(m_target);
  if (m_unnamed) {
    // A new file: linked under the target's name, which it never takes
    // from another file.
    if (::linkat(AT_FDCWD, ProcLink(m_lock).c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m_pending = false;
      Unlock();
      return;
    }
    // A file is there: it is replaced through a temporary name, as a named
    // temporary file replaces it.
    std::string named;
    if (errno != EEXIST || !NameUnnamed(named)) {
      const int error = errno;
      Discard();
      CFileException::ThrowOsError(error, m_target);
    }
    m_unnamed = false;
    m_temp = FromNativeName(named);
  }
  const std::string temp = ToNativeName(m_temp);
  // A replaced file keeps its own read, write and execute permissions (never
  // set-id or sticky: the new content is not what they were given for). A
  // new file, or a symbolic link or anything else the name held, gets those
  // the temporary file was created with: a link's target is not the file
  // replaced.
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (m_lock >= 0) {
      ::fchmod(m_lock, st.st_mode & 0777);
    } else {
      ::chmod(temp.c_str(), st.st_mode & 0777);
    }
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    Discard();
    CFileException::ThrowOsError(error, m_target);
  }
  m_pending = false;
  Unlock();
}

void CReplaceFile::Discard() {
  if (m_pending) {
    m_pending = false;
    // An unnamed file goes with its descriptor.
    std::string temp;
    if (!m_unnamed && ToNativeName(m_temp, temp)) ::unlink(temp.c_str());
  }
  Unlock();
}

void CReplaceFile::Unlock() {
  if (m_lock < 0) return;
  ::close(m_lock);
  m_lock = -1;
}

void RemoveAbandonedTempFiles(const CString& folder) {
  std::string native;
  if (!ToNativeName(folder, native)) return;
  if (native.empty()) native = ".";
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTempName(entry->d_name)) continue;
    // A regular file only, never through a link.
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    struct stat named;
    // The lock proves no writer holds the file; the name must still be
    // that file (not renamed to its target meanwhile) when it goes.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(opened, named)) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}
