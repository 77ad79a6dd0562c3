#include "pixora/coders/PxPictCoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/RegularFile.h"
#include "platform/files/ReplaceFile.h"

namespace {
const char* const kEmptyPictText = "Coder:画像は空です。";
const char* const kCannotOpenText = "Coder:ファイルを開けませんでした。";
const char* const kCannotCreateText = "ファイルを作成できませんでした。";

// Points a coder's member at an open file (or the sink of a read) for the
// length of one call.
template <class T>
class OpenFileSlot {
 public:
  OpenFileSlot(T*& slot, T* file) : m_slot(slot) { m_slot = file; }
  // A copy would clear the member when it ended, while the first guard's call was still running.
  OpenFileSlot(const OpenFileSlot&) = delete;
  OpenFileSlot& operator=(const OpenFileSlot&) = delete;
  // Also runs when a hook throws, so the member never keeps pointing at a file object that is
  // gone. Declare the slot after its file, so that it is cleared before the file is destroyed.
  ~OpenFileSlot() { m_slot = nullptr; }

 private:
  T*& m_slot;
};

struct FileCloser {
  // The result of the close is dropped here, which is enough for reading; Write closes the stream
  // itself in order to see it.
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Ends a call whose file could not be opened: a name that is not a regular
// file with the library's own text, any other failure with text or, without
// one, as the file exception it is.
[[noreturn]] void ThrowOpenFailure(const CFileException& error, const char* text) {
  if (error.IsNotRegularFile()) throw CString(CFileException::kNotRegularFileText);
  if (text) throw CString(text);
  throw error;
}

// Opens a CFile or CStdioFile of the access classes.
void OpenFile(CFile& file, const CString& path, UINT flags) {
  CFileException error;
  // Without a text, a failure to open leaves as the CFileException itself, unless the name is not
  // a regular file.
  if (!file.Open(path, flags, &error)) ThrowOpenFailure(error, nullptr);
}

// The temporary file of replace, through the descriptor it was made with.
void OpenFile(CFile& file, const CReplaceFile& replace, UINT flags) {
  CFileException error;
  if (!file.OpenTemporary(replace, flags, &error)) ThrowOpenFailure(error, nullptr);
}

// The temporary file for writing path, or the given text when the folder
// cannot take one.
std::unique_ptr<CReplaceFile> ReplaceFileOrThrow(const CString& path, const char* failureText) {
  try {
    return std::make_unique<CReplaceFile>(path, CReplaceFile::Temporary::kUnnamed);
  } catch (const CFileException&) {
    throw CString(failureText);
  }
}

[[noreturn]] void ThrowWriteError(const CString& path) {
  // Callers clear errno just before the final close, so zero means that the close left no code, as
  // when an earlier write had failed; that is reported as EIO.
  CFileException::ThrowOsError(errno != 0 ? errno : EIO, path);
}

constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyWrite;
constexpr UINT kWriteFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
}  // namespace

// ---------------------------------------------------------------------------
// The base: the storing part of the protocol, without a file.

CPxPictCoder::CPxPictCoder() = default;

CPxPictCoder::~CPxPictCoder() = default;

// Copies the pointers, not what they point at: both coders then refer to the same picture and
// targets. The stored-layout switch, the working bytes and the refusal text are not taken over.
void CPxPictCoder::Assign(const CPxPictCoder& other) {
  if (&other == this) return;
  m_fileName = other.m_fileName;
  m_comment = other.m_comment;
  m_pict = other.m_pict;
  m_bitCountTarget = other.m_bitCountTarget;
  m_sizeTarget = other.m_sizeTarget;
}

void CPxPictCoder::Read(const CString& path, CPxPict* pict) {
  if (!pict) throw CString(kEmptyPictText);
  pict->Initialize();
  CPxPictRowSink sink(*pict);
  ReadRows(path, sink);
}

void CPxPictCoder::ReadRows(const CString& path, CPxRowSink&) {
  m_fileName = path;
  m_comment.Empty();
}

namespace {
// Whether text begins with a format's tag: ASCII letters, then a colon.
bool HasTag(const CString& text) {
  const std::string& bytes = text.Str();
  size_t letters = 0;
  while (letters < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[letters])) != 0) ++letters;
  return letters > 0 && letters < bytes.size() && bytes[letters] == ':';
}

