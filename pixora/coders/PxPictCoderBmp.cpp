#include "pixora/coders/PxPictCoderBmp.h"

#include <algorithm>
#include <cstdint>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxByteWriter.h"
#include "platform/files/File.h"

// The fields of the Windows header that the reader uses: those of the
// 40-byte header, its size field included, and the colour masks that the
// longer versions of it hold (zero when it holds none).
struct BmpWindowsHeader {
  DWORD size = 0;
  LONG width = 0;
  LONG height = 0;  // positive: the bottom row comes first
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD compression = 0;
  DWORD imageSize = 0;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  DWORD colorsUsed = 0;
  DWORD colorsImportant = 0;
  DWORD masks[3] = {};  // red, green, blue
};

// The 12-byte OS/2 header after its size field.
struct BmpOs2Header {
  WORD width = 0;
  WORD height = 0;
  WORD planes = 0;
  WORD bitCount = 0;
};

namespace {
constexpr WORD kBmpType = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr DWORD kWindowsHeaderSize = 40;
constexpr DWORD kOs2HeaderSize = 12;
constexpr DWORD kMasksSize = 12;
constexpr DWORD kFullColorTableSize = 1024;  // 256 entries of 4 bytes
// A 40-byte header and a full colour table; with three masks between them.
constexpr DWORD kMaxInfoBlock = kWindowsHeaderSize + kFullColorTableSize;
constexpr DWORD kMaxBitFieldsInfoBlock = kMaxInfoBlock + kMasksSize;

// JPEG and PNG data meant for printers (refused), and bit fields with a
// fourth, alpha, mask.
constexpr DWORD kCompressionJpeg = 4;
constexpr DWORD kCompressionPng = 5;
constexpr DWORD kCompressionAlphaBitFields = 6;

// The sizes of the Windows header and of its later versions, which begin
// with the same 40 bytes: 52 adds the red, green and blue masks, 56 the
// alpha mask, 108 (version 4) the colour space, end points and gamma, 124
// (version 5) the rendering intent and a colour profile's place. What
// follows the masks is not used: a profile is not applied.
bool IsWindowsHeaderSize(DWORD size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

bool IsBitFields(DWORD compression) {
  return compression == BI_BITFIELDS || compression == kCompressionAlphaBitFields;
}

// Bytes of masks after the header: only a 40-byte header leaves them out
// of itself, three for bit fields and four with alpha.
DWORD MasksAfterHeader(DWORD headerSize, DWORD compression) {
  if (headerSize != kWindowsHeaderSize) return 0;
  return compression == BI_BITFIELDS ? kMasksSize : compression == kCompressionAlphaBitFields ? kMasksSize + 4 : 0;
}

// The largest information block of a header: the header, its masks and a
// full colour table. A header the reader does not know, and the OS/2
// header, keep the limit of a 40-byte header without masks.
DWORD InfoBlockLimit(DWORD headerSize, DWORD compression) {
  if (!IsWindowsHeaderSize(headerSize)) return kMaxInfoBlock;
  return headerSize + MasksAfterHeader(headerSize, compression) + kFullColorTableSize;
}

// The versions of the header, and the compression, that the reader learnt
// after the 40-byte header with its three masks.
bool IsLaterHeader(DWORD headerSize, DWORD compression) {
  return (IsWindowsHeaderSize(headerSize) && headerSize != kWindowsHeaderSize) ||
         (headerSize == kWindowsHeaderSize && compression == kCompressionAlphaBitFields);
}

const char* const kShortInfoText = "BMP:画像情報を読み込めませんでした。";

// The 14-byte file header: type, file size, two reserved words, the offset
// of the pixel data.
struct FileHeader {
  WORD type = 0;
  DWORD fileSize = 0;
  DWORD pixelOffset = 0;
};

FileHeader ReadFileHeader(CFile& file, const char* shortText) {
  BYTE bytes[kFileHeaderSize];
  if (file.Read(bytes, kFileHeaderSize) != kFileHeaderSize) throw CString(shortText);
  CPxByteReader in(bytes, kFileHeaderSize, shortText);
  FileHeader header;
  header.type = in.Le16();
  header.fileSize = in.Le32();
  in.Skip(4);  // reserved
  header.pixelOffset = in.Le32();
  return header;
}

// Run lengths (RLE8, RLE4) may move over rows and leave them.
bool IsRunLength(DWORD compression) { return compression == BI_RLE8 || compression == BI_RLE4; }

bool IsBitCount(unsigned bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Reads the 40 bytes that every version of the header begins with, from
// the start of in.
BmpWindowsHeader ReadWindowsHeader(CPxByteReader& in) {
  BmpWindowsHeader h;
  h.size = in.Le32();
  h.width = in.LeS32();
  h.height = in.LeS32();
  h.planes = in.Le16();
  h.bitCount = in.Le16();
  h.compression = in.Le32();
  h.imageSize = in.Le32();
  h.xPelsPerMeter = in.LeS32();
  h.yPelsPerMeter = in.LeS32();
  h.colorsUsed = in.Le32();
  h.colorsImportant = in.Le32();
  return h;
}

// The masks that a header longer than 40 bytes holds after those bytes;
// the reader is left after the header's own size.
void ReadMasksInHeader(CPxByteReader& in, BmpWindowsHeader& h) {
  if (h.size == kWindowsHeaderSize) return;
  for (DWORD& mask : h.masks) mask = in.Le32();
  in.Seek(h.size);
}

// The refusals that the header alone decides.
void CheckWindowsHeader(const BmpWindowsHeader& h) {
  if (h.planes != 1) throw CString("BMP:プレーン数が１以外です。対応していません。");
  const DWORD compression = h.compression;
  // Embedded JPEG and PNG data have no bit count of their own (0).
  if (compression == kCompressionJpeg || compression == kCompressionPng) {
    throw CString("BMP:対応していない圧縮タイプです。");
  }
  if (!IsBitCount(h.bitCount)) throw CString("BMP:知らないビットカウントです。");
  if (compression > BI_BITFIELDS && compression != kCompressionAlphaBitFields) {
    throw CString("BMP:対応していない圧縮タイプです。");
  }
  // Run lengths exist for 8 bits (RLE8) and 4 bits (RLE4) only, bit fields
  // for 16 and 32 bits only.
  if ((compression == BI_RLE8 && h.bitCount != 8) || (compression == BI_RLE4 && h.bitCount != 4) ||
      (IsBitFields(compression) && h.bitCount != 16 && h.bitCount != 32)) {
    throw CString("BMP:対応していない圧縮タイプです。");
  }
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) throw CString("BMP:ファイル情報が異常です。");
}

void CheckOs2Header(const BmpOs2Header& h) {
  if (h.planes != 1) throw CString("BMP:プレーン数が１以外です。対応していません。");
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24) {
    throw CString("BMP:知らないビットカウントです。");
  }
  if (h.width == 0 || h.height == 0) throw CString("BMP:ファイル情報が異常です。");
}

BmpOs2Header ReadOs2Header(CPxByteReader& in) {
  in.Seek(4);
  BmpOs2Header h;
  h.width = in.Le16();
  h.height = in.Le16();
  h.planes = in.Le16();
  h.bitCount = in.Le16();
  return h;
}


// Bytes of one row before any 16-bit limit, for checks made before the
// picture exists.
unsigned long long RowBytes(unsigned long long width, unsigned bitCount) {
  return ((width * bitCount + 31) >> 5) * 4;
}

// The palette of 2^bitCount entries read from the colour table where in
// stands, entrySize bytes each (blue, green, red[, reserved]). Entries the
// block does not hold stay black.
std::vector<RGBQUAD> ReadPalette(CPxByteReader& in, unsigned bitCount, size_t entrySize) {
  std::vector<RGBQUAD> palette(size_t{1} << bitCount, RGBQUAD{0, 0, 0, 0});
  for (RGBQUAD& entry : palette) {
    if (in.Remaining() < 3) break;
    const BYTE blue = in.U8();
    const BYTE green = in.U8();
    const BYTE red = in.U8();
    entry = RGBQUAD{blue, green, red, 0};
    in.Skip(std::min(entrySize - 3, in.Remaining()));
  }
  return palette;
}

// Writes pixel values of a run-length row, dropping those past the width.
class RunLengthRow {
 public:
  RunLengthRow(BYTE* row, int width, bool fourBit) : m_row(row), m_width(width), m_fourBit(fourBit) {}

