// Cutting rectangles out of pictures: normalising and clipping the
// rectangle, the refusals shown in boxes, and the pixels and palette of
// the cut-out.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kBadRect = "切り出し範囲が画像に適していません。";
const char* const kBadType = "この種類の画像の切り出しは対応していません。";

// Opens the clipping to the tests.
class CCropProbe : public CPxPictEffectFormat {
 public:
  using CPxPictEffectFormat::GetCrossRect;
};

// The 24-bit pixel at (x, y) holds blue x, green y, red x ^ y; the 8-bit
// pixel holds x + 16 * y.
BYTE Sample8(int x, int y) { return static_cast<BYTE>(x + 16 * y); }

void Fill(CPxPict& pict) {
  const CSize size = pict.GetSize();
  for (int y = 0; y < size.cy; ++y) {
    BYTE* row = pict.GetLineArray()[y];
    for (int x = 0; x < size.cx; ++x) {
      if (pict.GetBitCount() == 8) {
        row[x] = Sample8(x, y);
      } else {
        row[3 * x] = static_cast<BYTE>(x), row[3 * x + 1] = static_cast<BYTE>(y), row[3 * x + 2] = static_cast<BYTE>(x ^ y);
      }
    }
  }
}

// Every pixel of the cut-out equals the source pixel at the offset, and
// the row padding stays clear.
void ExpectCutFrom(const CPxPict& cut, const CPxPict& src, CPoint origin) {
  const int bytes = src.GetBitCount() / 8;
  CPxPict& writable = const_cast<CPxPict&>(cut);
  for (int y = 0; y < cut.GetSize().cy; ++y) {
    const BYTE* row = cut.GetLineArray()[y];
    const BYTE* from = src.GetLineArray()[origin.y + y] + origin.x * bytes;
    for (int i = 0; i < cut.GetSize().cx * bytes; ++i) ASSERT_EQ(row[i], from[i]) << "row " << y << " byte " << i;
    for (DWORD i = static_cast<DWORD>(cut.GetSize().cx * bytes); i < writable.GetLineSize(); ++i) {
      ASSERT_EQ(row[i], 0) << "padding of row " << y;
    }
  }
}

class Crop : public testing::Test {
 protected:
  CHeadlessHost m_host;
  CPxPictEffectFormat m_format;

  void ExpectOneBox(const char* text) {
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, CString(text));
    EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_OK);
    m_host.ClearBoxes();
  }
};

TEST_F(Crop, TheCallersRectangleIsNormalised) {
  CPxPict src;
  src.Create(20, 20, 24, PictTypeRgb);
  Fill(src);
  CRect rect(10, 12, 5, 4);
  std::unique_ptr<CPxPict> cut(m_format.CopyRect(&src, rect));
  EXPECT_EQ(rect, CRect(5, 4, 10, 12));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetSize(), CSize(5, 8));
  ExpectCutFrom(*cut, src, CPoint(5, 4));
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(Crop, RectanglesAreClippedToThePicture) {
  const struct {
    CRect rect;
    CSize size;
    CPoint origin;
  } cases[] = {
      {{50, 50, 500, 500}, {50, 30}, {50, 50}},  // beyond right and bottom
      {{-7, -3, 4, 2}, {4, 2}, {0, 0}},          // negative left and top
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {100, 80}, {0, 0}},
      {{99, 79, 100, 80}, {1, 1}, {99, 79}},  // the last pixel
  };
  CPxPict src;
  src.Create(100, 80, 24, PictTypeRgb);
  Fill(src);
  for (const auto& c : cases) {
    CRect rect = c.rect;
    std::unique_ptr<CPxPict> cut(m_format.CopyRect(&src, rect));
    ASSERT_NE(cut, nullptr) << c.rect.left << "," << c.rect.top;
    EXPECT_EQ(cut->GetSize(), c.size);
    EXPECT_EQ(cut->GetBitCount(), 24);
    EXPECT_EQ(cut->GetPictType(), PictTypeRgb);
    ExpectCutFrom(*cut, src, c.origin);
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(Crop, OddWidthsKeepEveryPixelAndClearPadding) {
  // Widths whose rows need padding, at 8 and at 24 bits.
  for (int bitCount : {8, 24}) {
    CPxPict src;
    src.Create(13, 9, bitCount, bitCount == 8 ? PictTypeIndex : PictTypeRgb);
    Fill(src);
    for (int width : {1, 3, 5, 7}) {
      CRect rect(2, 1, 2 + width, 8);
      std::unique_ptr<CPxPict> cut(m_format.CopyRect(&src, rect));
      ASSERT_NE(cut, nullptr);
      EXPECT_EQ(cut->GetSize(), CSize(width, 7));
      ExpectCutFrom(*cut, src, CPoint(2, 1));
    }
  }
}

TEST_F(Crop, EightBitSourcesGiveAPalettePictureWithTheirPalette) {
  for (EPictType type : {PictTypeIndex, PictTypeGray}) {
    CPxPict src;
    src.Create(16, 16, 8, type);
    Fill(src);
    src.GetRgbquad()[5] = RGBQUAD{1, 2, 3, 0};  // the 3-3-2 cube or the ramp, with one changed entry
    CRect rect(3, 3, 9, 11);
    std::unique_ptr<CPxPict> cut(m_format.CopyRect(&src, rect));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetPictType(), PictTypeIndex);
    EXPECT_EQ(cut->GetBitCount(), 8);
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& a = cut->GetRgbquad()[i];
      const RGBQUAD& b = src.GetRgbquad()[i];
      ASSERT_TRUE(a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed) << "entry " << i;
    }
    ExpectCutFrom(*cut, src, CPoint(3, 3));
  }
}

