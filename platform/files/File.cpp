#include "platform/files/File.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/NativeName.h"
#include "platform/files/RegularFile.h"
#include "platform/files/ReplaceFile.h"

namespace {
// The open(2) flags for a set of open flags. A file opened for writing
// without modeCreate must exist; modeNoTruncate keeps what it holds.
int OpenFlagsFor(UINT flags) {
  // The access mode is a two-bit number, not separate bits, since modeRead is 0. For example
  // modeCreate | modeWrite is 0x1001: access 1, giving O_WRONLY | O_CREAT | O_TRUNC.
  const UINT access = flags & 0x3;
  // Returning here means modeCreate has no effect on a read-only open, which neither creates nor
  // truncates.
  if (access == CFile::modeRead) return O_RDONLY;
  int result = access == CFile::modeWrite ? O_WRONLY : O_RDWR;
  if ((flags & CFile::modeCreate) != 0) {
    result |= O_CREAT;
    if ((flags & CFile::modeNoTruncate) == 0) result |= O_TRUNC;
  }
  return result;
}

constexpr size_t kStreamBufferSize = 64 * 1024;
}  // namespace

CFile::CFile(const CString& fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::CFile(const CReplaceFile& replace, UINT openFlags) {
  CFileException error;
  if (!OpenTemporary(replace, openFlags, &error)) throw error;
}

// A destructor must not throw, so a caller that has to know whether its data was written calls
// Close first.
CFile::~CFile() { Abort(); }

BOOL CFile::OpenTemporary(const CReplaceFile& replace, UINT openFlags, CFileException* error) {
  Abort();
  // An unnamed temporary file is known by the name it is written for.
  m_strFileName = replace.TempPath().IsEmpty() ? replace.TargetPath() : replace.TempPath();
  m_textMode = (openFlags & typeText) != 0;
  FILE* stream = replace.OpenStream();
  if (!stream) {
    if (error) *error = CFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
    return FALSE;
  }
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
  m_pStream = stream;
  return TRUE;
}

BOOL CFile::Open(const CString& fileName, UINT openFlags, CFileException* error) {
  // An earlier file is closed first. The new name is stored before the attempt, so after a failure
  // GetFilePath gives the name that failed.
  Abort();
  m_strFileName = fileName;
  m_textMode = (openFlags & typeText) != 0;
  CFileException failure;
  FILE* stream = OpenRegularStream(fileName, OpenFlagsFor(openFlags), failure);
  if (!stream) {
    if (error) *error = failure;
    return FALSE;
  }
  // The buffer size has to be set before the first transfer on the stream.
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
  m_pStream = stream;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  if (count == 0) return 0;
  const size_t got = std::fread(buffer, 1, count, m_pStream);
  // A short count means either the end of the file or an error; only ferror tells them apart.
  if (got < count && std::ferror(m_pStream)) ThrowErrno(errno);
  return static_cast<UINT>(got);
}

void CFile::Write(const void* buffer, UINT count) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  if (count == 0) return;
  // EIO stands in when errno is 0, which would otherwise map to the cause none.
  if (std::fwrite(buffer, 1, count, m_pStream) != count) ThrowErrno(errno ? errno : EIO);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  // A value other than begin or current counts as end.
  const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  if (fseeko(m_pStream, static_cast<off_t>(offset), whence) != 0) {
    CFileException::Throw(CFileException::badSeek, m_strFileName, errno);
  }
  return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  const off_t pos = ftello(m_pStream);
  if (pos < 0) CFileException::Throw(CFileException::badSeek, m_strFileName, errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  // The length is found by seeking to the end, so bytes still in the buffer count as well; the old
  // position is kept to go back to.
  const off_t here = ftello(m_pStream);
  if (here < 0 || fseeko(m_pStream, 0, SEEK_END) != 0) {
    CFileException::Throw(CFileException::badSeek, m_strFileName, errno);
  }
  const off_t length = ftello(m_pStream);
  fseeko(m_pStream, here, SEEK_SET);
  return static_cast<ULONGLONG>(length);
}

void CFile::Flush() {
  if (m_pStream && std::fflush(m_pStream) != 0) ThrowErrno(errno);
}

void CFile::Close() {
  if (!m_pStream) return;
  FILE* stream = m_pStream;
  // Cleared before fclose, which ends the stream even when it fails; if this method throws, the
  // destructor then finds nothing to close again.
  m_pStream = nullptr;
  // Read now because the stream is gone after fclose; an error from an earlier transfer is thus
  // reported even if closing succeeds.
  const bool failed = std::ferror(stream) != 0;
  if (std::fclose(stream) != 0 || failed) ThrowErrno(errno ? errno : EIO);
}

void CFile::Abort() {
  if (!m_pStream) return;
  std::fclose(m_pStream);
  m_pStream = nullptr;
}

CString CFile::GetFileName() const {
  // For "dir/a.txt" the separator is at 3 and the result is "a.txt"; a name without one is
  // returned whole.
  const int slash = m_strFileName.ReverseFind(kPathSeparator);
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(const CString& fileName) {
  const std::string native = ToNativeName(fileName);
  if (std::remove(native.c_str()) != 0) CFileException::ThrowOsError(errno, fileName);
}

void CFile::Rename(const CString& oldName, const CString& newName) {
  const std::string from = ToNativeName(oldName);
  const std::string to = ToNativeName(newName);
  // The exception carries the old name, even when the new one caused the failure.
  if (std::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowOsError(errno, oldName);
}

void CFile::ThrowErrno(int osError) const { CFileException::ThrowOsError(osError, m_strFileName); }

BOOL CStdioFile::ReadString(CString& line) {
  if (!m_pStream) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  std::string text;
  int c;
  // Tells an empty line from the end of the file: a lone "\n" returns TRUE with an empty line,
  // while an immediate EOF returns FALSE. A last line without "\n" is still delivered.
  bool any = false;
  while ((c = std::fgetc(m_pStream)) != EOF) {
    any = true;
    if (c == '\n') break;
    text += static_cast<char>(c);
  }
  if (std::ferror(m_pStream)) ThrowErrno(errno);
  if (!any) return FALSE;
  if (m_textMode && !text.empty() && text.back() == '\r') text.pop_back();
  line = CString(std::move(text));
  return TRUE;
}

void CStdioFile::WriteString(const char* text) {
  if (!text) return;
  if (!m_textMode) {
    Write(text, static_cast<UINT>(std::strlen(text)));
    return;
  }
  std::string out;
  // Going byte by byte works in Shift-JIS because "\n" lies outside the trail byte range. "a\nb"
  // grows from 3 bytes to 4.
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  Write(out.data(), static_cast<UINT>(out.size()));
}

void ReplaceFileContents(const CString& target, const void* data, size_t size) {
  CReplaceFile replace(target, CReplaceFile::Temporary::kUnnamed);
  CFile out(replace, CFile::modeWrite | CFile::typeBinary);
  out.Write(data, static_cast<UINT>(size));
  out.Close();
  replace.Commit();
}
