// The file layer's failure: a cause number 0..14 taken from the operating
// system's error, the error itself and the file's name.
#pragma once

#include "platform/base/Exception.h"

class PX_DLL_EXPORT CFileException : public CException {
 public:
  enum Cause {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, long osError = -1, const CString& fileName = CString())
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  // The error of a name that is not a regular file (a folder, a pipe, a
  // device), which the system has no number for; its cause is accessDenied.
  static constexpr long notRegularFileError = -2;
  static constexpr const char kNotRegularFileText[] = "通常のファイルではありません。";
  static CFileException NotRegularFile(const CString& fileName) {
    return CFileException(accessDenied, notRegularFileError, fileName);
  }
  bool IsNotRegularFile() const { return m_lOsError == notRegularFileError; }

  // The one mapping from errno values to causes.
  static int OsErrorToException(int osError);
  [[noreturn]] static void ThrowOsError(int osError, const CString& fileName = CString());
  [[noreturn]] static void Throw(int cause, const CString& fileName = CString(), long osError = -1);

  CString GetMessageText() const override;

  int m_cause;
  long m_lOsError;
  CString m_strFileName;
};
