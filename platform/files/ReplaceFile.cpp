#include "platform/files/ReplaceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

namespace {
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}
}  // namespace

CReplaceFile::CReplaceFile(const CString& target) : m_target(target) {
  const std::string native = ToNativeName(target);
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) CFileException::ThrowOsError(errno, target);
  ::close(fd);
  m_temp = FromNativeName(pattern);
  m_pending = true;
}

CReplaceFile::~CReplaceFile() { Discard(); }

void CReplaceFile::Commit() {
  if (!m_pending) CFileException::Throw(CFileException::invalidFile, m_target);
  const std::string temp = ToNativeName(m_temp);
  const std::string target = ToNativeName(m_target);
  struct stat st;
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  ::chmod(temp.c_str(), mode);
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
