/*
 * Builds, copies, moves and frees a bitmap whose header, pixels, row pointers and palette have to
 * agree with one another. Create checks the layout, empties the picture, fills the info block and
 * then makes the pixel memory, the palette object and the row table from it. The copy constructor
 * runs the same last three steps on a copied info block, while MoveFrom hands the finished memory
 * over. Pixel memory goes back through PixelBuffer, which may keep it for the thread's next
 * picture. Failures are thrown as CString texts.
 */
#include "pixora/core/PxPict.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

const DWORD StdRGB555Mask[3] = {0x7C00, 0x03E0, 0x001F};
const DWORD StdRGB888Mask[3] = {0xFF0000, 0x00FF00, 0x0000FF};

namespace {
constexpr RGBQUAD kDefault16[16] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},   {128, 0, 128, 0}, {0, 128, 128, 0},   {192, 192, 192, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0}, {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},   {255, 0, 255, 0}, {0, 255, 255, 0},   {255, 255, 255, 0},
};  // blue, green, red, reserved

// The type matters only at 8 bits. There, a type other than index or gray leaves the table as it
// was, which is all zero when Create calls.
void WriteDefaultPalette(RGBQUAD* colors, int bitCount, EPictType type) {
  switch (bitCount) {
    case 1:
      colors[0] = RGBQUAD{0, 0, 0, 0};
      colors[1] = RGBQUAD{255, 255, 255, 0};
      return;
    case 4:
      std::memcpy(colors, kDefault16, sizeof kDefault16);
      return;
    case 8:
      for (int i = 0; i < 256; ++i) {
        if (type == PictTypeIndex) {
          // The index is read as two bits of blue, three of green and three of red. Index 181 is
          // 10 110 101 in binary, giving blue 2 * 64 = 128, green 6 * 32 = 192 and red 5 * 32 =
          // 160.
          colors[i] = RGBQUAD{static_cast<BYTE>((i >> 6) * 64), static_cast<BYTE>(((i >> 3) & 7) * 32),
                              static_cast<BYTE>((i & 7) * 32), 0};
        } else if (type == PictTypeGray) {
          colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
      }
      return;
    default:
      return;
  }
}
}  // namespace

PX_IMPLEMENT_RUNTIME_CLASS(CPxPict)

CPxPict::CPxPict() = default;

CPxPict::CPxPict(CPxPict* src) {
  if (!src || src->IsEmpty()) return;
  m_width = src->m_width;
  m_height = src->m_height;
  m_tableColors = src->m_tableColors;
  m_bitCount = src->m_bitCount;
  m_lineSize = src->m_lineSize;
  m_pictType = src->m_pictType;
  m_infoSize = src->m_infoSize;
  m_info = std::make_unique<unsigned char[]>(m_infoSize);
  std::memcpy(m_info.get(), src->m_info.get(), m_infoSize);
  if (src->m_bitMask) m_bitMask = std::make_unique<BmpBitMask>(*src->m_bitMask);
  // The info block has to be copied first, because the row count is read from its header. The
  // pixels need no clearing, since the copy below overwrites the whole buffer, spare rows
  // included.
  CreateBitsMem(PixelsToBeWritten);
  std::memcpy(m_buffer.Data(), src->m_buffer.Data(),
              static_cast<size_t>(m_lineSize) * (static_cast<size_t>(m_height) + 8));
  CreatePalette();
  BuildLineTable();
}

CPxPict::~CPxPict() { CPxPict::Initialize(); }

void CPxPict::Initialize() {
  m_buffer.Reset();
  m_info.reset();
  m_lines.reset();
  m_bitMask.reset();
  if (m_palette) m_palette->DeleteObject();
  m_palette.reset();
  m_bits = nullptr;
  m_width = 0;
  m_height = 0;
  m_tableColors = 0;
  m_bitCount = 0;
  m_lineSize = 0;
  m_pictType = PictTypeNone;
  m_infoSize = 0;
}

