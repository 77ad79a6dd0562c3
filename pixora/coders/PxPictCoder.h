// The coder framework. A coder reads one file format into a CPxPict or hands
// its rows to another sink as it decodes them, reads only a file's bit count
// and size, or writes a CPxPict. The access classes open and close the file
// around the format's three hooks; format coders derive from one of them
// and implement GetPictFormat, Decode (into m_sink), DecodeInfo and Encode.
//
// Writing goes to a temporary file beside the target, which replaces the
// target only when the whole picture was written; after a failure the
// temporary file is deleted and an earlier file of that name is untouched.
#pragma once

#include <atomic>
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxColourProfile.h"
#include "pixora/core/PxPict.h"
#include "pixora/core/PxPictFormat.h"
#include "pixora/core/PxRowSink.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CFile;
class CStdioFile;

class PIXORA_API CPxPictCoder {
 public:
  CPxPictCoder();
  CPxPictCoder(const CPxPictCoder&) = delete;
  CPxPictCoder& operator=(const CPxPictCoder&) = delete;
  virtual ~CPxPictCoder();

  // Takes over file name, comment, picture and information targets.
  virtual void Assign(const CPxPictCoder& other);
  // Reads the file into pict, which is emptied first.
  void Read(const CString& path, CPxPict* pict);
  // Reads the file, handing its rows to sink; sink.End() once the reader
  // returns.
  virtual void ReadRows(const CString& path, CPxRowSink& sink);
  virtual void ReadInfo(const CString& path, int* bitCount, CSize* size);
  virtual void Write(const CString& path, CPxPict* pict);
  virtual EPictFormat GetPictFormat() const;

  // The quality of the next write, for coders that have one (JPEG); the
  // others ignore it.
  virtual void SetQuality(int quality);
  // Whether the next read delivers the rows as the file stores them, not
  // turned by the format's library for an orientation tag (the caller then
  // turns the whole picture itself). Only coders whose library turns
  // pictures (TIFF) look at it; the others always deliver the stored rows.
  void SetStoredLayout(bool stored) { m_storedLayout = stored; }
  // Whether the next read applies the colour profile where the rows could
  // not otherwise be delivered in the picture's layout (a CMYK JPEG file's
  // profile, through which its rows become sRGB); off, such rows are
  // converted by the format's own formula. Other profiles are handed to the
  // sink either way, for the caller to apply.
  void SetColourManaged(bool on) { m_colourManaged = on; }
  // A flag that ends the writes of the formats a batch run writes (BMP,
  // PNG, JPEG) when another thread sets it: the write throws CPxStopped
  // between batches of rows and leaves no file. Null (the default): writes
  // run to their end.
  void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
  // The profile the next write embeds, for formats that hold one (PNG,
  // JPEG); the caller sees that it fits the picture as written.
  void SetWriteColourProfile(PxColourProfile profile) { m_writeProfile = std::move(profile); }

  // After ReadInfo: why a read of the file would refuse it, where its header
  // already shows that (the text the read would throw); empty otherwise.
  const CString& GetInfoRefusal() const { return m_infoRefusal; }
  // After ReadInfo: the colour profile the file embeds (or names), none
  // when it holds none.
  const PxColourProfile& GetInfoColourProfile() const { return m_infoProfile; }

  const CString& GetFileName() const { return m_fileName; }
  const CString& GetComment() const { return m_comment; }
  void SetComment(const CString& comment) { m_comment = comment; }
  // Takes over only file name and comment, for the coder of a copied image.
  void CopyNamesFrom(const CPxPictCoder& other);

  // After ReadInfo: the memory a Read of the same file holds beside its
  // picture, known from the header alone (a progressive JPEG's
  // coefficients, the raster of a TIFF read through the RGBA interface);
  // 0 where the read holds no more than a few rows.
  unsigned long long GetReadWorkingBytes() const { return m_readWorkingBytes; }
  // After ReadInfo: true when a Read of the same file hands its sink the
  // rows top to bottom, each finished before the next, so that a sink taking
  // them in order never holds the whole picture.
  bool ReadsRowsInOrder() const { return m_readRowsInOrder; }