  void Put(int x, BYTE value) const {
    if (!m_row || x < 0 || x >= m_width) return;
    if (!m_fourBit) {
      m_row[x] = value;
      return;
    }
    BYTE& byte = m_row[x / 2];
    byte = (x % 2 == 0) ? static_cast<BYTE>((byte & 0x0F) | (value << 4)) : static_cast<BYTE>((byte & 0xF0) | value);
  }

 private:
  BYTE* m_row;
  int m_width;
  bool m_fourBit;
};
}  // namespace

ULONGLONG CPxPictCoderBmp::BytesLeft() const {
  const ULONGLONG length = m_file->GetLength();
  const ULONGLONG position = m_file->GetPosition();
  return length > position ? length - position : 0;
}

// ---------------------------------------------------------------------------
// Reading

void CPxPictCoderBmp::Decode() {
  const FileHeader file = ReadFileHeader(*m_file, "BMP:シグネクチャを読み込めませんでした。");
  if (file.type != kBmpType) throw CString("BMP:シグネクチャが異なります。");

  // The block between the file header and the pixels holds the
  // information header, any masks and the colour table.
  const DWORD blockSize = file.pixelOffset - static_cast<DWORD>(kFileHeaderSize);
  const DWORD largestBlock = InfoBlockLimit(124, 0);
  if (blockSize < kOs2HeaderSize || blockSize > largestBlock) throw CString("BMP:ファイル情報が異常です。");
  std::vector<BYTE> block(blockSize);
  const UINT got = m_file->Read(block.data(), blockSize);

  // The header's size and compression, as far as they were read, set the
  // block's limit. A block beyond what the 40-byte header with masks
  // allows is refused before a short read is, unless a later header
  // allows it; a block within that is refused after it.
  CPxByteReader start(block.data(), got, kShortInfoText);
  const DWORD headerSize = got >= 4 ? start.Le32() : 0;
  DWORD compression = BI_RGB;
  if (got >= 20) {
    start.Seek(16);
    compression = start.Le32();
  }
  const DWORD limit = InfoBlockLimit(headerSize, compression);
  if (blockSize > (IsLaterHeader(headerSize, compression) ? limit : kMaxBitFieldsInfoBlock)) {
    throw CString("BMP:ファイル情報が異常です。");
  }
  if (got != blockSize) throw CString(kShortInfoText);
  if (blockSize > limit) throw CString("BMP:ファイル情報が異常です。");

  // A header longer than the block fails with the short-information text.
  CPxByteReader in(block, kShortInfoText);
  if (IsWindowsHeaderSize(headerSize)) {
    BmpWindowsHeader header = ReadWindowsHeader(in);
    ReadMasksInHeader(in, header);
    DecodeWindows(header, in);
    return;
  }
  if (headerSize != kOs2HeaderSize) throw CString("BMP:知らないBMPフォーマットです。");
  DecodeOs2(ReadOs2Header(in), in);
}