// Rounds each row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 is 4
// words, so 16 bytes. The word count wraps above 65535, which is why Create has LayoutRefusal turn
// such widths away first.
DWORD CPxPict::BytesPerLine(DWORD width, WORD bitcount) {
  const unsigned long long bits = static_cast<unsigned long long>(width) * bitcount + 31;
  const WORD words = static_cast<WORD>(bits >> 5);
  return static_cast<DWORD>(words) * 4;
}

DWORD CPxPict::GetLineSize() {
  m_lineSize = BytesPerLine(static_cast<DWORD>(m_width), static_cast<WORD>(m_bitCount));
  return m_lineSize;
}

RGBQUAD* CPxPict::GetRgbquad() const {
  if (!m_info) return nullptr;
  return reinterpret_cast<RGBQUAD*>(m_info.get() + sizeof(BITMAPINFOHEADER));
}

// For 0x03E0 the lowest set bit gives Shift 5 and the scan ends at bit 10, so Bits is 5 and both
// Max and Norm are 31. Bits measures a span, so a gap inside the mask counts too. An empty mask
// gives zero throughout.
void CPxPict::MakeChannelMask(DWORD mask, BmpChannelMask& channel) {
  channel.Mask = mask;
  channel.Shift = 0;
  for (DWORD i = 0; i < 32; ++i) {
    if (mask & (1u << i)) {
      channel.Shift = i;
      break;
    }
  }
  // Stopping at 32 keeps the shift defined for a mask that reaches the top bit; the test for 32 in
  // Max is there for the same reason.
  DWORD end = channel.Shift;
  while (end < 32 && (mask >> end) != 0) ++end;
  channel.Bits = end - channel.Shift;
  channel.Max = channel.Bits >= 32 ? 0xFFFFFFFFu : (1u << channel.Bits) - 1;
  channel.Norm = mask >> channel.Shift;
}

CString CPxPict::LayoutRefusal(int width, int height, int bitcount) {
  if (width == 0 || height == 0) return CString("サイズが０の画像は作成できません。");
  if (bitcount != 1 && bitcount != 4 && bitcount != 8 && bitcount != 16 && bitcount != 24 && bitcount != 32) {
    CString text;
    text.Format("%d bpp の画像は作成できません。", bitcount);
    return text;
  }
  // A row is counted in 16-bit words of 32 bits; a wider row cannot be held.
  const unsigned long long rowBits = static_cast<unsigned long long>(static_cast<unsigned int>(width)) * bitcount;
  // At 24 bits the widest row is 87380 pixels, exactly 65535 words; one more pixel needs 65536 and
  // is refused.
  if (width < 0 || ((rowBits + 31) >> 5) > kMaxLineWords) {
    return CString("画像の幅が大きすぎます。１行が 262,140 バイトを超える画像は作成できません。");
  }
  // Widened before the sign changes, because the lowest int has no positive counterpart in 32
  // bits. It becomes 2147483648 and fails the test below.
  const long long absHeight = height < 0 ? -static_cast<long long>(height) : height;
  const unsigned long long lineSize = ((rowBits + 31) >> 5) * 4;
  // The eight spare rows count towards the limit. Rows of 60000 bytes allow 17895 rows in all, so
  // a picture 17887 high.
  if (absHeight > 0x7FFFFFFF || lineSize * static_cast<unsigned long long>(absHeight + 8) > kMaxBufferBytes) {
    return CString("画像のメモリを確保できませんでした。");
  }
  return CString();
}

void CPxPict::CheckLayout(int width, int height, int bitcount) {
  const CString refusal = LayoutRefusal(width, height, bitcount);
  if (!refusal.IsEmpty()) throw refusal;
}

