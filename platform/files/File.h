// Binary file access with the open modes of the original platform. Every
// failure throws CFileException with the cause and the file's name.
// Sharing modes are accepted for compatibility; Linux does not enforce them.
#pragma once

#include <cstdio>

#include "platform/files/FileException.h"

class CReplaceFile;

class PX_DLL_EXPORT CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; throws CFileException on failure.
  CFile(const CString& fileName, UINT openFlags);
  // Opens the temporary file of replace for writing, through the
  // descriptor it was created with (the file stays locked by replace);
  // throws CFileException on failure. Close it before the Commit.
  CFile(const CReplaceFile& replace, UINT openFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // False on failure, with the reason in *error when given.
  virtual BOOL Open(const CString& fileName, UINT openFlags, CFileException* error = nullptr);
  // The same for the temporary file of replace (typeText, typeBinary and
  // the write modes of openFlags count).
  BOOL OpenTemporary(const CReplaceFile& replace, UINT openFlags, CFileException* error = nullptr);
  // Reads up to count bytes; fewer only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes all count bytes or throws (diskFull, hardIO, ...).
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void Flush();
  // Closes and reports a failure of the final write-back.
  virtual void Close();
  // Closes without reporting anything.
  virtual void Abort();

  bool IsOpen() const { return m_pStream != nullptr; }
  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

  static void Remove(const CString& fileName);
  static void Rename(const CString& oldName, const CString& newName);

  // The buffered stream under the file, for coders that write through it.
  FILE* m_pStream = nullptr;

 protected:
  [[noreturn]] void ThrowErrno(int osError) const;
  CString m_strFileName;
  bool m_textMode = false;
};

// Writes size bytes of data as the whole of target, replacing an earlier
// file only once they are all written (CReplaceFile); throws
// CFileException and leaves the earlier file as it was.
PX_DLL_EXPORT void ReplaceFileContents(const CString& target, const void* data, size_t size);

// A CFile with line-oriented text access. In text mode lines end in CR LF on
// disk, as the system's text files do; ReadString drops the CR.
class PX_DLL_EXPORT CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(const CString& fileName, UINT openFlags) : CFile(fileName, openFlags) {}

  // Reads one line without its line end; false at the end of the file.
  BOOL ReadString(CString& line);
  // Writes text; in text mode every "\n" is written as "\r\n".
  void WriteString(const char* text);
};
