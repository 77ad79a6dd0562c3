/*
 * Checks that ApplyOrientation turns a stored picture upright, by comparing it with a slow model
 * built from plain grids. A picture is read into a grid of raw pixel values, the expected grid
 * comes from mirrors and a transposition of that grid, and the picture is read again after the
 * call. The model shares no code with the function under test, so a mistake in one is not repeated
 * in the other. A second test pins the corner in which the first pixel lands, which guards the
 * model itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pixora/core/PxPict.h"
#include "pixora/pixels/PxOrientation.h"
#include "tests/support/PictTestSupport.h"

namespace {

using Grid = std::vector<std::vector<DWORD>>;  // [y][x]

// The stored bits of every pixel, read without the code under test.
DWORD RawPixel(const CPxPict& pict, int x, int y) {
  // Needs x and y inside the picture; nothing here checks them.
  const unsigned char* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    // The leftmost pixel is the top bit, so x = 9 is bit 6 of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default: {
      const int bytes = pict.GetBitCount() / 8;
      DWORD value = 0;
      // Bytes are joined lowest first: 1, 2, 3 become 0x030201. An 8-bit index takes this path
      // too, with a single byte.
      for (int i = 0; i < bytes; ++i) value |= static_cast<DWORD>(row[x * bytes + i]) << (8 * i);
      return value;
    }
  }
}

Grid GridOf(const CPxPict& pict) {
  Grid grid(static_cast<size_t>(pict.GetSize().cy));
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    for (int x = 0; x < pict.GetSize().cx; ++x) grid[static_cast<size_t>(y)].push_back(RawPixel(pict, x, y));
  }
  return grid;
}

Grid MirrorLeftRight(const Grid& g) {
  Grid out = g;
  for (auto& row : out) std::reverse(row.begin(), row.end());
  return out;
}
// Reverse iterators copy the rows from last to first; the order inside a row stays.
Grid MirrorTopBottom(const Grid& g) { return Grid(g.rbegin(), g.rend()); }
Grid Transpose(const Grid& g) {
  // The result has one row for each column of g. The test for emptiness comes first because g[0]
  // does not exist in an empty grid.
  Grid out(g.empty() ? 0 : g[0].size(), std::vector<DWORD>(g.size()));
  for (size_t y = 0; y < g.size(); ++y) {
    for (size_t x = 0; x < g[y].size(); ++x) out[x][y] = g[y][x];
  }
  return out;
}

// Each orientation as the mirrors that undo it, in order: a transposing
// value first mirrors along the main diagonal.
Grid Upright(const Grid& stored, int orientation) {
  switch (orientation) {
    case 2: return MirrorLeftRight(stored);
    case 3: return MirrorTopBottom(MirrorLeftRight(stored));
    case 4: return MirrorTopBottom(stored);
    case 5: return Transpose(stored);
    // Along the main diagonal pixel (x, y) moves to (y, x), so width and height change places.
    case 6: return MirrorLeftRight(Transpose(stored));
    // Pixel (x, y) of a picture h rows high ends in column h - 1 - y of row x: a quarter turn
    // clockwise.
    case 7: return MirrorTopBottom(MirrorLeftRight(Transpose(stored)));
    // The two mirrors after the transposition make this a mirror along the other diagonal.
    case 8: return MirrorTopBottom(Transpose(stored));
    // Covers 1, which is upright already.
    default: return stored;
  }
}

// Columns and rows weigh differently: (1, 0) gives 0x35A7B3 and (0, 1) gives 0x1C9F21, so a
// picture with its axes swapped shows at the deeper layouts.
DWORD Pattern(int x, int y) { return static_cast<DWORD>((x * 0x35A7B3 + y * 0x1C9F21) ^ (x * y * 0x0B0D)); }

}  // namespace

TEST(Orientation, EveryLayoutAndValueMatchesTheMirrorsThatUndoIt) {
  RGBQUAD palette[256] = {};
  // No two entries are alike, so a reordered palette would be noticed.
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  struct Layout {
    int bits;
    EPictType type;
    int width;
    int height;
  };
  // Widths that end inside a byte of packed pixels and rows of odd sizes.
  const Layout layouts[] = {{1, PictTypeIndex, 11, 5},  {4, PictTypeIndex, 5, 3}, {8, PictTypeGray, 7, 4},
                            {16, PictTypeRgb, 5, 2},    {24, PictTypeRgb, 3, 5},  {32, PictTypeRgb, 4, 3},
                            {24, PictTypeRgb, 1, 1},    {8, PictTypeIndex, 9, 1}};
  for (const Layout& layout : layouts) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << layout.bits << " bits " << layout.width << "x" << layout.height
                                      << ", orientation " << orientation);
      auto pict = MakePict(layout.width, layout.height, layout.bits, layout.type, Pattern,
                           layout.bits <= 8 ? palette : nullptr);
      // Taken from the picture and not from Pattern, because the stored value is cut to the bits
      // of the layout.
      const Grid stored = GridOf(*pict);
      const Bytes colours = layout.bits <= 8 ? PaletteOf(*pict, 1 << layout.bits) : Bytes();

      ApplyOrientation(pict.get(), orientation);

      EXPECT_EQ(GridOf(*pict), Upright(stored, orientation));
      EXPECT_EQ(pict->GetBitCount(), layout.bits);
      EXPECT_EQ(pict->GetPictType(), layout.type);
      if (layout.bits <= 8) {
        EXPECT_EQ(PaletteOf(*pict, 1 << layout.bits), colours);
      }
      // These two depths carry channel masks, which must still be there after the pixels were
      // rearranged.
      if (layout.bits == 16 || layout.bits == 32) {
        ASSERT_NE(pict->GetBitMask(), nullptr);
        EXPECT_EQ(pict->GetBitMask()->Red.Mask, layout.bits == 16 ? StdRGB555Mask[0] : StdRGB888Mask[0]);
      }
    }
  }
}

// The stored picture's first pixel is where its row 0 and column 0 are
// meant to be seen: 1 top left, 2 top right, 3 bottom right, 4 bottom left,
// 5 top left, 6 top right, 7 bottom right, 8 bottom left.
TEST(Orientation, StoredFirstPixelEndsInTheCornerTheTagNames) {
  enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
  const Corner corners[] = {TopLeft, TopRight, BottomRight, BottomLeft, TopLeft, TopRight, BottomRight, BottomLeft};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    // One white pixel on black, in a picture that is not square, so that swapped sides show in the
    // size as well.
    auto pict = MakePict(4, 2, 24, PictTypeRgb, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFFFFu : 0u; });
    ApplyOrientation(pict.get(), orientation);
    const CSize size = pict->GetSize();
    EXPECT_EQ(size.cx, orientation >= 5 ? 2 : 4);
    EXPECT_EQ(size.cy, orientation >= 5 ? 4 : 2);
    // Orientation 6 names the top right corner; its result is 2 wide and 4 high, so the pixel is
    // looked for at x = 1, y = 0.
    const int x = corners[orientation - 1] == TopRight || corners[orientation - 1] == BottomRight ? size.cx - 1 : 0;
    const int y = corners[orientation - 1] == BottomLeft || corners[orientation - 1] == BottomRight ? size.cy - 1 : 0;
    EXPECT_EQ(RawPixel(*pict, x, y), 0xFFFFFFu);
  }
}

TEST(Orientation, ValuesOutsideTheTagLeaveThePictureAlone) {
  // The nearest values on both sides of 1 to 8, a negative one, and the largest that 16 bits hold.
  for (const int value : {0, 9, -1, 65535}) {
    auto pict = MakePict(3, 2, 24, PictTypeRgb, Pattern);
    const Grid before = GridOf(*pict);
    ApplyOrientation(pict.get(), value);
    EXPECT_EQ(GridOf(*pict), before) << value;
  }
  ApplyOrientation(nullptr, 6);  // no picture: nothing to do
}
