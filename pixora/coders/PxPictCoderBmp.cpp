#include "pixora/coders/PxPictCoderBmp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files/File.h"

namespace {
constexpr WORD kBmpType = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr DWORD kWindowsHeaderSize = 40;
constexpr DWORD kOs2HeaderSize = 12;
constexpr DWORD kMasksSize = 12;
// The information header plus colour table may take at most this many
// bytes (a 40-byte header and 256 entries of 4 bytes); a bit-field header
// may carry a colour table of that size after its masks.
constexpr DWORD kMaxInfoBlock = 1064;
constexpr DWORD kMaxBitFieldsInfoBlock = kMaxInfoBlock + 12;

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Le32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
void PutLe16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void PutLe32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

bool IsBitCount(unsigned bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Bytes of one row before any 16-bit limit, for checks made before the
// picture exists.
unsigned long long RowBytes(unsigned long long width, unsigned bitCount) {
  return ((width * bitCount + 31) >> 5) * 4;
}

// The palette of 2^bitCount entries taken from the colour table at offset
// in block, entrySize bytes each (blue, green, red[, reserved]). Entries the
// block does not hold stay black.
std::vector<RGBQUAD> PaletteFrom(const std::vector<BYTE>& block, size_t offset, unsigned bitCount,
                                 size_t entrySize) {
  std::vector<RGBQUAD> palette(size_t{1} << bitCount, RGBQUAD{0, 0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i) {
    const size_t at = offset + i * entrySize;
    if (at + 3 > block.size()) break;
    palette[i] = RGBQUAD{block[at], block[at + 1], block[at + 2], 0};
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
  BYTE fileHeader[kFileHeaderSize];
  if (m_file->Read(fileHeader, kFileHeaderSize) != kFileHeaderSize) {
    throw CString("BMP:シグネクチャを読み込めませんでした。");
  }
  if (Le16(fileHeader) != kBmpType) throw CString("BMP:シグネクチャが異なります。");

  const DWORD blockSize = Le32(fileHeader + 10) - static_cast<DWORD>(kFileHeaderSize);
  if (blockSize < kOs2HeaderSize || blockSize > kMaxBitFieldsInfoBlock) {
    throw CString("BMP:ファイル情報が異常です。");
  }
  std::vector<BYTE> block(blockSize);
  if (m_file->Read(block.data(), blockSize) != blockSize) throw CString("BMP:画像情報を読み込めませんでした。");
  const bool bitFields = Le32(block.data()) == kWindowsHeaderSize && blockSize >= kWindowsHeaderSize &&
                         Le32(block.data() + 16) == BI_BITFIELDS;
  if (blockSize > kMaxInfoBlock && !bitFields) throw CString("BMP:ファイル情報が異常です。");

  switch (Le32(block.data())) {
    case kWindowsHeaderSize:
      DecodeWindows(block);
      return;
    case kOs2HeaderSize:
      DecodeOs2(block);
      return;
    default:
      throw CString("BMP:知らないBMPフォーマットです。");
  }
}

void CPxPictCoderBmp::DecodeWindows(const std::vector<BYTE>& block) {
  // The block must hold the whole header, however the offset was set.
  if (block.size() < kWindowsHeaderSize) throw CString("BMP:画像情報を読み込めませんでした。");
  const BYTE* h = block.data();
  const LONG width = static_cast<LONG>(Le32(h + 4));
  const LONG height = static_cast<LONG>(Le32(h + 8));
  const WORD planes = Le16(h + 12);
  const WORD bitCount = Le16(h + 14);
  const DWORD compression = Le32(h + 16);
  const DWORD imageSize = Le32(h + 20);

  if (planes != 1) throw CString("BMP:プレーン数が１以外です。対応していません。");
  if (!IsBitCount(bitCount)) throw CString("BMP:知らないビットカウントです。");
  if (compression > BI_BITFIELDS) throw CString("BMP:対応していない圧縮タイプです。");
  // Run lengths exist for 8 bits (RLE8) and 4 bits (RLE4) only, bit fields
  // for 16 and 32 bits only.
  const bool runLength = compression == BI_RLE8 || compression == BI_RLE4;
  if ((compression == BI_RLE8 && bitCount != 8) || (compression == BI_RLE4 && bitCount != 4) ||
      (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32)) {
    throw CString("BMP:対応していない圧縮タイプです。");
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) throw CString("BMP:ファイル情報が異常です。");
  const unsigned long long rows = height < 0 ? -static_cast<long long>(height) : height;

  // Check what the file can hold before the picture is made, so that a
  // header claiming a huge picture costs no memory.
  if (runLength) {
    if (BytesLeft() < imageSize) throw CString("BMP:ファイルからBit配列を読み込めませんでした。");
  } else if (BytesLeft() < RowBytes(static_cast<unsigned long long>(width), bitCount) * rows) {
    throw CString("BMP:画像のビット配列を読み込めませんでした。");
  }

  if (compression == BI_BITFIELDS) {
    if (block.size() < kWindowsHeaderSize + kMasksSize) throw CString("BMP:画像情報を読み込めませんでした。");
    const DWORD masks[3] = {Le32(h + 40), Le32(h + 44), Le32(h + 48)};
    m_pict->Create(width, height, bitCount, PictTypeRgb, nullptr, masks);
  } else if (bitCount <= 8) {
    const std::vector<RGBQUAD> palette = PaletteFrom(block, kWindowsHeaderSize, bitCount, 4);
    m_pict->Create(width, height, bitCount, PictTypeIndex, palette.data(), nullptr);
  } else {
    m_pict->Create(width, height, bitCount, PictTypeRgb, nullptr, nullptr);
  }

  if (!runLength) {
    ReadRows(height > 0);
    return;
  }
  std::vector<BYTE> packed(imageSize);
  if (m_file->Read(packed.data(), imageSize) != imageSize) {
    throw CString("BMP:ファイルからBit配列を読み込めませんでした。");
  }
  DecodeRunLength(packed, compression == BI_RLE4, height > 0);
}

void CPxPictCoderBmp::DecodeOs2(const std::vector<BYTE>& block) {
  const BYTE* h = block.data();
  const WORD width = Le16(h + 4);
  const WORD height = Le16(h + 6);
  const WORD planes = Le16(h + 8);
  const WORD bitCount = Le16(h + 10);
  if (planes != 1) throw CString("BMP:プレーン数が１以外です。対応していません。");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) {
    throw CString("BMP:知らないビットカウントです。");
  }
  if (width == 0 || height == 0) throw CString("BMP:ファイル情報が異常です。");
  if (BytesLeft() < RowBytes(width, bitCount) * height) throw CString("BMP:画像のビット配列を読み込めませんでした。");

  if (bitCount <= 8) {
    const std::vector<RGBQUAD> palette = PaletteFrom(block, kOs2HeaderSize, bitCount, 3);
    m_pict->Create(width, height, bitCount, PictTypeIndex, palette.data(), nullptr);
  } else {
    m_pict->Create(width, height, bitCount, PictTypeRgb, nullptr, nullptr);
  }
  ReadRows(true);
}

void CPxPictCoderBmp::ReadRows(bool bottomUp) {
  const int height = m_pict->GetSize().cy;
  const DWORD lineSize = m_pict->GetLineSize();
  unsigned char** lines = m_pict->GetLineArray();
  for (int i = 0; i < height; ++i) {
    const int row = bottomUp ? height - 1 - i : i;
    if (m_file->Read(lines[row], lineSize) != lineSize) throw CString("BMP:画像のビット配列を読み込めませんでした。");
  }
}

// Codes are byte pairs (count, value); a zero count introduces an escape:
// 0 end of row, 1 end of picture, 2 a move right and down, 3..255 a literal
// run padded to 16 bits. Runs and moves past the row or the picture are cut;
// pixels no code reaches stay index 0, as the picture starts cleared.
void CPxPictCoderBmp::DecodeRunLength(const std::vector<BYTE>& data, bool fourBit, bool bottomUp) {
  const int width = m_pict->GetSize().cx;
  const int height = m_pict->GetSize().cy;
  unsigned char** lines = m_pict->GetLineArray();
  auto rowAt = [&](int fileRow) {
    BYTE* row = fileRow < height ? lines[bottomUp ? height - 1 - fileRow : fileRow] : nullptr;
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
  BYTE fileHeader[kFileHeaderSize];
  if (m_file->Read(fileHeader, kFileHeaderSize) != kFileHeaderSize) {
    throw CString("BMP:ファイルヘッダーを読み込めませんでした。");
  }
  if (Le16(fileHeader) != kBmpType) throw CString("BMP:シグネクチャが異常です。");
  BYTE h[kWindowsHeaderSize];
  if (m_file->Read(h, kWindowsHeaderSize) != kWindowsHeaderSize) {
    throw CString("BMP:画像情報を読み込めませんでした。");
  }
  switch (Le32(h)) {
    case kWindowsHeaderSize: {
      const LONG width = static_cast<LONG>(Le32(h + 4));
      const LONG height = static_cast<LONG>(Le32(h + 8));
      if (m_bitCountTarget) *m_bitCountTarget = Le16(h + 14);
      // A height of -2^31 has no positive counterpart; it is reported as the
      // largest one.
      const LONG rows = height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height);
      if (m_sizeTarget) *m_sizeTarget = CSize(width, rows);
      return;
    }
    case kOs2HeaderSize:
      if (m_bitCountTarget) *m_bitCountTarget = Le16(h + 10);
      if (m_sizeTarget) *m_sizeTarget = CSize(Le16(h + 4), Le16(h + 6));
      return;
    default:
      // A header the reader refuses gives no size either.
      throw CString("BMP:知らないBMPフォーマットです。");
  }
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
  size_t blockSize = kWindowsHeaderSize;
  if (m_pict->GetBitCount() <= 8) {
    blockSize += 4 * static_cast<size_t>(m_pict->GetTableColors());
  } else if (header.biCompression == BI_BITFIELDS) {
    blockSize += kMasksSize;
  }
  if (blockSize > m_pict->GetInfoSize()) throw CString("Coder:画像は空です。");

  BYTE fileHeader[kFileHeaderSize] = {};
  PutLe16(fileHeader, kBmpType);
  PutLe32(fileHeader + 2, static_cast<DWORD>(kFileHeaderSize + blockSize) + imageSize);
  PutLe32(fileHeader + 10, static_cast<DWORD>(kFileHeaderSize + blockSize));
  m_file->Write(fileHeader, kFileHeaderSize);

  std::vector<BYTE> block(blockSize);
  std::memcpy(block.data(), m_pict->GetBmInfo(), blockSize);
  PutLe32(block.data() + 8, static_cast<DWORD>(height));  // bottom-up in the file
  PutLe32(block.data() + 20, imageSize);
  m_file->Write(block.data(), static_cast<UINT>(blockSize));

  unsigned char** lines = m_pict->GetLineArray();
  for (int y = height - 1; y >= 0; --y) m_file->Write(lines[y], lineSize);
}
