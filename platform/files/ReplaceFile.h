// Writes a file so that the target is replaced only when the new content is
// complete. The writer fills TempPath(); Commit() renames it over the target.
// Without Commit() (a failure, an exception), the destructor deletes the
// temporary file and any earlier target stays as it was. The temporary file
// is ".gxtmp-" and eight letters or digits in the target's folder, so a
// writer that is killed leaves at most that one file behind.
#pragma once

#include <string>

#include "platform/base/CString.h"

class PX_DLL_EXPORT CReplaceFile {
 public:
  // Creates an empty temporary file beside target; throws CFileException
  // when the folder cannot take it.
  explicit CReplaceFile(const CString& target);
  CReplaceFile(const CReplaceFile&) = delete;
  CReplaceFile& operator=(const CReplaceFile&) = delete;
  ~CReplaceFile();

  const CString& TempPath() const { return m_temp; }
  const CString& TargetPath() const { return m_target; }
  // Moves the temporary file over the target, with the permissions a newly
  // created file would get, or a replaced regular file's own read, write and
  // execute bits (not set-id or sticky). A symbolic link at the target is
  // replaced, its target left alone. Throws CFileException.
  void Commit();
  // Deletes the temporary file now.
  void Discard();

 private:
  CString m_target;
  CString m_temp;
  bool m_pending = false;
};

// Keeps a file as it is now under a temporary name beside it (a second
// link to it, named as the temporary files above), so that a write over
// its name can be undone; that no file was there is noted as well. For a
// run whose workers write ahead of their turn and may have to take a row
// back when the run stops before it.
class PX_DLL_EXPORT CFileBackup {
 public:
  explicit CFileBackup(const CString& path);
  CFileBackup(const CFileBackup&) = delete;
  CFileBackup& operator=(const CFileBackup&) = delete;
  // Discards.
  ~CFileBackup();

  // Puts the name back as it was: the kept file, or no file where there was
  // none. A folder, or a file that could not be kept (a file system without
  // links), is left as it is now.
  void Restore();
  // Forgets the kept file.
  void Discard();

 private:
  std::string m_path;  // native
  std::string m_kept;  // native, empty when nothing is kept
  bool m_wasMissing = false;
};
