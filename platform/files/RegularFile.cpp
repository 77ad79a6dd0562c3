#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/NativeName.h"

namespace {
CFileException OsFailure(int osError, const CString& path) {
  return CFileException(CFileException::OsErrorToException(osError), osError, path);
}

// An open that failed because of what the name is (a folder opened for
// writing, a pipe without a reader, a socket) is reported as such.
bool NamesNonRegularFile(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}
}  // namespace

int OpenRegularFile(const CString& path, int flags, CFileException& error) {
  std::string native;
  try {
    native = ToNativeName(path);
  } catch (const CFileException& e) {
    error = e;
    return -1;
  }
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int osError = errno;
    const bool special = (osError == ENXIO || osError == EISDIR) && NamesNonRegularFile(native);
    error = special ? CFileException::NotRegularFile(path) : OsFailure(osError, path);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = OsFailure(errno, path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = CFileException::NotRegularFile(path);
    return -1;
  }
  // The status flags the descriptor was opened with, without O_NONBLOCK
  // (F_SETFL takes only the status flags of what it is given), so that no
  // F_GETFL is needed.
  if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = OsFailure(errno, path);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::FILE* OpenRegularStream(const CString& path, int flags, CFileException& error) {
  const int fd = OpenRegularFile(path, flags, error);
  if (fd < 0) return nullptr;
  const int access = flags & O_ACCMODE;
  // With fdopen, "wb" does not truncate; that happens only if flags held O_TRUNC.
  const char* mode = access == O_RDONLY ? "rb" : access == O_WRONLY ? "wb" : "r+b";
  std::FILE* stream = ::fdopen(fd, mode);
  if (!stream) {
    error = OsFailure(errno, path);
    ::close(fd);
  }
  return stream;
}
