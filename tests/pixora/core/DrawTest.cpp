// Pictures drawn onto the memory device context: every pixel layout,
// parts, clipping and stretching.
#include <gtest/gtest.h>

#include "pixora/core/PxPict.h"
#include "platform/ui/Dc.h"
#include "tests/support/TestSupport.h"

namespace {
// The colour of a fresh memory surface; tests use it to tell which pixels a drawing left alone.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 3 x 2 picture whose pixel (x, y) has a distinct colour, in each layout.
void Fill(CPxPict& pict, int bits, EPictType type, const DWORD* masks = nullptr) {
  // The 1- and 4-bit cases combine pixels with |= and so rely on rows that are zero after Create.
  // No palette is given; Expected looks up whatever table the picture then has.
  pict.Create(3, 2, bits, type, nullptr, masks);
  for (int y = 0; y < 2; ++y) {
    unsigned char* row = pict.GetLineArray()[y];
    for (int x = 0; x < 3; ++x) {
      const int index = y * 3 + x;
      switch (bits) {
        case 1:
          // The leftmost pixel is the highest bit. Odd indexes are set: row 0 becomes 0x40, row 1
          // becomes 0xA0.
          if (index % 2) row[0] |= static_cast<unsigned char>(0x80 >> x);
          break;
        case 4:
          // The left pixel of a pair takes the high half. Indexes run from 9 to 14, so row 0 is 9A
          // B0 and row 1 is CD E0.
          row[x / 2] |= static_cast<unsigned char>((index + 9) << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[x] = static_cast<unsigned char>(index * 40);
          break;
        case 16: {
          // Five bits per channel: column 0 is full red, 1 full green, 2 full blue. The lower row
          // adds 16 to every channel, which a full one absorbs: (0, 1) is 0x7C00 | 0x4210 =
          // 0x7E10.
          const unsigned v = (31u << 10) * (x == 0) | (31u << 5) * (x == 1) | 31u * (x == 2) | (y ? 0x4210 : 0);
          row[2 * x] = static_cast<unsigned char>(v);
          row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
          break;
        }
        case 24:
          // Stored as blue, green, red: the last pixel, index 5, is 50, 100, 150.
          row[3 * x] = static_cast<unsigned char>(10 * index);
          row[3 * x + 1] = static_cast<unsigned char>(20 * index);
          row[3 * x + 2] = static_cast<unsigned char>(30 * index);
          break;
        case 32:
          row[4 * x] = static_cast<unsigned char>(10 * index);
          row[4 * x + 1] = static_cast<unsigned char>(20 * index);
          row[4 * x + 2] = static_cast<unsigned char>(30 * index);
          row[4 * x + 3] = 0xEE;  // unused byte
          break;
      }
    }
  }
}

// Repeats the arithmetic of Fill instead of reading the pixels back, so both have to change
// together. Palette colours come from the picture's own table.
COLORREF Expected(const CPxPict& pict, int x, int y) {
  const int index = y * 3 + x;
  auto fromTable = [&](int i) {
    const RGBQUAD& q = pict.GetRgbquad()[i];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  switch (pict.GetBitCount()) {
    case 1:
      return fromTable(index % 2);
    case 4:
      return fromTable((index + 9) & 0x0F);
    case 8:
      return fromTable(index * 40);
    case 16: {
      // 16 * 255 / 31 is 131.6, rounded to 132.
      const BYTE half = y ? 132 : 0;  // 16 of 31 steps
      return RGB(x == 0 ? 255 : half, x == 1 ? 255 : half, x == 2 ? 255 : half);
    }
    default:
      return RGB(static_cast<BYTE>(30 * index), static_cast<BYTE>(20 * index), static_cast<BYTE>(10 * index));
  }
}

TEST(Draw, EveryLayoutGoesThroughItsPaletteOrMasks) {
  // Spells out the byte order that Fill writes, red in byte 2 down to blue in byte 0, so both
  // 32-bit cases expect the same colours.
  const DWORD bgr888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    int bits;
    EPictType type;
    const DWORD* masks;
  };
  const Case cases[] = {{1, PictTypeIndex, nullptr},  {4, PictTypeIndex, nullptr}, {8, PictTypeIndex, nullptr},
                        {8, PictTypeGray, nullptr},   {16, PictTypeRgb, nullptr},  {24, PictTypeRgb, nullptr},
                        {32, PictTypeRgb, nullptr},   {32, PictTypeRgb, bgr888}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    CPxPict pict;
    Fill(pict, c.bits, c.type, c.masks);
    // One pixel larger than the picture on every side, so that drawing at (1, 1) leaves a frame to
    // check.
    CDC dc(5, 4);
    // A width and height of -1 stand for the whole picture.
    pict.Draw(&dc, 1, 1, -1, -1, 0, 0);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dc.GetPixel(1 + x, 1 + y), Expected(pict, x, y)) << x << "," << y;
    }
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 3), kWhite);
  }
}

