/*
 * Converts a picture in place to 16-, 24- or 32-bit colour or to 8-bit grey. Each public
 * conversion first runs InPictCheck, then returns 0 if the picture already has the target layout,
 * and otherwise hands over to a helper that fills a separate result and moves it into the source
 * as its last step. Colour conversions pass each row through blue, green, red bytes, which
 * CRowReader produces from any source depth; 16- and 32-bit targets are then packed by channel
 * masks. Grey conversions use GrayOf, per palette entry for indexed sources and per pixel for
 * 24-bit ones.
 */
#include "pixora/format/PxPictEffectFormat.h"

#include <cstring>
#include <vector>

#include "pixora/format/PxFormatSupport.h"
#include "platform/ui/MessageBox.h"

// Entry 0 selects the top bit, the leftmost pixel of the byte, in the same order as IndexAt.
const unsigned char CPxPictEffectFormat::Mask1bpp[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const unsigned char CPxPictEffectFormat::Mask4bpp[2] = {0xF0, 0x0F};

using pxformat::IndexAt;
using pxformat::MasksOf;

BmpBitMask pxformat::MasksOf(const CPxPict& pict) {
  if (pict.GetBitMask() != nullptr) return *pict.GetBitMask();
  const DWORD* standard = pict.GetBitCount() == 16 ? StdRGB555Mask : StdRGB888Mask;
  BmpBitMask masks{};
  BmpChannelMask* channels[3] = {&masks.Red, &masks.Green, &masks.Blue};
  for (int c = 0; c < 3; ++c) {
    // The position and width of each channel come from the mask itself: 0x7C00 gives Shift 10, end
    // 15, Bits 5, and Max and Norm 31.
    const DWORD m = standard[c];
    DWORD shift = 0;
    while (shift < 32 && !(m & (1u << shift))) ++shift;
    // The bound of 32 in the next loop also keeps a mask that reaches bit 31 from being shifted by
    // the full width of the type, which is undefined.
    DWORD end = shift;
    while (end < 32 && (m >> end) != 0) ++end;
    channels[c]->Mask = m;
    channels[c]->Shift = shift;
    channels[c]->Bits = end - shift;
    channels[c]->Max = (1u << channels[c]->Bits) - 1;
    channels[c]->Norm = m >> shift;
  }
  return masks;
}

void pxformat::ThrowDirectColourRefused() {
  throw CString("Effect:16,32bppのBMPは変換できません。これらのフォーマットを見たことがないので試しようがない。");
}

namespace {

// A channel of a 16- or 32-bit pixel as an 8-bit value, truncating.
inline BYTE ReadChannel(DWORD pixel, const BmpChannelMask& channel) {
  // A channel with no bits reads as 0, which also keeps the division below from dividing by zero.
  if (channel.Max == 0) return 0;
  // The 64-bit type leaves room for the product with 255 even when a channel is wide. In a 5-bit
  // channel, 16 becomes 16 * 255 / 31 = 131.
  const unsigned long long value = (pixel >> channel.Shift) & channel.Norm;
  return static_cast<BYTE>(value * 255 / channel.Max);
}

// Writes the 8-bit value into the channel's bits of pixel, keeping the
// other channels.
inline DWORD WriteChannel(DWORD pixel, BYTE value, const BmpChannelMask& channel) {
  // Scales 0..255 down to 0..Max, dropping the fraction: 200 in a 5-bit channel becomes 200 * 31 /
  // 255 = 24.
  const unsigned long long scaled = static_cast<unsigned long long>(value) * channel.Max / 255;
  const DWORD placed = static_cast<DWORD>(scaled << channel.Shift) & channel.Mask;
  return (pixel & ~channel.Mask) | placed;
}

// Reads one source row of any layout as blue, green, red bytes.
class CRowReader {
 public:
  // The palette is borrowed, not copied, so a reader must not be used once its source picture has
  // been replaced or destroyed.
  explicit CRowReader(const CPxPict& src)
      : m_bitCount(src.GetBitCount()), m_width(src.GetSize().cx), m_palette(src.GetRgbquad()) {
    if (m_bitCount == 16 || m_bitCount == 32) m_masks = MasksOf(src);
  }

  void Read(const BYTE* row, BYTE* bgr) const {
    switch (m_bitCount) {
      case 1:
      case 4:
      case 8:
        ReadIndexed(row, bgr);
        return;
      case 16:
        for (int x = 0; x < m_width; ++x, bgr += 3) {
          // The pixel is assembled byte by byte, low byte first, so the result depends on neither
          // the host's byte order nor the row's alignment.
          const DWORD p = static_cast<DWORD>(row[2 * x]) | (static_cast<DWORD>(row[2 * x + 1]) << 8);
          StoreDirect(p, bgr);
        }
        return;
      case 24:
        // Copies just the pixel bytes; any padding at the end of the row stays out of bgr, which
        // may hold no more than width * 3 bytes.
        std::memcpy(bgr, row, static_cast<size_t>(m_width) * 3);
        return;
      case 32:
        for (int x = 0; x < m_width; ++x, bgr += 3) {
          const BYTE* q = row + 4 * x;
          const DWORD p = static_cast<DWORD>(q[0]) | (static_cast<DWORD>(q[1]) << 8) |
                          (static_cast<DWORD>(q[2]) << 16) | (static_cast<DWORD>(q[3]) << 24);
          StoreDirect(p, bgr);
        }
        return;
      default:
        return;
    }
  }

 private:
  void ReadIndexed(const BYTE* row, BYTE* bgr) const {
    for (int x = 0; x < m_width; ++x, bgr += 3) {
      const RGBQUAD& entry = m_palette[IndexAt(row, x, m_bitCount)];
      bgr[0] = entry.rgbBlue;
      bgr[1] = entry.rgbGreen;
      bgr[2] = entry.rgbRed;
    }
  }

  void StoreDirect(DWORD p, BYTE* bgr) const {
    bgr[0] = ReadChannel(p, m_masks.Blue);
    bgr[1] = ReadChannel(p, m_masks.Green);
    bgr[2] = ReadChannel(p, m_masks.Red);
  }

  int m_bitCount;
  int m_width;
  const RGBQUAD* m_palette;
  BmpBitMask m_masks{};
};

// Writes one row of blue, green, red bytes into a 16- or 32-bit row by the
// destination's masks, channel by channel in the order red, green, blue.
void WriteDirectRow(const BYTE* bgr, BYTE* row, int width, int bitCount, const BmpBitMask& masks) {
  for (int x = 0; x < width; ++x, bgr += 3) {
    // Starting from 0 leaves bits that belong to none of the three masks at 0 in the stored pixel.
    DWORD p = 0;
    p = WriteChannel(p, bgr[2], masks.Red);
    p = WriteChannel(p, bgr[1], masks.Green);
    p = WriteChannel(p, bgr[0], masks.Blue);
    if (bitCount == 16) {
      row[2 * x] = static_cast<BYTE>(p);
      row[2 * x + 1] = static_cast<BYTE>(p >> 8);
    } else {
      BYTE* q = row + 4 * x;
      q[0] = static_cast<BYTE>(p);
      q[1] = static_cast<BYTE>(p >> 8);
      q[2] = static_cast<BYTE>(p >> 16);
      q[3] = static_cast<BYTE>(p >> 24);
    }
  }
}

// Builds the direct-colour picture of bitCount bits from src and moves it
// into src.
void ConvertToDirect(CPxPict* src, int bitCount) {
  const CSize size = src->GetSize();
  CPxPict result;
  result.Create(size.cx, size.cy, bitCount, PictTypeRgb, nullptr, nullptr);
  const CRowReader reader(*src);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  if (bitCount == 24) {
    // A 24-bit row already has the reader's output layout, so it is filled directly without a
    // scratch row.
    for (int y = 0; y < size.cy; ++y) reader.Read(srcLines[y], dstLines[y]);
  } else {
    // The masks come from the new picture, because the source may place its channels differently;
    // the reader holds the source's own.
    const BmpBitMask masks = MasksOf(result);
    std::vector<BYTE> bgr(static_cast<size_t>(size.cx) * 3);
    for (int y = 0; y < size.cy; ++y) {
      reader.Read(srcLines[y], bgr.data());
      WriteDirectRow(bgr.data(), dstLines[y], size.cx, bitCount, masks);
    }
  }
  // This must stay last: the reader and srcLines refer to the source's old contents, and an
  // exception before this point leaves the source unchanged.
  src->MoveFrom(&result);
}

inline int GrayOf(BYTE blue, BYTE green, BYTE red, int method) {
  switch (method) {
    case 1: {
      const BYTE m = blue > green ? blue : green;
      return m > red ? m : red;
    }
    case 2:
      return (blue + green + red) / 3;
    default:
      // The weights add up to 256, so the shift by 8 keeps the result within 0..255, and equal
      // channels keep their value: 200 * 256 >> 8 = 200.
      return (151 * blue + 77 * green + 28 * red) >> 8;
  }
}

void ConvertRgb24ToGray(CPxPict* src, int method) {
  const CSize size = src->GetSize();
  CPxPict result;
  result.Create(size.cx, size.cy, 8, PictTypeGray, nullptr, nullptr);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* s = srcLines[y];
    BYTE* d = dstLines[y];
    for (int x = 0; x < size.cx; ++x, s += 3) d[x] = static_cast<BYTE>(GrayOf(s[0], s[1], s[2], method));
  }
  src->MoveFrom(&result);
}

// A palette picture to grey by method 3: the same values as converting to
// RGB 24 first, computed once per palette entry.
void ConvertIndexedToGray(CPxPict* src) {
  const CSize size = src->GetSize();
  const int bitCount = src->GetBitCount();
  const RGBQUAD* palette = src->GetRgbquad();
  BYTE grayOf[256];
  // The limit of 256 protects grayOf should the colour table report more entries.
  for (int i = 0; i < src->GetTableColors() && i < 256; ++i) {
    grayOf[i] = static_cast<BYTE>(GrayOf(palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed, 3));
  }
  CPxPict result;
  result.Create(size.cx, size.cy, 8, PictTypeGray, nullptr, nullptr);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) dstLines[y][x] = grayOf[IndexAt(srcLines[y], x, bitCount)];
  }
  src->MoveFrom(&result);
}

}  // namespace

