/*
 * Reading goes once through the stream, from the signature to the first image, and leaves the file
 * at that image's compressed data for the pixel loop. The image's own colour table wins over the
 * global one, and its size settles the depth of the picture. Writing asks for the options first,
 * then puts out header, palette, image fields and pixels in one pass. Both directions share the
 * row sequence and packing helpers and leave the codes to the LZW classes; failures travel as a
 * thrown CString.
 */
#include "pixora/coders/PxPictCoderGif.h"

#include <cstring>
#include <memory>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxPictCoderGifLzw.h"
#include "pixora/coders/PxGifSaveDlg.h"
#include "platform/files/File.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageIntroducer = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kCommentLabel = 0xFE;
// The size fields are two bytes wide, so a longer side cannot be stored.
constexpr int kMaxSide = 65535;

// The rows of an interlaced image in the order they are stored: every 8th
// row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
class RowOrder {
 public:
  RowOrder(int height, bool interlaced) : m_height(height), m_interlaced(interlaced) {}
  // The next row, or -1 after the last.
  int Next() {
    if (!m_interlaced) return m_row < m_height ? m_row++ : -1;
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    // A pass that starts below the picture yields nothing and the loop moves on, so small heights
    // need no special case. Height 5 gives 0, 4, 2, 1, 3.
    while (m_pass < 4) {
      if (m_first) {
        m_row = kStart[m_pass];
        m_first = false;
      } else {
        m_row += kStep[m_pass];
      }
      if (m_row < m_height) return m_row;
      ++m_pass;
      m_first = true;
    }
    return -1;
  }

 private:
  int m_height;
  bool m_interlaced;
  int m_row = 0;
  int m_pass = 0;
  bool m_first = true;
};

// The leftmost pixel takes the highest bits: at 1 bit, x = 10 sets 0x20 in byte 1. Depths 1 and 4
// OR into the byte, so the target bits must be zero beforehand.
void SetPixel(unsigned char* row, int x, int bitCount, int value) {
  switch (bitCount) {
    case 1:
      if (value) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
      return;
    case 4:
      row[x >> 1] |= static_cast<unsigned char>((x & 1) ? value : value << 4);
      return;
    default:
      row[x] = static_cast<unsigned char>(value);
      return;
  }
}

// Mirrors SetPixel's packing: at 4 bits, x = 5 is the low half of byte 2.
int GetPixel(const unsigned char* row, int x, int bitCount) {
  switch (bitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}
}  // namespace

CPxPictCoderGif::CPxPictCoderGif() = default;

CPxPictCoderGif::~CPxPictCoderGif() = default;

// ---------------------------------------------------------------------------
// Reading

void CPxPictCoderGif::ReadExact(void* buffer, UINT count, const char* failureText) {
  if (m_file->Read(buffer, count) != count) throw CString(failureText);
}

CPxByteReader CPxPictCoderGif::ReadRecord(BYTE* buffer, UINT count, const char* failureText) {
  ReadExact(buffer, count, failureText);
  return CPxByteReader(buffer, count, failureText);
}

// Callers mask sizeField to 0..7, which keeps the read within the buffer; 2 stands for 8 entries
// and 24 bytes.
void CPxPictCoderGif::ReadColorTable(int sizeField, ColorTable& table) {
  const int entries = 1 << (sizeField + 1);
  BYTE bytes[3 * 256];
  CPxByteReader rgb = ReadRecord(bytes, static_cast<UINT>(3 * entries), "GIF:カラーテーブルを読み込めませんでした。");
  table = ColorTable{};
  for (int i = 0; i < entries; ++i) {
    // The file stores red first while RGBQUAD begins with blue, so the bytes are read in file
    // order before the entry is built.
    const BYTE red = rgb.U8();
    const BYTE green = rgb.U8();
    const BYTE blue = rgb.U8();
    table.colors[i] = RGBQUAD{blue, green, red, 0};
  }
  table.sizeField = sizeField;
  table.present = true;
}

// Consumes the sub-blocks up to and including the zero length, so the caller's next byte is a
// block introducer. Extensions other than comments are dropped, a transparent colour among them.
void CPxPictCoderGif::ReadExtension(bool collectComments) {
  BYTE label = 0;
  ReadExact(&label, 1, "GIF:拡張ブロックのラベルを読み込めませんでした。");
  const bool comment = label == kCommentLabel;
  // A sub-block holds at most 255 bytes, which leaves room for the terminating zero.
  BYTE data[256];
  for (;;) {
    BYTE size = 0;
    ReadExact(&size, 1, comment ? "GIF:コメントエクステンションのサイズを読み込めませんでした。"
                                : "GIF:サブブロックのサイズを読み込めませんでした。");
    if (size == 0) return;
    ReadExact(data, size, comment ? "GIF:コメントデータを読み込めませんでした。" : "GIF:サブブロックを読み込めませんでした。");
    if (comment && collectComments) {
      data[size] = 0;
      m_comment += reinterpret_cast<const char*>(data);  // as text, up to a zero byte
    }
  }
}