TEST(Draw, PartsAndClippingStayInsideBothRectangles) {
  CPxPict pict;
  Fill(pict, 24, PictTypeRgb);
  CDC dc(3, 3);
  pict.Draw(&dc, 0, 0, 2, 1, 1, 1);  // source (1, 1) .. (2, 1)
  EXPECT_EQ(dc.GetPixel(0, 0), Expected(pict, 1, 1));
  EXPECT_EQ(dc.GetPixel(1, 0), Expected(pict, 2, 1));
  // One row was asked for, so the second stays untouched.
  EXPECT_EQ(dc.GetPixel(0, 1), kWhite);
  CDC edge(3, 3);
  pict.Draw(&edge, 2, 2, -1, -1, 0, 0);  // mostly off the surface
  // Only the picture's top left pixel lands on the surface; the rest has to be clipped.
  EXPECT_EQ(edge.GetPixel(2, 2), Expected(pict, 0, 0));
  CDC whole(3, 2);
  pict.Draw(&whole);
  EXPECT_EQ(whole.GetPixel(2, 1), Expected(pict, 2, 1));
  CPxPict empty;
  // Never created, so it has no rows; the test is that the call returns.
  empty.Draw(&whole, 0, 0, -1, -1, 0, 0);  // nothing happens
}

TEST(Draw, StretchDrawsTheWholePictureScaled) {
  CPxPict pict;
  Fill(pict, 8, PictTypeGray);
  CDC dc(6, 4);
  pict.StrechDraw(&dc, 0, 0, 6, 4, 0, 0);
  for (int y = 0; y < 4; ++y) {
    // At double size each source pixel covers a 2 x 2 block, hence the halved coordinates.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dc.GetPixel(x, y), Expected(pict, x / 2, y / 2)) << x << "," << y;
  }
  CDC shrink(1, 1);
  pict.StrechDraw(&shrink, 0, 0, 1, 1, 0, 0);
  // The centre of 3 x 2 is (1.5, 1.0), which lies in pixel (1, 1).
  EXPECT_EQ(shrink.GetPixel(0, 0), Expected(pict, 1, 1));  // the pixel under the centre
  CDC mirror(3, 2);
  // A negative width mirrors: from column 2 the picture runs left to column 0, where its last
  // column ends up.
  pict.StrechDraw(&mirror, 2, 0, -3, 2, 0, 0);
  EXPECT_EQ(mirror.GetPixel(0, 0), Expected(pict, 2, 0));
  CDC same(3, 2);
  // Here -1 means the picture's own size and not a mirrored width of one.
  pict.StrechDraw(&same, 0, 0, -1, -1, 0, 0);
  EXPECT_EQ(same.GetPixel(2, 1), Expected(pict, 2, 1));
}

TEST(Draw, BottomUpBitmapsCountSourceRowsFromTheBottom) {
  // Two rows of one 24-bit pixel, stored bottom row first.
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 1;
  // A positive height marks the rows as stored from the bottom up.
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Each row has 3 bytes of colour in blue, green, red order and one byte of padding to a multiple
  // of four.
  const unsigned char bits[8] = {0, 0, 255, 0, /* bottom: red */ 255, 0, 0, 0 /* top: blue */};
  CDC dc(1, 2);
  // The result is the number of rows handled, 2 here and 0 when nothing can be drawn.
  EXPECT_EQ(SetDIBitsToDevice(&dc, 0, 0, 1, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(255, 0, 0));
  // Nothing else changes from the call that worked, so the 0 below is due to the compression
  // alone.
  info.bmiHeader.biCompression = BI_RLE8;  // not drawable
  EXPECT_EQ(SetDIBitsToDevice(&dc, 0, 0, 1, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS), 0);
}
}  // namespace