void CPxPictCoderBmp::DecodeWindows(const BmpWindowsHeader& header, CPxByteReader& in) {
  CheckWindowsHeader(header);
  const LONG width = header.width;
  const LONG height = header.height;
  const WORD bitCount = header.bitCount;
  const DWORD compression = header.compression;
  const DWORD imageSize = header.imageSize;
  const bool runLength = IsRunLength(compression);
  const unsigned long long rows = height < 0 ? -static_cast<long long>(height) : height;

  // Check what the file can hold before the picture is made, so that a
  // header claiming a huge picture costs no memory.
  if (runLength) {
    if (BytesLeft() < imageSize) throw CString("BMP:ファイルからBit配列を読み込めませんでした。");
  } else if (BytesLeft() < RowBytes(static_cast<unsigned long long>(width), bitCount) * rows) {
    throw CString("BMP:画像のビット配列を読み込めませんでした。");
  }

  // Run lengths may move over rows and leave them: their rows are written
  // in any order.
  CPxRowSink& sink = runLength ? m_sink->InAnyOrder() : *m_sink;
  if (IsBitFields(compression)) {
    // Red, green and blue; an alpha mask is not used, the pictures have no
    // alpha.
    DWORD masks[3] = {header.masks[0], header.masks[1], header.masks[2]};
    if (MasksAfterHeader(header.size, compression) != 0) {
      for (DWORD& mask : masks) mask = in.Le32();
    }
    sink.Begin(width, height, bitCount, PictTypeRgb, nullptr, masks);
  } else if (bitCount <= 8) {
    // The colour table follows the header, whatever its version.
    const std::vector<RGBQUAD> palette = ReadPalette(in, bitCount, 4);
    sink.Begin(width, height, bitCount, PictTypeIndex, palette.data(), nullptr);
  } else {
    // Without bit fields 16 bits are 5-5-5 and 32 bits 8-8-8, also when a
    // later header holds masks.
    sink.Begin(width, height, bitCount, PictTypeRgb, nullptr, nullptr);
  }

  if (!runLength) {
    ReadStoredRows(sink, height > 0);
    return;
  }
  std::vector<BYTE> packed(imageSize);
  if (m_file->Read(packed.data(), imageSize) != imageSize) {
    throw CString("BMP:ファイルからBit配列を読み込めませんでした。");
  }
  DecodeRunLength(sink, packed, compression == BI_RLE4, height > 0);
}