void CPxPict::Create(int width, int height, int bitcount, EPictType type, const RGBQUAD* palette,
                     const DWORD* masks, EPixelStart start) {
  // Checked before Initialize, so a refused layout leaves the present picture untouched.
  CheckLayout(width, height, bitcount);
  const long long absHeight = height < 0 ? -static_cast<long long>(height) : height;
  // Frees the present info block, so palette and masks must not point into this picture's own.
  Initialize();
  m_width = width;
  m_height = static_cast<int>(absHeight);
  m_bitCount = bitcount;
  m_pictType = type != PictTypeNone ? type : (bitcount <= 8 ? PictTypeIndex : PictTypeRgb);
  m_tableColors = bitcount <= 8 ? (1 << bitcount) : 0;
  GetLineSize();

  // The three masks take 12 bytes and each palette entry 4, so an 8-bit picture without masks has
  // 1024 bytes after its header. The block starts zeroed, which covers the header fields and
  // reserved bytes not set below.
  m_infoSize = sizeof(BITMAPINFOHEADER) + (masks ? 12 : 0) + 4 * static_cast<size_t>(m_tableColors);
  m_info.reset(new (std::nothrow) unsigned char[m_infoSize]());
  if (!m_info) throw CString("画像のメモリを確保できませんでした。");
  BITMAPINFOHEADER& header = GetBmInfo()->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = m_width;
  // A negative height marks the rows as stored from the top down; BuildLineTable goes by this
  // sign.
  header.biHeight = -m_height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(m_bitCount);
  header.biCompression = BI_RGB;
  header.biSizeImage = m_lineSize * static_cast<DWORD>(m_height);
  header.biClrUsed = static_cast<DWORD>(m_tableColors);

  RGBQUAD* colors = GetRgbquad();
  if (palette) {
    // The caller's palette must hold a full table for the bit count: 2, 16 or 256 entries.
    for (int i = 0; i < m_tableColors; ++i) {
      colors[i].rgbBlue = palette[i].rgbBlue;
      colors[i].rgbGreen = palette[i].rgbGreen;
      colors[i].rgbRed = palette[i].rgbRed;
    }
  } else if (masks) {
    header.biCompression = BI_BITFIELDS;
    std::memcpy(colors, masks, 12);
    m_bitMask = std::make_unique<BmpBitMask>();
    MakeChannelMask(masks[0], m_bitMask->Red);
    MakeChannelMask(masks[1], m_bitMask->Green);
    MakeChannelMask(masks[2], m_bitMask->Blue);
  } else if (m_bitCount <= 8) {
    WriteDefaultPalette(colors, m_bitCount, m_pictType);
  }
  // Without masks from the caller the header stays BI_RGB, which means 5-5-5 at 16 bits and 8-8-8
  // at 32, so the channel masks are filled in to match.
  if (!m_bitMask && (m_bitCount == 16 || m_bitCount == 32)) {
    const DWORD* standard = m_bitCount == 16 ? StdRGB555Mask : StdRGB888Mask;
    m_bitMask = std::make_unique<BmpBitMask>();
    MakeChannelMask(standard[0], m_bitMask->Red);
    MakeChannelMask(standard[1], m_bitMask->Green);
    MakeChannelMask(standard[2], m_bitMask->Blue);
  }

  // BuildLineTable needs the m_bits set here, and CreatePalette needs the colours written above.
  // If this step finds no memory, m_buffer stays empty and IsEmpty reports the picture as empty.
  CreateBitsMem(start);
  CreatePalette();
  BuildLineTable();
}

void CPxPict::CreateBitsMem(EPixelStart start) {
  const LONG stored = GetBmInfo()->bmiHeader.biHeight;
  const long long rows = stored < 0 ? -static_cast<long long>(stored) : stored;
  const size_t line = m_lineSize;
  const size_t total = (static_cast<size_t>(rows) + 8) * line;
  // Cleared, so that rows a reader never reaches hold no stale memory; a
  // reader that writes every row gets only the bytes it does not write
  // cleared: the spare rows, and each row's padding.
  m_buffer = pxpict::PixelBuffer::Take(total, start == PixelsCleared);
  if (!m_buffer) throw CString("画像のメモリを確保できませんでした。");
  m_bits = m_buffer.Data() + 4 * line;
  if (start == PixelsCleared) return;
  std::memset(m_buffer.Data(), 0, 4 * line);
  std::memset(m_bits + static_cast<size_t>(rows) * line, 0, 4 * line);
  // Rounded up, so a byte shared by pixels and padding counts as used. Five pixels of 24 bits use
  // 15 bytes of a 16-byte row, leaving one to clear.
  const size_t used = (static_cast<size_t>(m_width) * static_cast<size_t>(m_bitCount) + 7) / 8;
  if (used == line) return;
  for (long long y = 0; y < rows; ++y) std::memset(m_bits + static_cast<size_t>(y) * line + used, 0, line - used);
}