TEST_F(Crop, RefusalsAreShownAndGiveNoPicture) {
  // The rectangle is judged before the pixel type.
  const struct {
    int bitCount;
    CRect rect;
    const char* box;
  } cases[] = {
      {24, {100, 0, 120, 10}, kBadRect},  // left on the width
      {24, {0, 80, 10, 90}, kBadRect},    // top on the height
      {24, {5, 5, 5, 9}, kBadRect},       // no width
      {8, {-10, -10, 0, -1}, kBadRect},   // wholly above and left
      {4, {200, 0, 300, 10}, kBadRect},
      {4, {0, 0, 10, 10}, kBadType},
      {1, {0, 0, 10, 10}, kBadType},
      {16, {0, 0, 10, 10}, kBadType},
      {32, {0, 0, 10, 10}, kBadType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitCount);
    CPxPict src;
    src.Create(100, 80, c.bitCount, PictTypeNone);
    CRect rect = c.rect;
    EXPECT_EQ(m_format.CopyRect(&src, rect), nullptr);
    ExpectOneBox(c.box);
  }
}

TEST_F(Crop, AnEmptyPictureIsThrown) {
  CPxPict empty;
  for (CPxPict* src : {&empty, static_cast<CPxPict*>(nullptr)}) {
    CRect rect(0, 0, 1, 1);
    try {
      m_format.CopyRect(src, rect);
      ADD_FAILURE() << "nothing thrown";
    } catch (const CString& text) {
      EXPECT_EQ(text, CString("Effect:画像は空です。"));
    }
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST(CropClip, GetCrossRect) {
  CCropProbe probe;
  CSize size(100, 80);
  const struct {
    CRect rect, cross;
  } cases[] = {
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      {{-5, -6, 30, 40}, {0, 0, 30, 40}},
      {{90, 70, 120, 90}, {90, 70, 100, 80}},
      {{30, 40, 10, 20}, {0, 0, 0, 0}},  // reversed: empty, not normalised here
      {{10, 10, 10, 20}, {0, 0, 0, 0}},
      {{101, 0, 120, 10}, {0, 0, 0, 0}},
      {{100, 0, 120, 10}, {0, 0, 0, 0}},
      {{0, 81, 10, 90}, {0, 0, 0, 0}},
      {{-20, -20, -10, -10}, {0, 0, 0, 0}},
      {{INT_MIN, 5, INT_MAX, 6}, {0, 5, 100, 6}},
  };
  for (const auto& c : cases) {
    CRect rect = c.rect;
    EXPECT_EQ(probe.GetCrossRect(size, rect), c.cross)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    EXPECT_EQ(rect, c.rect);
  }
}

}  // namespace
