#include "platform/files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/files/ReplaceFile.h"

namespace {
bool StatOf(const CString& path, struct stat& st) {
  std::string native;
  if (!ToNativeName(path, native)) return false;
  return ::stat(native.c_str(), &st) == 0;
}
}  // namespace

bool PathExists(const CString& path) {
  struct stat st;
  return StatOf(path, st);
}

bool IsRegularFile(const CString& path) {
  struct stat st;
  return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool IsSymbolicLink(const CString& path) {
  std::string native;
  struct stat st;
  return ToNativeName(path, native) && ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsDirectory(const CString& path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool GetFileStatus(const CString& path, CFileStatus& status) {
  struct stat st;
  if (!StatOf(path, st)) return false;
  status.m_mtime = st.st_mtime;
  status.m_size = static_cast<ULONGLONG>(st.st_size);
  status.m_isDirectory = S_ISDIR(st.st_mode);
  // Looks at the owner's write bit alone, which does not tell whether this process may write.
  status.m_isReadOnly = (st.st_mode & S_IWUSR) == 0;
  status.m_szFullName = path;
  return true;
}

bool IsSameFile(const CString& a, const CString& b) {
  struct stat sa;
  struct stat sb;
  // Both numbers are needed, because inode numbers are unique only within one device.
  return StatOf(a, sa) && StatOf(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void CopyFileTo(const CString& source, const CString& target, bool failIfExists) {
  if (IsSameFile(source, target)) return;
  if (failIfExists && PathExists(target)) CFileException::Throw(CFileException::accessDenied, target, EEXIST);
  CFile in(source, CFile::modeRead | CFile::typeBinary);
  CReplaceFile replace(target, CReplaceFile::Temporary::kUnnamed);
  CFile out(replace, CFile::modeWrite | CFile::typeBinary);
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const UINT got = in.Read(buffer.data(), static_cast<UINT>(buffer.size()));
    if (got == 0) break;
    out.Write(buffer.data(), got);
  }
  out.Close();
  in.Close();
  replace.Commit();
}

bool HaveSameBytes(const CString& a, const CString& b) {
  try {
    CFile first(a, CFile::modeRead | CFile::typeBinary);
    CFile second(b, CFile::modeRead | CFile::typeBinary);
    if (first.GetLength() != second.GetLength()) return false;
    std::vector<char> left(256 * 1024);
    std::vector<char> right(left.size());
    for (;;) {
      const UINT got = first.Read(left.data(), static_cast<UINT>(left.size()));
      // A file that grew or shrank since its length was taken differs.
      if (second.Read(right.data(), static_cast<UINT>(right.size())) != got) return false;
      if (got == 0) return true;
      if (std::memcmp(left.data(), right.data(), got) != 0) return false;
    }
  } catch (const CFileException&) {
    return false;
  }
}

int DeleteFileAt(const CString& path) {
  std::string native;
  if (!ToNativeName(path, native)) return EILSEQ;
  return ::unlink(native.c_str()) == 0 ? 0 : errno;
}

int CreateFolder(const CString& path) {
  std::string native;
  if (!ToNativeName(path, native)) return EILSEQ;
  return ::mkdir(native.c_str(), 0777) == 0 ? 0 : errno;
}

CString CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) break;
    if (errno != ERANGE || buffer.size() > (1u << 20)) return CString();
    buffer.resize(buffer.size() * 2);
  }
  return FromNativeName(buffer.data());
}

bool SetModifiedTime(const CString& path, std::time_t mtime) {
  std::string native;
  if (!ToNativeName(path, native)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = mtime;
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

void ListFolder(const CString& folder, const std::function<void(const CFolderEntry&)>& onEntry) {
  const std::string native = ToNativeName(folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) CFileException::ThrowOsError(errno, folder);
  std::string base = native;
  if (!base.empty() && base.back() != '/') base += '/';
  while (struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    CFolderEntry item;
    item.name = FromNativeName(name);
    struct stat st;
    // Links are followed, so a link to a folder is a folder; the caller
    // guards against loops by identity. Asked relative to the open folder,
    // so that a folder whose whole path is too long is still known as one.
    const bool found = ::fstatat(::dirfd(dir), name.c_str(), &st, 0) == 0;
    item.isDirectory = found && S_ISDIR(st.st_mode);
    std::string back;
    item.isRegularFile = found && S_ISREG(st.st_mode) && ToNativeName(item.name, back) && back == name;
    onEntry(item);
  }
  ::closedir(dir);
}

std::vector<CFolderEntry> ListFolder(const CString& folder) {
  std::vector<CFolderEntry> entries;
  ListFolder(folder, [&](const CFolderEntry& e) { entries.push_back(e); });
  return entries;
}

bool GetFileStamp(const CString& path, CFileStamp& stamp) {
  struct stat st;
  if (!StatOf(path, st)) return false;
  stamp.size = static_cast<ULONGLONG>(st.st_size);
  stamp.mtimeSeconds = static_cast<long long>(st.st_mtim.tv_sec);
  stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
  stamp.device = static_cast<ULONGLONG>(st.st_dev);
  stamp.inode = static_cast<ULONGLONG>(st.st_ino);
  stamp.ctimeSeconds = static_cast<long long>(st.st_ctim.tv_sec);
  stamp.ctimeNanoseconds = st.st_ctim.tv_nsec;
  return true;
}

// The outputs are left untouched on failure, so the caller must check the result before using
// them.
bool GetFileIdentity(const CString& path, ULONGLONG& device, ULONGLONG& inode) {
  struct stat st;
  if (!StatOf(path, st)) return false;
  device = static_cast<ULONGLONG>(st.st_dev);
  inode = static_cast<ULONGLONG>(st.st_ino);
  return true;
}
