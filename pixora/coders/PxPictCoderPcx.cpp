/*
 * Converts between PCX files and the picture in m_pict. Reading and info requests both start with
 * ReadHeader, which fills m_header, m_width and m_height; Decode then lets CheckHeader refuse
 * unsupported layouts and picks one of three readers by bits per pixel and planes. The readers may
 * narrow m_width to what a stored line can hold, and they end quietly when the pixel data runs
 * out, keeping the rows decoded so far. Encode chooses a layout from the picture's bit count, has
 * WriteHeader set bytesPerLine, and then packs rows through EncodeLine. An 8-bit picture gets its
 * colour map after the pixels.
 */
#include "pixora/coders/PxPictCoderPcx.h"

#include <algorithm>
#include <cstring>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxByteWriter.h"
#include "pixora/coders/PxPcxSaveDlg.h"
#include "platform/ui/MessageBox.h"

// Static, so the layout chosen for 4-bit pictures is shared by all coder objects and carries over
// from one save to the next. Encode reads it once the dialog has closed with OK.
int CPxPictCoderPcx::m_nSaveLayout = CPxPictCoderPcx::LayoutSimple;

namespace {
// get() returns an int, so a data byte of 0xFF stays distinct from this end value; keep the result
// in an int until it has been compared.
constexpr int kEof = std::char_traits<char>::eof();
constexpr std::streamsize kHeaderSize = 128;
constexpr BYTE kUncompressed = 0;
constexpr BYTE kRunLength = 1;
constexpr int kPaletteMarker = 12;
// A count byte has its two top bits set, which leaves six bits for the count.
constexpr int kMaxRun = 63;
// Xmax and Ymax are signed 16-bit values: the largest size a header holds.
constexpr int kMaxSide = 32768;

// Used when the header's colour map is all black, as (red, green, blue).
constexpr BYTE kDefaultMap[16][3] = {
    {0, 0, 0},     {255, 255, 255}, {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 170, 0}, {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The format must hold exactly one integer placeholder, since a single int is passed.
[[noreturn]] void ThrowFormatted(const char* format, int a) {
  CString text;
  text.Format(format, a);
  throw text;
}

// The 1-bit branch only sets bits and never clears one, so the row must be zero beforehand. The
// 4-bit branch replaces one nibble and keeps its neighbour, so pixels can be written in any order.
void SetPixel(unsigned char* row, int x, int bitCount, int value) {
  if (bitCount == 1) {
    if (value & 1) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    return;
  }
  // 4 bits: the left pixel in the high nibble.
  if (x & 1) {
    row[x >> 1] = static_cast<unsigned char>((row[x >> 1] & 0xF0) | (value & 0x0F));
  } else {
    row[x >> 1] = static_cast<unsigned char>((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
  }
}

int GetPixel(const unsigned char* row, int x, int bitCount) {
  if (bitCount == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
}
}  // namespace

CPxPictCoderPcx::CPxPictCoderPcx() = default;

CPxPictCoderPcx::~CPxPictCoderPcx() = default;

// ---------------------------------------------------------------------------
// Reading

void CPxPictCoderPcx::ReadHeader() {
  const char* const shortText = "PCX:ヘッダを読み込めませんでした。";
  BYTE bytes[kHeaderSize];
  m_stream.read(reinterpret_cast<char*>(bytes), kHeaderSize);
  // A short read is refused here, before any field is taken from the partly filled buffer.
  if (m_stream.gcount() != kHeaderSize) throw CString(shortText);
  CPxByteReader in(bytes, kHeaderSize, shortText);
  m_header = PcxHeader{};
  m_header.manufacturer = in.U8();
  m_header.version = in.U8();
  m_header.encoding = in.U8();
  m_header.bitsPerPixel = in.U8();
  m_header.xMin = in.LeS16();
  m_header.yMin = in.LeS16();
  m_header.xMax = in.LeS16();
  m_header.yMax = in.LeS16();
  m_header.hRes = in.Le16();
  m_header.vRes = in.Le16();
  std::copy_n(in.Take(sizeof m_header.colorMap), sizeof m_header.colorMap, m_header.colorMap);
  in.Skip(1);  // reserved
  m_header.numPlanes = in.U8();
  m_header.bytesPerLine = in.Le16();
  // The rest (palette information, filler) is not used.

  if (m_header.manufacturer != 10) throw CString("PCX:シグネクチャがPCXのものではありません。");
  // 1 run lengths, 0 the bytes as they are.
  if (m_header.encoding != kRunLength && m_header.encoding != kUncompressed) {
    ThrowFormatted("PCX:符号化の種類(%d)には対応していません。", m_header.encoding);
  }
  // Both corners belong to the picture, hence the 1: columns 0 to 639 give 640. The subtraction is
  // done in int, so extreme corners do not overflow, but a maximum below the minimum gives zero or
  // less, which CheckHeader refuses.
  m_width = m_header.xMax - m_header.xMin + 1;
  m_height = m_header.yMax - m_header.yMin + 1;
}

// The refusals that the header decides.
void CPxPictCoderPcx::CheckHeader() const {
  // A maximum below the minimum is no picture; the picture buffer would
  // otherwise take the size's absolute value.
  if (m_width <= 0 || m_height <= 0) throw CString("サイズが０の画像は作成できません。");
  const int b = m_header.bitsPerPixel;
  const int p = m_header.numPlanes;
  // Up to 16 colours: one to four planes of one bit, or a single plane of 2 or 4 bits. The bits of
  // a pixel therefore never exceed four, which is what the 16-entry palette in ReadPalettePicture
  // relies on.
  const bool palette = (b == 1 && p >= 1 && p <= 4) || ((b == 2 || b == 4) && p == 1);
  // With 8 bits, one plane means palette indexes, three mean red, green and blue, and four add an
  // intensity plane. Two planes are refused.
  if (!palette && !(b == 8 && p >= 1 && p != 2 && p <= 4)) {
    CString text;
    text.Format("PCX:BitsPerPixel = %d\n    NumPlanes = %d    の画像は扱えません。", b, p);
    throw text;
  }
}

// The check must come before the readers, because they size palettes and plane buffers on the
// strength of its limits.
void CPxPictCoderPcx::Decode() {
  ReadHeader();
  CheckHeader();
  const int b = m_header.bitsPerPixel;
  const int p = m_header.numPlanes;
  if (b != 8) {
    ReadPalettePicture();
  } else if (p == 1) {
    Read256ColorPicture();
  } else {
    ReadTrueColorPicture();
  }
}

// Fills count bytes from the stream in either encoding. False means the data ended early: the
// bytes already decoded are in out and the rest is untouched, so callers zero the buffer first and
// can still draw the partial row.
bool CPxPictCoderPcx::DecodeLine(unsigned char* out, size_t count) {
  if (m_header.encoding == kUncompressed) {
    m_stream.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(m_stream.gcount()) == count;
  }
  size_t filled = 0;
  while (filled < count) {
    int c = m_stream.get();
    if (c == kEof) return false;
    size_t run = 1;
    // Two set top bits mark a count, and the byte to repeat follows: 0xC5 0x07 gives five bytes of
    // 7. Any other byte stands for itself. A count of zero uses up both bytes and adds nothing.
    if ((c & 0xC0) == 0xC0) {
      run = static_cast<size_t>(c & 0x3F);
      c = m_stream.get();
      if (c == kEof) return false;
    }
    // A run that passes the end of the request is cut and its remainder dropped, not carried into
    // the next call. This also keeps memset inside out.
    run = std::min(run, count - filled);
    std::memset(out + filled, c, run);
    filled += run;
  }
  return true;
}

void CPxPictCoderPcx::ReadPalettePicture() {
  const int b = m_header.bitsPerPixel;
  const int p = m_header.numPlanes;
  const int colors = 1 << (b * p);
  RGBQUAD palette[16] = {};
  // Only the entries this picture can use are tested, so a two-colour file looks at the first 6
  // bytes alone.
  const bool allBlack = std::all_of(m_header.colorMap, m_header.colorMap + 3 * colors, [](BYTE v) { return v == 0; });
  for (int i = 0; i < colors; ++i) {
    const BYTE* rgb = allBlack ? kDefaultMap[i] : m_header.colorMap + 3 * i;
    palette[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
  }
  const size_t bpl = m_header.bytesPerLine;
  // Limits the width to the pixels a stored line really holds, which keeps the scan indexes below
  // inside their plane. With 10 bytes a line at 1 bit, a header width of 100 becomes 80.
  m_width = static_cast<int>(std::min<size_t>(static_cast<size_t>(m_width), bpl * 8 / static_cast<size_t>(b)));
  // Two and three bits a pixel (four colours in one plane, the CGA form,
  // or four and eight in planes of one bit) are held in four.
  const int fileBits = b * p;
  const int bitCount = fileBits == 1 ? 1 : 4;
  m_pict->Create(m_width, m_height, bitCount, PictTypeIndex, palette);

  unsigned char** lines = m_pict->GetLineArray();
  std::vector<unsigned char> scan(bpl * static_cast<size_t>(p));
  for (int y = 0; y < m_height; ++y) {
    std::fill(scan.begin(), scan.end(), 0);
    // All planes of a row are decoded in one call, so a run may cross from one plane into the
    // next.
    const bool complete = DecodeLine(scan.data(), scan.size());
    unsigned char* row = lines[y];
    for (int x = 0; x < m_width; ++x) {
      int value = 0;
      if (p == 1) {
        const int perByte = 8 / b;
        // The leftmost pixel sits in the highest bits. For 2 bits and x = 5, perByte is 4, the
        // byte index is 1 and the shift is 8 - 2 * 2 = 4, which selects bits 5 and 4.
        const int shift = 8 - b * (x % perByte + 1);
        value = (scan[static_cast<size_t>(x / perByte)] >> shift) & ((1 << b) - 1);
      } else {
        for (int k = 0; k < p; ++k) {
          const unsigned char byte = scan[static_cast<size_t>(k) * bpl + static_cast<size_t>(x >> 3)];
          // Plane k supplies bit k of the index: a pixel set in planes 0 and 2 only has the value
          // 5.
          value |= ((byte >> (7 - (x & 7))) & 1) << k;
        }
      }
      SetPixel(row, x, bitCount, value);
    }
    // The row cut short has been drawn, its missing bytes as zeros; later rows stay as Create left
    // them.
    if (!complete) return;
  }
}

void CPxPictCoderPcx::Read256ColorPicture() {
  // The map is the last 769 bytes of the file: the marker and 256 colours of three bytes. It is
  // read before the pixels because Create takes the palette. In a shorter file the seek fails and
  // the stream test refuses it.
  m_stream.seekg(-769, std::ios::end);
  if (!m_stream || m_stream.get() != kPaletteMarker) {
    throw CString("PCX:256色カラーマップシグネクチャが正しくありません。");
  }
  const char* const mapText = "PCX:256色カラーマップシグネクチャが正しくありません。";
  BYTE bytes[768];
  m_stream.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (m_stream.gcount() != static_cast<std::streamsize>(sizeof bytes)) throw CString(mapText);
  CPxByteReader map(bytes, sizeof bytes, mapText);
  RGBQUAD palette[256];
  for (RGBQUAD& entry : palette) {
    const BYTE red = map.U8();
    const BYTE green = map.U8();
    const BYTE blue = map.U8();
    entry = RGBQUAD{blue, green, red, 0};
  }
  m_stream.clear();
  // Back from the end of the file to the first byte of pixel data, just behind the header.
  m_stream.seekg(kHeaderSize, std::ios::beg);

  const int bpl = m_header.bytesPerLine;
  m_width = std::min(m_width, bpl);
  m_pict->Create(m_width, m_height, 8, PictTypeIndex, palette);

  unsigned char** lines = m_pict->GetLineArray();
  if (m_header.encoding == kUncompressed) {
    std::vector<unsigned char> line(static_cast<size_t>(bpl));
    for (int y = 0; y < m_height; ++y) {
      std::fill(line.begin(), line.end(), 0);
      const bool complete = DecodeLine(line.data(), line.size());
      std::copy_n(line.begin(), m_width, lines[y]);
      if (!complete) return;
    }
    return;
  }
  // One continuous stream: a run may go on into the next scan line.
  int run = 0;
  int value = 0;
  for (int y = 0; y < m_height; ++y) {
    // Runs over the whole stored line, not just the picture's width; the padding must be consumed
    // or the next row would start too early.
    for (int x = 0; x < bpl; ++x) {
      if (run == 0) {
        int c = m_stream.get();
        if (c == kEof) return;
        run = 1;
        if ((c & 0xC0) == 0xC0) {
          run = c & 0x3F;
          c = m_stream.get();
          if (c == kEof) return;
        }
        value = c;
        if (run == 0) {
          // Cancels the loop's own increment so the same position is tried again. At the start of
          // a row x briefly becomes -1, so it must stay signed.
          --x;  // a zero count stands for no byte at all
          continue;
        }
      }
      --run;
      if (x < m_width) lines[y][x] = static_cast<unsigned char>(value);
    }
  }
}

void CPxPictCoderPcx::ReadTrueColorPicture() {
  const int p = m_header.numPlanes;
  const size_t bpl = m_header.bytesPerLine;
  m_width = static_cast<int>(std::min<size_t>(static_cast<size_t>(m_width), bpl));
  m_pict->Create(m_width, m_height, 24, PictTypeRgb);

  unsigned char** lines = m_pict->GetLineArray();
  // Room for four planes even when the file has three, so the intensity pointer below stays within
  // the buffer.
  std::vector<unsigned char> planes(bpl * 4);
  for (int y = 0; y < m_height; ++y) {
    std::fill(planes.begin(), planes.end(), 0);
    bool complete = true;
    // Planes are decoded one call at a time, so a run ends at its plane's edge here. After a short
    // plane the remaining ones keep their zeros; a four-plane row that ends before its intensity
    // comes out black.
    for (int k = 0; k < p && complete; ++k) complete = DecodeLine(planes.data() + static_cast<size_t>(k) * bpl, bpl);
    const unsigned char* red = planes.data();
    const unsigned char* green = red + bpl;
    const unsigned char* blue = green + bpl;
    const unsigned char* intensity = blue + bpl;
    unsigned char* row = lines[y];
    for (int x = 0; x < m_width; ++x) {
      if (p == 3) {
        row[3 * x] = blue[x];
        row[3 * x + 1] = green[x];
        row[3 * x + 2] = red[x];
      } else {
        // Intensity scales each colour as a fraction of 256: 128 at intensity 128 gives 16384 >> 8
        // = 64.
        row[3 * x] = static_cast<unsigned char>((blue[x] * intensity[x]) >> 8);
        row[3 * x + 1] = static_cast<unsigned char>((green[x] * intensity[x]) >> 8);
        row[3 * x + 2] = static_cast<unsigned char>((red[x] * intensity[x]) >> 8);
      }
    }
    if (!complete) return;
  }
}

void CPxPictCoderPcx::DecodeInfo() {
  ReadHeader();
  // The targets are filled before the layout check, so they hold values even for a layout that is
  // refused. The size is the header's own; Decode may produce a narrower picture when the stored
  // lines are too short for it.
  if (m_bitCountTarget) *m_bitCountTarget = m_header.bitsPerPixel * m_header.numPlanes;
  if (m_sizeTarget) *m_sizeTarget = CSize(m_width, m_height);
  NoteInfoRefusal([&] { CheckHeader(); });
}

// ---------------------------------------------------------------------------
// Writing

void CPxPictCoderPcx::Encode() {
  const int bitCount = m_pict->GetBitCount();
  m_width = m_pict->GetSize().cx;
  m_height = m_pict->GetSize().cy;
  int b = 0;
  int p = 0;
  switch (bitCount) {
    case 1:
      b = 1;
      p = 1;
      break;
    case 4: {
      CPxPictCoderPcxSaveDlg dialog;
      // The question comes before anything is written, so cancelling leaves the stream untouched.
      if (dialog.DoModal() != IDOK) throw CString("PCX:ファイルの保存を中止します。");
      // The simple layout splits the 4 bits over four one-bit planes; the other packs two pixels
      // into each byte of one plane.
      b = m_nSaveLayout == LayoutSimple ? 1 : 4;
      p = m_nSaveLayout == LayoutSimple ? 4 : 1;
      break;
    }
    case 8:
      b = 8;
      p = 1;
      break;
    case 24:
      b = 8;
      p = 3;
      break;
    default:
      throw CString("PCX:RGB16,32bpp画像のPCXファイルへの書き込みには対応していません。");
  }
  // The header keeps the last column and row as signed 16-bit numbers.
  if (m_width > kMaxSide || m_height > kMaxSide) {
    ThrowFormatted("PCX:PCXファイルには、大きさが %d までの画像しか保存できません。", kMaxSide);
  }
  // Must precede the row loop, which takes its line length from the bytesPerLine set here.
  WriteHeader(b, p);

  const size_t bpl = m_header.bytesPerLine;
  unsigned char** lines = m_pict->GetLineArray();
  std::vector<unsigned char> line(bpl);
  std::vector<unsigned char> out;
  for (int y = 0; y < m_height; ++y) {
    const unsigned char* row = lines[y];
    out.clear();
    if (bitCount == 24) {
      // The file wants the red plane first, while the picture's rows are stored blue, green, red,
      // so the channels are taken backwards.
      for (int channel = 2; channel >= 0; --channel) {
        for (int x = 0; x < m_width; ++x) line[static_cast<size_t>(x)] = row[3 * x + channel];
        EncodeLine(line.data(), bpl, out);
      }
    } else if (bitCount == 4 && p == 4) {
      for (int k = 0; k < 4; ++k) {
        // Bits are only ORed in below, so the previous plane has to be wiped first.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < m_width; ++x) {
          if ((GetPixel(row, x, 4) >> k) & 1) line[static_cast<size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
        EncodeLine(line.data(), bpl, out);
      }
    } else {
      // 1 bit, packed 4 bits, 8 bits: the row as it is, with the unused bits
      // of its last byte cleared.
      std::memcpy(line.data(), row, bpl);
      // Ten 1-bit pixels leave 2 bits used in the last byte, and the mask 0xFF << 6 keeps just
      // those. Five 4-bit pixels leave 4, so the high nibble is kept.
      const int tailBits = static_cast<int>((static_cast<long long>(m_width) * bitCount) % 8);
      if (tailBits != 0) line[bpl - 1] &= static_cast<unsigned char>(0xFF << (8 - tailBits));
      EncodeLine(line.data(), bpl, out);
    }
    m_stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  }

  // This has to be the last thing written, since Read256ColorPicture finds the map by counting
  // back from the end of the file.
  if (bitCount == 8) {
    unsigned char map[769];
    map[0] = kPaletteMarker;
    const RGBQUAD* colors = m_pict->GetRgbquad();
    for (int i = 0; i < 256; ++i) {
      map[1 + 3 * i] = colors[i].rgbRed;
      map[2 + 3 * i] = colors[i].rgbGreen;
      map[3 + 3 * i] = colors[i].rgbBlue;
    }
    m_stream.write(reinterpret_cast<const char*>(map), sizeof map);
  }
}

void CPxPictCoderPcx::WriteHeader(int bitsPerPixel, int planes) {
  m_header = PcxHeader{};
  m_header.manufacturer = 10;
  m_header.version = 5;
  m_header.encoding = 1;
  m_header.bitsPerPixel = static_cast<BYTE>(bitsPerPixel);
  // The minimums stay 0, so the maximum is the size less one. The largest side Encode lets
  // through, 32768, gives 32767 and still fits a signed 16-bit value.
  m_header.xMax = static_cast<short>(m_width - 1);
  m_header.yMax = static_cast<short>(m_height - 1);
  m_header.hRes = static_cast<WORD>(m_width);
  m_header.vRes = static_cast<WORD>(m_height);
  const int bitCount = m_pict->GetBitCount();
  if (bitCount == 1 || bitCount == 4) {
    const RGBQUAD* colors = m_pict->GetRgbquad();
    // Pictures of 1 and 4 bits keep their palette in the header, whichever 4-bit layout was
    // chosen.
    for (int i = 0; i < (1 << bitCount); ++i) {
      m_header.colorMap[3 * i] = colors[i].rgbRed;
      m_header.colorMap[3 * i + 1] = colors[i].rgbGreen;
      m_header.colorMap[3 * i + 2] = colors[i].rgbBlue;
    }
  }
  m_header.numPlanes = static_cast<BYTE>(planes);
  // Bytes for one line of one plane, rounded up: 10 pixels at 1 bit give (10 + 7) / 8 = 2.
  m_header.bytesPerLine = static_cast<WORD>((static_cast<long long>(bitsPerPixel) * m_width + 7) / 8);

  CPxByteWriter out;
  out.U8(m_header.manufacturer).U8(m_header.version).U8(m_header.encoding).U8(m_header.bitsPerPixel);
  out.Le16(static_cast<WORD>(m_header.xMin)).Le16(static_cast<WORD>(m_header.yMin));
  out.Le16(static_cast<WORD>(m_header.xMax)).Le16(static_cast<WORD>(m_header.yMax));
  out.Le16(m_header.hRes).Le16(m_header.vRes);
  for (const BYTE value : m_header.colorMap) out.U8(value);
  out.U8(0);  // reserved
  out.U8(m_header.numPlanes).Le16(m_header.bytesPerLine);
  // Pads to the full header size, so the pixel data begins where the readers expect it.
  out.Fill(kHeaderSize - out.Size());  // palette information and filler
  m_stream.write(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<std::streamsize>(out.Size()));
}

// Runs of at most 63 equal bytes; a run longer than one, or a single byte
// that looks like a count, is written as count and byte.
void CPxPictCoderPcx::EncodeLine(const unsigned char* line, size_t count, std::vector<unsigned char>& out) {
  size_t i = 0;
  while (i < count) {
    const unsigned char value = line[i];
    // Stops at 63 or at the end of the line, so no run crosses into another plane or row. A
    // hundred equal bytes become a run of 63 and one of 37, written as 0xFF and 0xE5, each
    // followed by the value.
    size_t run = 1;
    while (i + run < count && run < kMaxRun && line[i + run] == value) ++run;
    // A lone byte of 0xC0 or more would be read back as a count, so 0xC8 is written as 0xC1 0xC8.
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<unsigned char>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}