void CPxPict::FreeSpareMemory() { pxpict::FreeKeptBuffer(); }

size_t CPxPict::SpareMemoryBytes() { return pxpict::KeptBufferBytes(); }

// A negative first counts as 0, and one at or past the height clears nothing.
void CPxPict::ClearRowsFrom(int first) {
  for (int y = first < 0 ? 0 : first; y < m_height; ++y) std::memset(m_lines[y], 0, m_lineSize);
}

void CPxPict::CreatePalette() {
  if (!m_info || m_tableColors == 0) return;
  const size_t size = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(m_tableColors);
  std::vector<unsigned char> memory;
  try {
    memory.resize(size);
  } catch (const std::bad_alloc&) {
    throw CString("パレットのメモリを確保できませんでした。");
  }
  auto* logPalette = reinterpret_cast<LOGPALETTE*>(memory.data());
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = static_cast<WORD>(m_tableColors);
  const RGBQUAD* colors = GetRgbquad();
  for (int i = 0; i < m_tableColors; ++i) {
    // The two structures order their channels differently, so red and blue are assigned by name
    // and not copied as a block.
    logPalette->palPalEntry[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  }
  if (m_palette) m_palette->DeleteObject();
  m_palette = std::make_unique<CPalette>();
  if (!m_palette->CreatePalette(logPalette)) throw CString("パレットの作成に失敗しました。");
}

void CPxPict::BuildLineTable() {
  m_lines = std::make_unique<unsigned char*[]>(static_cast<size_t>(m_height));
  const LONG stored = GetBmInfo()->bmiHeader.biHeight;
  for (int y = 0; y < m_height; ++y) {
    const size_t row = stored <= 0 ? static_cast<size_t>(y) : static_cast<size_t>(stored - 1 - y);
    m_lines[y] = m_bits + row * m_lineSize;
  }
}

void CPxPict::MoveFrom(CPxPict* src) {
  if (!src || src->IsEmpty()) throw CString("入力元が空です。移動できません。");
  Initialize();
  m_width = src->m_width;
  m_height = src->m_height;
  m_lineSize = src->m_lineSize;
  m_pictType = src->m_pictType;
  m_bitCount = src->m_bitCount;
  m_tableColors = src->m_tableColors;
  // The pointer stays valid, as do those in m_lines, because moving the buffer passes on the same
  // block without relocating it.
  m_bits = std::exchange(src->m_bits, nullptr);
  m_bitMask = std::move(src->m_bitMask);
  m_info = std::move(src->m_info);
  m_infoSize = src->m_infoSize;
  m_buffer = std::move(src->m_buffer);
  m_lines = std::move(src->m_lines);
  m_palette = std::move(src->m_palette);
  // The memory has already moved out, so this mainly zeroes the sizes and type left in src.
  src->Initialize();
}

void CPxPict::CopyFrom(CPxPict* src) {
  if (!src || src->IsEmpty()) throw CString("入力画像が空です。コピー出来ません。");
  if (src == this) return;
  src->CopyTo(this);
}

void CPxPict::CopyTo(CPxPict* dst) {
  if (!dst) throw CString("出力先が空です。コピー出来ません。");
  if (dst == this) return;
  // A dst of the same size, bit count and type keeps its memory and info block, and only the
  // pixels are copied.
  if (dst->IsEmpty() || dst->m_width != m_width || dst->m_height != m_height || dst->m_bitCount != m_bitCount ||
      dst->m_pictType != m_pictType) {
    // Only an index picture passes its colours on; an 8-bit gray one gets the gray ramp from
    // WriteDefaultPalette.
    dst->Create(m_width, m_height, m_bitCount, m_pictType, m_pictType == PictTypeIndex ? GetRgbquad() : nullptr,
                nullptr);
  }
  // Equal width and bit count make the row sizes equal, so one block covers all rows with their
  // padding. The spare rows are not copied.
  std::memcpy(dst->m_bits, m_bits, static_cast<size_t>(m_lineSize) * static_cast<size_t>(m_height));
}
