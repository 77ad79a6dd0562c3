/*
 * Converts a picture between layouts in place: to direct colour of 16, 24 or 32 bits, or to 8-bit
 * gray. Each conversion runs InPictCheck, returns 0 early if the picture already has the wanted
 * type and bit count, and otherwise fills a second picture row by row and moves it into the
 * caller's. Blue, green, red byte rows are the common form between source and direct-colour
 * target. A return of 1 means the picture was replaced; refusals are thrown as CString.
 */
#include "pixora/pixels/PxPictEffectFormat.h"

#include <cstring>
#include <vector>

#include "pixora/core/PxRowToBgr.h"
#include "pixora/pixels/PxConversionSupport.h"
#include "platform/ui/MessageBox.h"

const unsigned char CPxPictEffectFormat::Mask1bpp[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const unsigned char CPxPictEffectFormat::Mask4bpp[2] = {0xF0, 0x0F};

using pxconvert::IndexAt;
using pxconvert::MasksOf;

// Must leave by the throw, being declared [[noreturn]]: after calling it, ToGray8 goes straight on
// to code that reads three bytes a pixel.
void pxconvert::ThrowDirectColourRefused() {
  throw CString("Effect:16,32bppのBMPは変換できません。これらのフォーマットを見たことがないので試しようがない。");
}

namespace {

// Writes the 8-bit value into the channel's bits of pixel, keeping the
// other channels.
inline DWORD WriteChannel(DWORD pixel, BYTE value, const BmpChannelMask& channel) {
  // Scales 0..255 to 0..Max, rounding down: with Max 31, 128 gives 3968 / 255 = 15 and 255 gives
  // 31. The 64-bit product keeps a wide channel's Max from overflowing.
  const unsigned long long scaled = static_cast<unsigned long long>(value) * channel.Max / 255;
  const DWORD placed = static_cast<DWORD>(scaled << channel.Shift) & channel.Mask;
  return (pixel & ~channel.Mask) | placed;
}

// Writes one row of blue, green, red bytes into a 16- or 32-bit row by the
// destination's masks, channel by channel in the order red, green, blue.
void WriteDirectRow(const BYTE* bgr, BYTE* row, int width, int bitCount, const BmpBitMask& masks) {
  for (int x = 0; x < width; ++x, bgr += 3) {
    // Starting from zero leaves bits that belong to no mask cleared.
    DWORD p = 0;
    p = WriteChannel(p, bgr[2], masks.Red);
    p = WriteChannel(p, bgr[1], masks.Green);
    p = WriteChannel(p, bgr[0], masks.Blue);
    if (bitCount == 16) {
      // Bytes are stored one by one, lowest first, so the layout depends on neither the host's
      // byte order nor the row's alignment.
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
  const CPxRowToBgr reader(*src);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  if (bitCount == 24) {
    // A 24-bit row already has the layout the reader writes, so it needs no buffer in between.
    for (int y = 0; y < size.cy; ++y) reader.Read(srcLines[y], dstLines[y]);
  } else {
    // Create was given no masks, so they are taken from the result itself; the pixels then match
    // what the picture declares.
    const BmpBitMask masks = MasksOf(result);
    std::vector<BYTE> bgr(static_cast<size_t>(size.cx) * 3);
    for (int y = 0; y < size.cy; ++y) {
      reader.Read(srcLines[y], bgr.data());
      WriteDirectRow(bgr.data(), dstLines[y], size.cx, bitCount, masks);
    }
  }
  // Comes last, since the rows of src are read until the loop ends.
  src->MoveFrom(&result);
}

// Sums are computed in int, so three bytes cannot overflow; method 2 truncates, as (10 + 20 + 31)
// / 3 gives 20.
inline int GrayOf(BYTE blue, BYTE green, BYTE red, int method) {
  switch (method) {
    case 1: {
      const BYTE m = blue > green ? blue : green;
      return m > red ? m : red;
    }
    case 2:
      return (blue + green + red) / 3;
    default:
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
  // The bound of 256 keeps a longer colour table from writing past grayOf.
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
  // Any answer but Yes returns 0 before conversion starts, which callers cannot tell from a
  // picture that was already RGB 16.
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
  // Tested before the early return, so a bad method throws even for a picture that is already
  // gray.
  if (method < 1 || method > 3) throw CString("Effect:引数の値が範囲を超えています。");
  if (m_type == PictTypeGray && m_bitCount == 8) return 0;
  if (m_bitCount <= 8) {
    ConvertIndexedToGray(pict);
    return 1;
  }
  // With 8 bits and fewer handled above, this leaves the 24-bit layout for the last conversion.
  if (m_bitCount == 16 || m_bitCount == 32) pxconvert::ThrowDirectColourRefused();
  ConvertRgb24ToGray(pict, method);
  return 1;
}

// Takes red first while GrayOf takes blue first, hence the reversed arguments.
int CPxPictEffectFormat::GetGray8ValueMethod1(unsigned char red, unsigned char green, unsigned char blue) {
  return GrayOf(blue, green, red, 1);
}

int CPxPictEffectFormat::GetGray8ValueMethod2(unsigned char red, unsigned char green, unsigned char blue) {
  return GrayOf(blue, green, red, 2);
}

int CPxPictEffectFormat::GetGray8ValueMethod3(unsigned char red, unsigned char green, unsigned char blue) {
  return (28 * red + 77 * green + 151 * blue) >> 8;
}

// Position 0 is the most significant bit: for 0xA0, positions 0 and 2 give 1 and position 1 gives
// 0. Positions outside 0..7 give 0 without touching the mask table.
int CPxPictEffectFormat::Get1bpp(unsigned char byte, int position) {
  if (position < 0 || position > 7) return 0;
  return (byte & Mask1bpp[position]) ? 1 : 0;
}
