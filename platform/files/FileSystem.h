// Whole-file operations on native paths given in Shift-JIS: status, copy,
// delete, folders, enumeration and modification times.
#pragma once

#include <ctime>
#include <functional>
#include <vector>

#include "platform/base/CString.h"

struct CFileStatus {
  std::time_t m_mtime = 0;
  ULONGLONG m_size = 0;
  bool m_isDirectory = false;
  bool m_isReadOnly = false;
  CString m_szFullName;
};

// True when the name exists (file or folder); false also for names that
// cannot be converted.
PX_DLL_EXPORT bool PathExists(const CString& path);
PX_DLL_EXPORT bool IsRegularFile(const CString& path);
PX_DLL_EXPORT bool IsDirectory(const CString& path);
// True when the name itself is a symbolic link (whatever it leads to, or
// nothing); the functions above follow links.
PX_DLL_EXPORT bool IsSymbolicLink(const CString& path);
// False when the name does not exist or cannot be read.
PX_DLL_EXPORT bool GetFileStatus(const CString& path, CFileStatus& status);
// True when both names reach the same file on disk (same device and inode),
// whatever their spelling.
PX_DLL_EXPORT bool IsSameFile(const CString& a, const CString& b);

// Copies source over target through a temporary file in the target's folder,
// so that a failed copy leaves an earlier target as it was. Copying a file
// onto itself does nothing. Throws CFileException.
PX_DLL_EXPORT void CopyFileTo(const CString& source, const CString& target, bool failIfExists = false);
// True when both files can be read whole and hold the same bytes.
PX_DLL_EXPORT bool HaveSameBytes(const CString& a, const CString& b);
// Deletes a file; returns 0 or the errno value of the failure.
PX_DLL_EXPORT int DeleteFileAt(const CString& path);
// Creates one folder; returns 0 or the errno value (EEXIST when it exists).
PX_DLL_EXPORT int CreateFolder(const CString& path);
// The process's working folder, or empty when it cannot be read.
PX_DLL_EXPORT CString CurrentFolder();
// Sets the modification time of a file; false on failure.
PX_DLL_EXPORT bool SetModifiedTime(const CString& path, std::time_t mtime);

struct CFolderEntry {
  CString name;  // the entry's name within the folder
  bool isDirectory = false;
  // A regular file (a link followed) whose name above leads back to it:
  // what IsRegularFile of its path says, where that path can be reached.
  bool isRegularFile = false;
};
// The entries of a folder in the order the file system gives them, without
// "." and "..", every name in its Shift-JIS form (NativeName.h). Throws
// CFileException when the folder cannot be read.
PX_DLL_EXPORT std::vector<CFolderEntry> ListFolder(const CString& folder);
PX_DLL_EXPORT void ListFolder(const CString& folder, const std::function<void(const CFolderEntry&)>& onEntry);
// Device and inode of a folder, to notice a folder met twice in a scan.
PX_DLL_EXPORT bool GetFileIdentity(const CString& path, ULONGLONG& device, ULONGLONG& inode);

// One state of a file: its size, its modification time to the nanosecond,
// its device and inode, and the time its inode last changed (ctime). A file
// written, replaced or moved in between has another stamp: a write that
// keeps the size and sets the modification time back still moves the
// ctime, which no user tool sets.
struct CFileStamp {
  ULONGLONG size = 0;
  long long mtimeSeconds = 0;
  long mtimeNanoseconds = 0;
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  long long ctimeSeconds = 0;
  long ctimeNanoseconds = 0;
  bool operator==(const CFileStamp&) const = default;
};
// False when the name does not exist or cannot be read.
PX_DLL_EXPORT bool GetFileStamp(const CString& path, CFileStamp& stamp);