 protected:
  virtual void Decode();
  virtual void DecodeInfo();
  virtual void Encode();
  // Runs a check of the header that Decode also makes, keeping the text it
  // throws as the information read's refusal.
  void NoteInfoRefusal(const std::function<void()>& check);

  // Decode, then the sink's End.
  void DecodeRows();
  // DecodeInfo.
  void DecodeHeader();
  // For encoders, before row y: throws CPxStopped when the stop flag is
  // set, looked at once in CPxRowSink::kStopBatchRows rows.
  void CheckWriteStop(int y) const {
    if (m_stop && y % CPxRowSink::kStopBatchRows == 0 && m_stop->load(std::memory_order_relaxed)) throw CPxStopped();
  }
  // The tag that begins the format's refusals ("PCX:"), or null. A refusal
  // of a read that comes without a tag of its own (the picture buffer's,
  // which knows no format) is given this one, so that every refusal names
  // its format.
  virtual const char* RefusalTag() const { return nullptr; }

  CString m_fileName;
  CString m_comment;
  CPxRowSink* m_sink = nullptr;  // set only while a read runs
  CPxPict* m_pict = nullptr;  // the picture a write takes
  int* m_bitCountTarget = nullptr;
  CSize* m_sizeTarget = nullptr;
  bool m_storedLayout = false;
  bool m_colourManaged = false;
  PxColourProfile m_writeProfile;
  const std::atomic<bool>* m_stop = nullptr;
  PxColourProfile m_infoProfile;  // set by DecodeInfo
  unsigned long long m_readWorkingBytes = 0;  // set by DecodeInfo
  bool m_readRowsInOrder = false;             // set by DecodeInfo
  CString m_infoRefusal;
};

// Through a CFile: read-only for reading, created write-only for writing.
class PIXORA_API CPxPictCoderCFile : public CPxPictCoder {
 public:
  void ReadRows(const CString& path, CPxRowSink& sink) override;
  void ReadInfo(const CString& path, int* bitCount, CSize* size) override;
  void Write(const CString& path, CPxPict* pict) override;
  // Reads a file that the caller has opened (a file or a stream in memory)
  // as Read does; the file stays open.
  void ReadOpenFile(CFile& file, CPxPict* pict);
  void ReadOpenFile(CFile& file, CPxRowSink& sink);

 protected:
  CFile* m_file = nullptr;  // set only while a call runs
};

// Through a binary CStdioFile (its m_pStream is the buffered stream).
class PIXORA_API CPxPictCoderCStdioFile : public CPxPictCoder {
 public:
  void ReadRows(const CString& path, CPxRowSink& sink) override;
  void ReadInfo(const CString& path, int* bitCount, CSize* size) override;
  void Write(const CString& path, CPxPict* pict) override;

 protected:
  CStdioFile* m_file = nullptr;  // set only while a call runs
};

// Through a standard FILE stream.
class PIXORA_API CPxPictCoderFILE : public CPxPictCoder {
 public:
  void ReadRows(const CString& path, CPxRowSink& sink) override;
  void ReadInfo(const CString& path, int* bitCount, CSize* size) override;
  void Write(const CString& path, CPxPict* pict) override;

 protected:
  FILE* m_file = nullptr;  // set only while a call runs
};

// Through a binary file stream that lives as long as the coder; it is bound
// to the open file only while a call runs.
class PIXORA_API CPxPictCoderStream : public CPxPictCoder {
 public:
  void ReadRows(const CString& path, CPxRowSink& sink) override;
  void ReadInfo(const CString& path, int* bitCount, CSize* size) override;
  void Write(const CString& path, CPxPict* pict) override;

 protected:
  static constexpr size_t kReadBufferSize = 10240;
  // The stream's buffer over the open file, made for each call. Declared
  // first so that it outlives the stream, which points at it.
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_fileBuffer;
  std::iostream m_stream{nullptr};
};

// No file access of its own: the hooks open the file by name through the
// format's library. For writing, the hook opens m_openPath (the temporary
// name); for reading m_openPath is the file name itself.
class PIXORA_API CPxPictCoderExt : public CPxPictCoder {
 public:
  void ReadRows(const CString& path, CPxRowSink& sink) override;
  void ReadInfo(const CString& path, int* bitCount, CSize* size) override;
  void Write(const CString& path, CPxPict* pict) override;

 protected:
  CString m_openPath;
};