void CPxPictCoderBmp::DecodeOs2(const BmpOs2Header& header, CPxByteReader& in) {
  CheckOs2Header(header);
  const WORD width = header.width;
  const WORD height = header.height;
  const WORD bitCount = header.bitCount;
  if (BytesLeft() < RowBytes(width, bitCount) * height) throw CString("BMP:画像のビット配列を読み込めませんでした。");

  if (bitCount <= 8) {
    const std::vector<RGBQUAD> palette = ReadPalette(in, bitCount, 3);
    m_sink->Begin(width, height, bitCount, PictTypeIndex, palette.data(), nullptr);
  } else {
    m_sink->Begin(width, height, bitCount, PictTypeRgb, nullptr, nullptr);
  }
  ReadStoredRows(*m_sink, true);
}

void CPxPictCoderBmp::ReadStoredRows(CPxRowSink& sink, bool bottomUp) {
  const int height = sink.GetSize().cy;
  const DWORD lineSize = sink.GetLineSize();
  // A sink that takes the rows top down gets the rows of a bottom-up file
  // by seeking each from the end of the pixels; the others in file order.
  const bool seek = bottomUp && sink.TakesRowsInOrder();
  const ULONGLONG pixels = seek ? m_file->GetPosition() : 0;
  for (int i = 0; i < height; ++i) {
    const int row = bottomUp != seek ? height - 1 - i : i;
    if (seek) m_file->Seek(static_cast<LONGLONG>(pixels + static_cast<ULONGLONG>(height - 1 - i) * lineSize), CFile::begin);
    if (m_file->Read(sink.Row(row), lineSize) != lineSize) throw CString("BMP:画像のビット配列を読み込めませんでした。");
  }
}

