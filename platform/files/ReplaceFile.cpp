#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
}  // namespace

CReplaceFile::CReplaceFile(const CString& target) : m_target(target) {
  const std::string native = ToNativeName(target);
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  // Created as any new file is, 0666 less the umask (or as the folder's
  // default permissions say), so the process umask is never touched.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string temp = folder + kTempPrefix + UniquePart();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      CFileException::ThrowOsError(errno, target);
    }
    ::close(fd);
    m_temp = FromNativeName(temp);
    m_pending = true;
    return;
  }
  CFileException::ThrowOsError(EEXIST, target);
}

CReplaceFile::~CReplaceFile() { Discard(); }

void CReplaceFile::Commit() {
  if (!m_pending) CFileException::Throw(CFileException::invalidFile, m_target);
  const std::string temp = ToNativeName(m_temp);
  const std::string target = ToNativeName(m_target);
  // A replaced file keeps its own read, write and execute permissions (never
  // set-id or sticky: the new content is not what they were given for). A
  // new file, or a symbolic link or anything else the name held, gets those
  // the temporary file was created with: a link's target is not the file
  // replaced.
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(temp.c_str(), st.st_mode & 0777);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    Discard();
    CFileException::ThrowOsError(error, m_target);
  }
  m_pending = false;
}

void CReplaceFile::Discard() {
  if (!m_pending) return;
  m_pending = false;
  std::string temp;
  if (Cp932ToUtf8(m_temp.Str(), temp)) ::unlink(temp.c_str());
}

CFileBackup::CFileBackup(const CString& path) : m_path(ToNativeName(path)) {
  if (m_path.empty()) return;
  struct stat st;
  if (::lstat(m_path.c_str(), &st) != 0) {
    m_wasMissing = errno == ENOENT;
    return;
  }
  if (S_ISDIR(st.st_mode)) return;
  const size_t slash = m_path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string kept = folder + kTempPrefix + UniquePart();
    if (::link(m_path.c_str(), kept.c_str()) == 0) {
      m_kept = kept;
      return;
    }
    if (errno != EEXIST) return;
  }
}

CFileBackup::~CFileBackup() { Discard(); }

void CFileBackup::Restore() {
  if (!m_kept.empty()) {
    // Still the same file under both names (nothing was written over it):
    // a rename would leave both names as they are.
    struct stat kept;
    struct stat now;
    const bool same = ::stat(m_kept.c_str(), &kept) == 0 && ::lstat(m_path.c_str(), &now) == 0 &&
                      kept.st_dev == now.st_dev && kept.st_ino == now.st_ino;
    if (!same && std::rename(m_kept.c_str(), m_path.c_str()) == 0) m_kept.clear();
  } else if (m_wasMissing) {
    struct stat st;
    if (::lstat(m_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(m_path.c_str());
  }
  m_wasMissing = false;
  Discard();
}

void CFileBackup::Discard() {
  if (!m_kept.empty()) ::unlink(m_kept.c_str());
  m_kept.clear();
  m_wasMissing = false;
}
