#include "platform/files/FileException.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <cstring>

int CFileException::OsErrorToException(int osError) {
  switch (osError) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    // File functions here also use EILSEQ for a name that cannot be converted between Shift-JIS
    // and UTF-8, hence a bad path.
    case EILSEQ:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
      return removeCurrentDir;
    case EMLINK:
      return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
      return hardIO;
    case ETXTBSY:
      return sharingViolation;
    case EDEADLK:
    case ENOLCK:
      return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return genericException;
  }
}

void CFileException::ThrowOsError(int osError, const CString& fileName) {
  throw CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::Throw(int cause, const CString& fileName, long osError) {
  throw CFileException(cause, osError, fileName);
}

CString CFileException::GetMessageText() const {
  CString text = m_strFileName;
  if (!text.IsEmpty()) text += ": ";
  if (IsNotRegularFile()) {
    text += kNotRegularFileText;
  } else if (m_lOsError > 0) {
    // The C library's own text in the C locale: ASCII, whatever locale of
    // messages the program runs under (its translation is not Shift-JIS).
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    text += c ? strerror_l(static_cast<int>(m_lOsError), c) : std::strerror(static_cast<int>(m_lOsError));
  } else {
    text.AppendFormat("file error %d", m_cause);
  }
  return text;
}
