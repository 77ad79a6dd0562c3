#include "pixora/coders/PxPictCoder.h"

#include <cerrno>

#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/files/ReplaceFile.h"

namespace {
const char* const kEmptyPictText = "Coder:画像は空です。";
const char* const kCannotOpenText = "Coder:ファイルを開けませんでした。";
const char* const kCannotCreateText = "ファイルを作成できませんでした。";

// Points a coder's open-file member at a file for the length of one call.
template <class T>
class OpenFileSlot {
 public:
  OpenFileSlot(T*& slot, T* file) : m_slot(slot) { m_slot = file; }
  OpenFileSlot(const OpenFileSlot&) = delete;
  OpenFileSlot& operator=(const OpenFileSlot&) = delete;
  ~OpenFileSlot() { m_slot = nullptr; }

 private:
  T*& m_slot;
};

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The native form of a name for the standard library's own opening; a name
// the file system cannot hold fails as any other open failure.
bool NativeNameFor(const CString& name, std::string& native) {
  try {
    native = ToNativeName(name);
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

// The temporary file for writing path, or the given text when the folder
// cannot take one.
std::unique_ptr<CReplaceFile> ReplaceFileOrThrow(const CString& path, const char* failureText) {
  try {
    return std::make_unique<CReplaceFile>(path);
  } catch (const CFileException&) {
    throw CString(failureText);
  }
}

[[noreturn]] void ThrowWriteError(const CString& path) {
  CFileException::ThrowOsError(errno != 0 ? errno : EIO, path);
}

constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyWrite;
constexpr UINT kWriteFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
}  // namespace

// ---------------------------------------------------------------------------
// The base: the storing part of the protocol, without a file.

CPxPictCoder::CPxPictCoder() = default;

CPxPictCoder::~CPxPictCoder() = default;

void CPxPictCoder::Assign(const CPxPictCoder& other) {
  if (&other == this) return;
  m_fileName = other.m_fileName;
  m_comment = other.m_comment;
  m_pict = other.m_pict;
  m_bitCountTarget = other.m_bitCountTarget;
  m_sizeTarget = other.m_sizeTarget;
}

void CPxPictCoder::Read(const CString& path, CPxPict* pict) {
  m_fileName = path;
  m_comment.Empty();
  m_pict = pict;
  if (pict) pict->Initialize();
}

void CPxPictCoder::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  m_fileName = path;
  m_infoRefusal.Empty();
  m_bitCountTarget = bitCount;
  m_sizeTarget = size;
}

void CPxPictCoder::Write(const CString& path, CPxPict* pict) {
  m_fileName = path;
  m_pict = pict;
  if (!pict || pict->IsEmpty()) throw CString(kEmptyPictText);
}

EPictFormat CPxPictCoder::GetPictFormat() const { return PictFormatUnknown; }

void CPxPictCoder::SetQuality(int) {}

void CPxPictCoder::CopyNamesFrom(const CPxPictCoder& other) {
  m_fileName = other.m_fileName;
  m_comment = other.m_comment;
}

void CPxPictCoder::NoteInfoRefusal(const std::function<void()>& check) {
  try {
    check();
  } catch (const CString& text) {
    m_infoRefusal = text;
  }
}

void CPxPictCoder::Decode() {}

void CPxPictCoder::DecodeInfo() {}

void CPxPictCoder::Encode() {}

// ---------------------------------------------------------------------------
// CFile

void CPxPictCoderCFile::Read(const CString& path, CPxPict* pict) {
  CPxPictCoder::Read(path, pict);
  CFile file(path, kReadFlags);
  OpenFileSlot<CFile> slot(m_file, &file);
  Decode();
  file.Close();
}

void CPxPictCoderCFile::ReadOpenFile(CFile& file, CPxPict* pict) {
  CPxPictCoder::Read(file.GetFilePath(), pict);
  OpenFileSlot<CFile> slot(m_file, &file);
  Decode();
}

void CPxPictCoderCFile::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  CFile file(path, kReadFlags);
  OpenFileSlot<CFile> slot(m_file, &file);
  DecodeInfo();
  file.Close();
}

void CPxPictCoderCFile::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path);
  {
    CFile file(replace.TempPath(), kWriteFlags);
    OpenFileSlot<CFile> slot(m_file, &file);
    Encode();
    file.Close();
  }
  replace.Commit();
}

// ---------------------------------------------------------------------------
// CStdioFile

void CPxPictCoderCStdioFile::Read(const CString& path, CPxPict* pict) {
  CPxPictCoder::Read(path, pict);
  CStdioFile file(path, kReadFlags | CFile::typeBinary);
  OpenFileSlot<CStdioFile> slot(m_file, &file);
  Decode();
  file.Close();
}

void CPxPictCoderCStdioFile::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  CStdioFile file(path, kReadFlags | CFile::typeBinary);
  OpenFileSlot<CStdioFile> slot(m_file, &file);
  DecodeInfo();
  file.Close();
}