// Codes are byte pairs (count, value); a zero count introduces an escape:
// 0 end of row, 1 end of picture, 2 a move right and down, 3..255 a literal
// run padded to 16 bits. Runs and moves past the row or the picture are cut;
// pixels no code reaches stay index 0, as the picture starts cleared.
void CPxPictCoderBmp::DecodeRunLength(CPxRowSink& sink, const std::vector<BYTE>& data, bool fourBit, bool bottomUp) {
  const int width = sink.GetSize().cx;
  const int height = sink.GetSize().cy;
  auto rowAt = [&](int fileRow) {
    BYTE* row = fileRow < height ? sink.Row(bottomUp ? height - 1 - fileRow : fileRow) : nullptr;
    return RunLengthRow(row, width, fourBit);
  };

  const size_t size = data.size();
  size_t pos = 0;
  int fileRow = 0;
  int x = 0;
  RunLengthRow row = rowAt(fileRow);
  while (fileRow < height && pos + 2 <= size) {
    const BYTE count = data[pos];
    const BYTE value = data[pos + 1];
    pos += 2;
    if (count != 0) {
      for (int i = 0; i < count && x < width; ++i, ++x) {
        row.Put(x, fourBit ? static_cast<BYTE>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of row
        row = rowAt(++fileRow);
        x = 0;
        break;
      case 1:  // end of picture
        return;
      case 2: {  // move by (dx, dy)
        if (pos + 2 > size) return;
        x = std::min(width, x + data[pos]);
        const int dy = data[pos + 1];
        pos += 2;
        if (dy != 0) {
          fileRow = std::min(height, fileRow + dy);
          row = rowAt(fileRow);
        }
        break;
      }
      default: {  // literal run of value pixels
        const size_t bytes = fourBit ? (value + 1u) / 2 : value;
        const size_t available = std::min(bytes, size - pos);
        for (int i = 0; i < value && x < width; ++i, ++x) {
          const size_t at = fourBit ? static_cast<size_t>(i / 2) : static_cast<size_t>(i);
          if (at >= available) break;
          const BYTE byte = data[pos + at];
          row.Put(x, fourBit ? static_cast<BYTE>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
        }
        pos += bytes + (bytes & 1);
        break;
      }
    }
  }
}

void CPxPictCoderBmp::DecodeInfo() {
  const FileHeader file = ReadFileHeader(*m_file, "BMP:ファイルヘッダーを読み込めませんでした。");
  if (file.type != kBmpType) throw CString("BMP:シグネクチャが異常です。");
  BYTE bytes[kWindowsHeaderSize];
  if (m_file->Read(bytes, kWindowsHeaderSize) != kWindowsHeaderSize) throw CString(kShortInfoText);
  CPxByteReader in(bytes, kWindowsHeaderSize, kShortInfoText);
  const DWORD headerSize = in.Le32();
  in.Seek(0);
  if (IsWindowsHeaderSize(headerSize)) {
    const BmpWindowsHeader header = ReadWindowsHeader(in);
    if (m_bitCountTarget) *m_bitCountTarget = header.bitCount;
    // A height of -2^31 has no positive counterpart; it is reported as the
    // largest one.
    const LONG height = header.height;
    const LONG rows = height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height);
    if (m_sizeTarget) *m_sizeTarget = CSize(header.width, rows);
    m_readRowsInOrder = !IsRunLength(header.compression);
    NoteInfoRefusal([&] { CheckWindowsHeader(header); });
    return;
  }
  if (headerSize != kOs2HeaderSize) {
    // A header the reader refuses gives no size either.
    throw CString("BMP:知らないBMPフォーマットです。");
  }
  const BmpOs2Header header = ReadOs2Header(in);
  if (m_bitCountTarget) *m_bitCountTarget = header.bitCount;
  if (m_sizeTarget) *m_sizeTarget = CSize(header.width, header.height);
  m_readRowsInOrder = true;
  NoteInfoRefusal([&] { CheckOs2Header(header); });
}

// ---------------------------------------------------------------------------
// Writing: an uncompressed bottom-up Windows bitmap.

void CPxPictCoderBmp::Encode() {
  const DWORD lineSize = m_pict->GetLineSize();
  const int height = m_pict->GetSize().cy;
  const DWORD imageSize = lineSize * static_cast<DWORD>(height);
  const BITMAPINFOHEADER& header = m_pict->GetBmInfo()->bmiHeader;

  // Header, then the palette of a picture of up to 8 bits or the masks of a
  // bit-field picture.
  const bool withPalette = m_pict->GetBitCount() <= 8;
  const bool withMasks = !withPalette && header.biCompression == BI_BITFIELDS;
  size_t blockSize = kWindowsHeaderSize;
  if (withPalette) {
    blockSize += 4 * static_cast<size_t>(m_pict->GetTableColors());
  } else if (withMasks) {
    blockSize += kMasksSize;
  }
  if (blockSize > m_pict->GetInfoSize()) throw CString("Coder:画像は空です。");

  CPxByteWriter out;
  out.Le16(kBmpType)
      .Le32(static_cast<DWORD>(kFileHeaderSize + blockSize) + imageSize)
      .Le16(0)
      .Le16(0)
      .Le32(static_cast<DWORD>(kFileHeaderSize + blockSize));
  out.Le32(header.biSize)
      .Le32(static_cast<DWORD>(header.biWidth))
      .Le32(static_cast<DWORD>(height))  // bottom-up in the file
      .Le16(header.biPlanes)
      .Le16(header.biBitCount)
      .Le32(header.biCompression)
      .Le32(imageSize)
      .Le32(static_cast<DWORD>(header.biXPelsPerMeter))
      .Le32(static_cast<DWORD>(header.biYPelsPerMeter))
      .Le32(header.biClrUsed)
      .Le32(header.biClrImportant);
  if (withPalette) {
    const RGBQUAD* colors = m_pict->GetRgbquad();
    for (int i = 0; i < m_pict->GetTableColors(); ++i) {
      out.U8(colors[i].rgbBlue).U8(colors[i].rgbGreen).U8(colors[i].rgbRed).U8(colors[i].rgbReserved);
    }
  } else if (withMasks) {
    const BmpBitMask& masks = *m_pict->GetBitMask();
    out.Le32(masks.Red.Mask).Le32(masks.Green.Mask).Le32(masks.Blue.Mask);
  }
  m_file->Write(out.Bytes().data(), static_cast<UINT>(out.Size()));

  unsigned char** lines = m_pict->GetLineArray();
  for (int y = height - 1; y >= 0; --y) {
    CheckWriteStop(y);
    m_file->Write(lines[y], lineSize);
  }
}