CPxPictEffectFormat::~CPxPictEffectFormat() = default;

int CPxPictEffectFormat::ToRgb16(CPxPict* pict) {
  InPictCheck(pict);
  if (m_type == PictTypeRgb && m_bitCount == 16) return 0;
  // Declining leaves the picture untouched and returns 0, the same value as for a picture that is
  // already RGB 16.
  if (AfxMessageBox("RGB16bppにすると色は劣化しますが実行しますか？", MB_YESNO) != IDYES) return 0;
  ConvertToDirect(pict, 16);
  return 1;
}

int CPxPictEffectFormat::ToRgb24(CPxPict* pict) {
  InPictCheck(pict);
  if (m_type == PictTypeRgb && m_bitCount == 24) return 0;
  ConvertToDirect(pict, 24);
  return 1;
}

int CPxPictEffectFormat::ToRgb32(CPxPict* pict) {
  InPictCheck(pict);
  if (m_type == PictTypeRgb && m_bitCount == 32) return 0;
  ConvertToDirect(pict, 32);
  return 1;
}

int CPxPictEffectFormat::ToGray8(CPxPict* pict, int method) {
  InPictCheck(pict);
  // Checked before the early return, so a bad method is refused even when the picture is already
  // 8-bit grey.
  if (method < 1 || method > 3) throw CString("Effect:引数の値が範囲を超えています。");
  if (m_type == PictTypeGray && m_bitCount == 8) return 0;
  if (m_bitCount <= 8) {
    ConvertIndexedToGray(pict);
    return 1;
  }
  // Past this line just 24-bit data is expected, since ConvertRgb24ToGray steps through the source
  // three bytes per pixel.
  if (m_bitCount == 16 || m_bitCount == 32) pxformat::ThrowDirectColourRefused();
  ConvertRgb24ToGray(pict, method);
  return 1;
}

int CPxPictEffectFormat::GetGray8ValueMethod1(unsigned char red, unsigned char green, unsigned char blue) {
  // GrayOf takes blue first, so the arguments are reversed here.
  return GrayOf(blue, green, red, 1);
}

int CPxPictEffectFormat::GetGray8ValueMethod2(unsigned char red, unsigned char green, unsigned char blue) {
  return GrayOf(blue, green, red, 2);
}

int CPxPictEffectFormat::GetGray8ValueMethod3(unsigned char red, unsigned char green, unsigned char blue) {
  // Repeats the weights of GrayOf's default case; a change to one has to be made in the other to
  // keep single values and converted pictures equal.
  return (28 * red + 77 * green + 151 * blue) >> 8;
}

int CPxPictEffectFormat::Get1bpp(unsigned char byte, int position) {
  // Positions outside the byte yield 0 instead of indexing past the mask table. Within it, byte
  // 0xA0 at position 2 tests 0x20 and gives 1.
  if (position < 0 || position > 7) return 0;
  return (byte & Mask1bpp[position]) ? 1 : 0;
}