void CPxPictCoderCStdioFile::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path);
  {
    CStdioFile file(replace.TempPath(), kWriteFlags | CFile::typeBinary);
    OpenFileSlot<CStdioFile> slot(m_file, &file);
    Encode();
    file.Close();
  }
  replace.Commit();
}

// ---------------------------------------------------------------------------
// FILE

namespace {
FilePtr OpenForReading(const CString& path) {
  std::string native;
  FILE* file = NativeNameFor(path, native) ? std::fopen(native.c_str(), "rb") : nullptr;
  if (!file) throw CString(kCannotOpenText);
  return FilePtr(file);
}
}  // namespace

void CPxPictCoderFILE::Read(const CString& path, CPxPict* pict) {
  CPxPictCoder::Read(path, pict);
  FilePtr file = OpenForReading(path);
  OpenFileSlot<FILE> slot(m_file, file.get());
  Decode();
}

void CPxPictCoderFILE::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  FilePtr file = OpenForReading(path);
  OpenFileSlot<FILE> slot(m_file, file.get());
  DecodeInfo();
}

void CPxPictCoderFILE::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  std::unique_ptr<CReplaceFile> replace = ReplaceFileOrThrow(path, kCannotCreateText);
  {
    std::string native;
    FILE* opened = NativeNameFor(replace->TempPath(), native) ? std::fopen(native.c_str(), "wb") : nullptr;
    if (!opened) throw CString(kCannotCreateText);
    FilePtr file(opened);
    OpenFileSlot<FILE> slot(m_file, file.get());
    Encode();
    // A write that failed only at the final flush must not count as done.
    errno = 0;
    const bool failed = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) != 0 || failed) ThrowWriteError(path);
  }
  replace->Commit();
}

// ---------------------------------------------------------------------------
// fstream

namespace {
// Closes the coder's stream and clears its state when a call ends, however
// it ends.
class StreamCloser {
 public:
  explicit StreamCloser(std::fstream& stream) : m_stream(stream) {}
  StreamCloser(const StreamCloser&) = delete;
  StreamCloser& operator=(const StreamCloser&) = delete;
  ~StreamCloser() {
    if (m_stream.is_open()) m_stream.close();
    m_stream.clear();
  }

 private:
  std::fstream& m_stream;
};

void OpenStream(std::fstream& stream, char* buffer, size_t bufferSize, const CString& path,
                std::ios::openmode mode) {
  stream.clear();
  stream.rdbuf()->pubsetbuf(buffer, static_cast<std::streamsize>(bufferSize));
  std::string native;
  if (!NativeNameFor(path, native)) throw CString(kCannotOpenText);
  stream.open(native, mode);
  if (!stream.is_open() || stream.fail() || stream.bad()) throw CString(kCannotOpenText);
}
}  // namespace

void CPxPictCoderStream::Read(const CString& path, CPxPict* pict) {
  CPxPictCoder::Read(path, pict);
  if (!m_streamBuffer) m_streamBuffer = std::make_unique<char[]>(kReadBufferSize);
  StreamCloser closer(m_stream);
  OpenStream(m_stream, m_streamBuffer.get(), kReadBufferSize, path, std::ios::in | std::ios::binary);
  Decode();
}

void CPxPictCoderStream::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  if (!m_streamBuffer) m_streamBuffer = std::make_unique<char[]>(kReadBufferSize);
  StreamCloser closer(m_stream);
  OpenStream(m_stream, m_streamBuffer.get(), kReadBufferSize, path, std::ios::in | std::ios::binary);
  DecodeInfo();
}

void CPxPictCoderStream::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  if (!m_streamBuffer) m_streamBuffer = std::make_unique<char[]>(kReadBufferSize);
  std::unique_ptr<CReplaceFile> replace = ReplaceFileOrThrow(path, kCannotOpenText);
  {
    StreamCloser closer(m_stream);
    OpenStream(m_stream, m_streamBuffer.get(), kReadBufferSize, replace->TempPath(),
               std::ios::out | std::ios::binary | std::ios::trunc);
    Encode();
    errno = 0;
    m_stream.flush();
    const bool failed = m_stream.fail();
    m_stream.close();
    if (failed || m_stream.fail()) ThrowWriteError(path);
  }
  replace->Commit();
}

// ---------------------------------------------------------------------------
// Ext: the hooks open the file by name.

void CPxPictCoderExt::Read(const CString& path, CPxPict* pict) {
  CPxPictCoder::Read(path, pict);
  m_openPath = path;
  Decode();
}

void CPxPictCoderExt::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  m_openPath = path;
  DecodeInfo();
}

void CPxPictCoderExt::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path);
  m_openPath = replace.TempPath();
  Encode();
  replace.Commit();
  m_openPath = path;
}
