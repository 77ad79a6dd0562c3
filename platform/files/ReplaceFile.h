// Writes a file so that the target is replaced only when the new content is
// complete. The writer fills TempPath(); Commit() renames it over the target.
// A writer that writes through the descriptor alone may ask for an unnamed
// temporary file instead (where the file system makes one): it has no
// name in the folder until Commit links it under the target's (or, when a
// file is there already, under a temporary name that is then renamed over
// it), so a new file costs the folder one entry instead of three changes,
// and a writer that is killed leaves nothing.
// Without Commit() (a failure, an exception), the destructor deletes the
// temporary file and any earlier target stays as it was. The temporary file
// is ".gxtmp-" and eight letters or digits in the target's folder, so a
// writer that is killed leaves at most that one file behind. The writer
// holds an exclusive flock on it until it is renamed or deleted, which
// tells a live writer's file from one whose writer is gone: a later run
// removes those (RemoveAbandonedTempFiles).
//
// The writer writes through the descriptor the temporary file was created
// with (OpenStream, DuplicateDescriptor, or CFile's Open of a CReplaceFile),
// never opening it again by name: on ext4 reopening with a truncation makes
// the close start writing the file back at once. Nothing is synced: after
// a power cut the files written last may be empty or missing.
//
//   CReplaceFile replace(path, CReplaceFile::Temporary::kUnnamed);
//   CFile out(replace, CFile::modeWrite | CFile::typeBinary);
//   out.Write(data, size);
//   out.Close();
//   replace.Commit();
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/CString.h"

class PX_DLL_EXPORT CReplaceFile {
 public:
  enum class Temporary {
    kNamed,    // a ".gxtmp-" file, written by name or through the descriptor
    kUnnamed,  // written through the descriptor alone; named where it cannot be
  };
  // Creates an empty temporary file beside target; throws CFileException
  // when the folder cannot take it.
  explicit CReplaceFile(const CString& target, Temporary temporary = Temporary::kNamed);
  CReplaceFile(const CReplaceFile&) = delete;
  CReplaceFile& operator=(const CReplaceFile&) = delete;
  ~CReplaceFile();

  // Empty for an unnamed temporary file.
  const CString& TempPath() const { return m_temp; }
  // A descriptor of the temporary file, open for writing, for the caller to
  // close (before Commit); -1 with errno set on failure. The file stays
  // locked by this object whatever becomes of it.
  int DuplicateDescriptor() const;
  // The same as a buffered stream ("wb"), for the caller to fclose before
  // Commit; nullptr with errno set on failure.
  std::FILE* OpenStream() const;
  const CString& TargetPath() const { return m_target; }
  // Moves the temporary file over the target, with the permissions a newly
  // created file would get, or a replaced regular file's own read, write and
  // execute bits (not set-id or sticky). A symbolic link at the target is
  // replaced, its target left alone. Throws CFileException.
  void Commit();
  // Deletes the temporary file now.
  void Discard();

 private:
  void Unlock();
  bool CreateUnnamed(const std::string& folder);
  void CreateNamed(const std::string& folder);
  // Gives the unnamed file a temporary name beside the target, locked
  // first; false with errno set when it cannot.
  bool NameUnnamed(std::string& temp);

  CString m_target;
  CString m_temp;
  bool m_pending = false;
  bool m_unnamed = false;
  int m_lock = -1;  // the open temporary file, locked (an unnamed one once it is named)
};

// Deletes the temporary files of writers that are gone from folder: every
// ".gxtmp-" file whose lock can be taken at once (no live writer holds
// it). Anything else, and a folder that cannot be read, is left alone.
PX_DLL_EXPORT void RemoveAbandonedTempFiles(const CString& folder);