// Runs step; a refusal without a tag leaves it with tag before it. A file
// that is no regular file is refused in the file layer's words, alike for
// every format.
void RunTagged(const char* tag, const std::function<void()>& step) {
  try {
    step();
  } catch (const CString& text) {
    if (tag == nullptr || HasTag(text) || text == CFileException::kNotRegularFileText) throw;
    throw CString(tag) + text;
  }
}
}  // namespace

void CPxPictCoder::DecodeRows() {
  RunTagged(RefusalTag(), [this] {
    Decode();
    m_sink->End();
  });
}

void CPxPictCoder::DecodeHeader() {
  RunTagged(RefusalTag(), [this] { DecodeInfo(); });
}

void CPxPictCoder::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  m_fileName = path;
  m_infoRefusal.Empty();
  m_bitCountTarget = bitCount;
  m_sizeTarget = size;
  m_readWorkingBytes = 0;
  m_readRowsInOrder = false;
  m_infoProfile.reset();
}

void CPxPictCoder::Write(const CString& path, CPxPict* pict) {
  m_fileName = path;
  m_pict = pict;
  // The access classes call this before they make a temporary file, so refusing an empty picture
  // touches nothing on disk.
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
    if (RefusalTag() != nullptr && !HasTag(text)) m_infoRefusal = RefusalTag() + text;
  }
}

void CPxPictCoder::Decode() {}

void CPxPictCoder::DecodeInfo() {}

void CPxPictCoder::Encode() {}

// ---------------------------------------------------------------------------
// CFile

void CPxPictCoderCFile::ReadRows(const CString& path, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(path, sink);
  CFile file;
  OpenFile(file, path, kReadFlags);
  OpenFileSlot<CFile> slot(m_file, &file);
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
  file.Close();
}

void CPxPictCoderCFile::ReadOpenFile(CFile& file, CPxPict* pict) {
  if (!pict) throw CString(kEmptyPictText);
  pict->Initialize();
  CPxPictRowSink sink(*pict);
  ReadOpenFile(file, sink);
}

void CPxPictCoderCFile::ReadOpenFile(CFile& file, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(file.GetFilePath(), sink);
  OpenFileSlot<CFile> slot(m_file, &file);
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
}

void CPxPictCoderCFile::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  CFile file;
  OpenFile(file, path, kReadFlags);
  OpenFileSlot<CFile> slot(m_file, &file);
  DecodeHeader();
  file.Close();
}

void CPxPictCoderCFile::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path, CReplaceFile::Temporary::kUnnamed);
  {
    CFile file;
    OpenFile(file, replace, kWriteFlags);
    OpenFileSlot<CFile> slot(m_file, &file);
    Encode();
    file.Close();
  }
  replace.Commit();
}

// ---------------------------------------------------------------------------
// CStdioFile

void CPxPictCoderCStdioFile::ReadRows(const CString& path, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(path, sink);
  CStdioFile file;
  OpenFile(file, path, kReadFlags | CFile::typeBinary);
  OpenFileSlot<CStdioFile> slot(m_file, &file);
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
  file.Close();
}

void CPxPictCoderCStdioFile::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  CStdioFile file;
  OpenFile(file, path, kReadFlags | CFile::typeBinary);
  OpenFileSlot<CStdioFile> slot(m_file, &file);
  DecodeHeader();
  file.Close();
}

void CPxPictCoderCStdioFile::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path, CReplaceFile::Temporary::kUnnamed);
  {
    CStdioFile file;
    OpenFile(file, replace, kWriteFlags | CFile::typeBinary);
    OpenFileSlot<CStdioFile> slot(m_file, &file);
    Encode();
    file.Close();
  }
  replace.Commit();
}

// ---------------------------------------------------------------------------
// FILE

namespace {
FilePtr OpenFileStream(const CString& path, int flags, const char* failureText) {
  CFileException error;
  FILE* file = OpenRegularStream(path, flags, error);
  if (!file) ThrowOpenFailure(error, failureText);
  return FilePtr(file);
}
}  // namespace

void CPxPictCoderFILE::ReadRows(const CString& path, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(path, sink);
  FilePtr file = OpenFileStream(path, O_RDONLY, kCannotOpenText);
  OpenFileSlot<FILE> slot(m_file, file.get());
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
}