void CPxPictCoderGif::ReadToFirstImage(bool collectComments) {
  BYTE headerBytes[6];
  CPxByteReader header = ReadRecord(headerBytes, sizeof headerBytes, "GIF:ヘッダを読み込めませんでした。");
  if (std::memcmp(header.Take(3), "GIF", 3) != 0) throw CString("GIF:シグネクチャが異なります。");
  const BYTE* version = header.Take(3);
  if (std::memcmp(version, "87a", 3) != 0 && std::memcmp(version, "89a", 3) != 0) {
    throw CString("GIF:知らないバージョンです。");
  }

  // Logical screen: width, height, flags (global table present, its size
  // field), background index, aspect ratio.
  BYTE screenBytes[7];
  CPxByteReader screen =
      ReadRecord(screenBytes, sizeof screenBytes, "GIF:ロジカルスクリーンディスクリプタを読み込めませんでした。");
  screen.Skip(4);  // the screen size
  const BYTE screenFlags = screen.U8();
  // A local table left from an earlier read would be preferred over this file's global one, so
  // both are cleared.
  m_global = ColorTable{};
  m_local = ColorTable{};
  if (screenFlags & 0x80) ReadColorTable(screenFlags & 7, m_global);

  for (;;) {
    BYTE introducer = 0;
    ReadExact(&introducer, 1, "GIF:ブロックIntroducerを読み込めませんでした。");
    if (introducer == kTrailer) throw CString("GIF:画像が見つかりませんでした。");
    if (introducer == kExtensionIntroducer) {
      ReadExtension(collectComments);
      continue;
    }
    if (introducer == kImageIntroducer) break;
    throw CString("GIF:知らないブロックがあります。読み込みを中止します。");
  }

  BYTE descriptorBytes[9];
  CPxByteReader descriptor =
      ReadRecord(descriptorBytes, sizeof descriptorBytes, "GIF:イメージディスクリプタを読み込めませんでした。");
  m_image.left = descriptor.Le16();
  m_image.top = descriptor.Le16();
  m_image.width = descriptor.Le16();
  m_image.height = descriptor.Le16();
  m_image.packed = descriptor.U8();
  // The local table stands before the code size byte and has to be consumed first. After that byte
  // comes the first data sub-block, where the decoder begins.
  if (m_image.packed & 0x80) ReadColorTable(m_image.packed & 7, m_local);
  BYTE minCodeSize = 0;
  ReadExact(&minCodeSize, 1, "GIF:LZW 最小コードサイズを読み込めませんでした。");
  m_minCodeSize = minCodeSize;
}

void CPxPictCoderGif::Decode() {
  m_zeroBlockSeen = false;
  ReadToFirstImage(true);
  const ColorTable* table = m_local.present ? &m_local : m_global.present ? &m_global : nullptr;
  if (!table) throw CString("GIF:カラーマップが存在しません。");
  const int s = table->sizeField;
  // Takes the smallest of 1, 4 and 8 bits that holds the table: size field 2 means 8 colours and
  // gives 4 bits, size field 4 means 32 and gives 8.
  const int bitCount = s == 0 ? 1 : s <= 3 ? 4 : 8;
  // Entries beyond the table stay black.
  m_pict->Create(m_image.width, m_image.height, bitCount, PictTypeIndex, table->colors);
  DecodePixels();
}

// Needs the picture created and the file at the first data sub-block. An end code or zero-length
// block that comes early is no error; the pixels not reached are left as they were.
void CPxPictCoderGif::DecodePixels() {
  auto decoder = std::make_unique<CPxGifLzwDecoder>(*m_file);
  decoder->Start(m_minCodeSize);
  const int bitCount = m_pict->GetBitCount();
  const int limit = 1 << bitCount;
  const int width = m_pict->GetSize().cx;
  unsigned char** lines = m_pict->GetLineArray();
  RowOrder rows(m_pict->GetSize().cy, (m_image.packed & 0x40) != 0);
  for (int y = rows.Next(); y >= 0; y = rows.Next()) {
    unsigned char* row = lines[y];
    for (int x = 0; x < width; ++x) {
      int value = 0;
      if (!decoder->NextValue(value)) {
        m_zeroBlockSeen = decoder->ZeroBlockSeen();
        return;
      }
      // A value the pixel cannot hold would spill into its neighbours.
      if (value >= limit) throw CString("GIF:画像データにカラーテーブルを越える色番号があります。");
      SetPixel(row, x, bitCount, value);
    }
  }
  // The loop stops at the last pixel without looking for the end code, so the flag may be false
  // for a complete image.
  m_zeroBlockSeen = decoder->ZeroBlockSeen();
}