void CPxPictCoderFILE::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  FilePtr file = OpenFileStream(path, O_RDONLY, kCannotOpenText);
  OpenFileSlot<FILE> slot(m_file, file.get());
  DecodeHeader();
}

void CPxPictCoderFILE::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  std::unique_ptr<CReplaceFile> replace = ReplaceFileOrThrow(path, kCannotCreateText);
  {
    FilePtr file(replace->OpenStream());
    if (!file) throw CString(kCannotCreateText);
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
// Stream

namespace {
// Binds the coder's stream to an open file for one call and, when the call
// ends however it ends, closes the file and leaves the stream unbound.
class StreamBinding {
 public:
  StreamBinding(std::iostream& stream, std::unique_ptr<__gnu_cxx::stdio_filebuf<char>>& buffer)
      : m_stream(stream), m_buffer(buffer) {}
  StreamBinding(const StreamBinding&) = delete;
  StreamBinding& operator=(const StreamBinding&) = delete;
  ~StreamBinding() {
    // The stream lets go of the buffer before the buffer is destroyed, since it holds only a plain
    // pointer to it.
    m_stream.rdbuf(nullptr);
    m_buffer.reset();
  }

  void Open(const CString& path, int flags, std::ios::openmode mode, size_t bufferSize) {
    CFileException error;
    const int fd = OpenRegularFile(path, flags, error);
    if (fd < 0) ThrowOpenFailure(error, kCannotOpenText);
    Attach(fd, mode, bufferSize);
  }
  // The same for an open descriptor (-1: the open failed), closed with the
  // stream.
  void Attach(int fd, std::ios::openmode mode, size_t bufferSize) {
    if (fd < 0) throw CString(kCannotOpenText);
    m_buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, mode | std::ios::binary, bufferSize);
    if (!m_buffer->is_open()) {
      ::close(fd);
      throw CString(kCannotOpenText);
    }
    m_stream.rdbuf(m_buffer.get());
  }
  // Writes out what the stream holds and closes the file; false when
  // anything of it failed.
  bool Close() {
    m_stream.flush();
    const bool failed = m_stream.fail();
    return m_buffer->close() != nullptr && !failed;
  }

 private:
  std::iostream& m_stream;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>>& m_buffer;
};
}  // namespace

void CPxPictCoderStream::ReadRows(const CString& path, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(path, sink);
  StreamBinding binding(m_stream, m_fileBuffer);
  binding.Open(path, O_RDONLY, std::ios::in, kReadBufferSize);
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
}

void CPxPictCoderStream::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  StreamBinding binding(m_stream, m_fileBuffer);
  binding.Open(path, O_RDONLY, std::ios::in, kReadBufferSize);
  DecodeHeader();
}

void CPxPictCoderStream::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  std::unique_ptr<CReplaceFile> replace = ReplaceFileOrThrow(path, kCannotOpenText);
  {
    StreamBinding binding(m_stream, m_fileBuffer);
    binding.Attach(replace->DuplicateDescriptor(), std::ios::out, kReadBufferSize);
    Encode();
    errno = 0;
    if (!binding.Close()) ThrowWriteError(path);
  }
  replace->Commit();
}

// ---------------------------------------------------------------------------
// Ext: the hooks open the file by name.

void CPxPictCoderExt::ReadRows(const CString& path, CPxRowSink& sink) {
  CPxPictCoder::ReadRows(path, sink);
  m_openPath = path;
  OpenFileSlot<CPxRowSink> rows(m_sink, &sink);
  DecodeRows();
}

void CPxPictCoderExt::ReadInfo(const CString& path, int* bitCount, CSize* size) {
  CPxPictCoder::ReadInfo(path, bitCount, size);
  m_openPath = path;
  DecodeHeader();
}

void CPxPictCoderExt::Write(const CString& path, CPxPict* pict) {
  CPxPictCoder::Write(path, pict);
  CReplaceFile replace(path);
  // The hook writes to the temporary name, while m_fileName keeps the target's.
  m_openPath = replace.TempPath();
  // Nothing here closes a file, so Encode has to close its own before it returns: the commit
  // follows at once.
  Encode();
  replace.Commit();
  m_openPath = path;
}