void CPxPictCoderGif::DecodeInfo() {
  // Comments are the business of a full read: an information read does not
  // clear the comment, so collecting here would pile up copies.
  ReadToFirstImage(false);
  const ColorTable* table = m_local.present ? &m_local : m_global.present ? &m_global : nullptr;
  if (!table) throw CString("GIF:カラーマップが存在しません。");
  // This is the table's own depth, not the one Decode creates: 8 colours are reported as 3 bits,
  // while the picture gets 4.
  if (m_bitCountTarget) *m_bitCountTarget = table->sizeField + 1;
  if (m_sizeTarget) *m_sizeTarget = CSize(m_image.width, m_image.height);
}

// ---------------------------------------------------------------------------
// Writing

void CPxPictCoderGif::WriteByte(int value) { std::fputc(value & 0xFF, m_file->m_pStream); }

// The low byte goes first, as WriteByte keeps just the low 8 bits: 258 is written as 2, 1.
void CPxPictCoderGif::WriteWord(int value) {
  WriteByte(value);
  WriteByte(value >> 8);
}

void CPxPictCoderGif::Encode() {
  const int bitCount = m_pict->GetBitCount();
  const int width = m_pict->GetSize().cx;
  const int height = m_pict->GetSize().cy;
  if (bitCount > 8) throw CString("GIF:8 bpp以上の画像は保存できません。");
  if (width > kMaxSide || height > kMaxSide) {
    CString text;
    text.Format("GIF:GIF画像には、大きさが %d までのしか保存できません。", kMaxSide);
    throw text;
  }

  // The checks and the dialog precede the first write, so a refusal or a cancel puts nothing into
  // the file.
  CPxPictCoderGifSaveDlg dialog(m_saveOptions, bitCount);
  if (dialog.DoModal() != IDOK) throw CString("GIF:保存を中止します。");

  FILE* out = m_file->m_pStream;
  std::fputs(m_saveOptions.transparent ? "GIF89a" : "GIF87a", out);
  WriteWord(width);
  WriteWord(height);
  WriteByte(0xF0 | (bitCount - 1));  // global table, colour resolution 7, unsorted
  WriteByte(0);                       // background index
  WriteByte(0);                       // aspect ratio

  const RGBQUAD* colors = m_pict->GetRgbquad();
  // The count must agree with the size field in the flags above: 4 bits give field 3 and 16
  // entries. Otherwise a reader would lose its place.
  for (int i = 0; i < (1 << bitCount); ++i) {
    WriteByte(colors[i].rgbRed);
    WriteByte(colors[i].rgbGreen);
    WriteByte(colors[i].rgbBlue);
  }

  // The extension applies to the image after it, so it goes out ahead of the image introducer.
  if (m_saveOptions.transparent) {
    const BYTE control[8] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<BYTE>(m_saveOptions.transparentIndex), 0};
    std::fwrite(control, 1, sizeof control, out);
  }

  WriteByte(kImageIntroducer);
  WriteWord(0);
  WriteWord(0);
  WriteWord(width);
  WriteWord(height);
  WriteByte(m_saveOptions.interlace ? 0x40 : 0);

  // GIF allows no minimum code size below 2, so 1-bit pictures use 2; their clear code is then 4.
  const int minCodeSize = bitCount == 1 ? 2 : bitCount;
  WriteByte(minCodeSize);
  WritePixels(minCodeSize);
  // The encoder does not write the zero length that ends the sub-blocks, so it is added here.
  WriteByte(0);
  WriteByte(kTrailer);
  // The single writes go unchecked; flushing first lets this one test cover the buffered bytes
  // too.
  if (std::fflush(out) != 0 || std::ferror(out)) throw CString("GIF:ファイルを書き込めませんでした。");
}

void CPxPictCoderGif::WritePixels(int minCodeSize) {
  const int bitCount = m_pict->GetBitCount();
  const int width = m_pict->GetSize().cx;
  unsigned char** lines = m_pict->GetLineArray();
  auto encoder = std::make_unique<CPxGifLzwEncoder>(m_file->m_pStream);
  RowOrder rows(m_pict->GetSize().cy, m_saveOptions.interlace != FALSE);
  bool first = true;
  for (int y = rows.Next(); y >= 0; y = rows.Next()) {
    const unsigned char* row = lines[y];
    for (int x = 0; x < width; ++x) {
      const int value = GetPixel(row, x, bitCount);
      // The first pixel has no string to extend, so it opens the code stream; Begin must run
      // before Put.
      if (first) {
        encoder->Begin(minCodeSize, value);
        first = false;
      } else {
        encoder->Put(value);
      }
    }
  }
  encoder->Finish();
}
