#include <cstring>

#include "tests/pixora/coders/BmpFixture.h"
#include "tests/support/TestSupport.h"

namespace {
using Rows = std::vector<std::vector<int>>;

// An 8-bit fixture with a full 256-entry colour table (entry i = (i, i, i))
// and the given pixel rows in file order.
BmpFixture Index8(LONG width, LONG height, std::vector<BYTE> pixels) {
  BmpFixture f;
  f.width = width;
  f.height = height;
  f.bitCount = 8;
  for (int i = 0; i < 256; ++i) f.table.insert(f.table.end(), {BYTE(i), BYTE(i), BYTE(i), 0});
  f.pixels = std::move(pixels);
  return f;
}

BmpFixture RunLength(bool fourBit, LONG width, LONG height, std::vector<BYTE> data) {
  BmpFixture f;
  f.width = width;
  f.height = height;
  f.bitCount = fourBit ? 4 : 8;
  f.compression = fourBit ? 2 : 1;
  f.table.assign((size_t{4} << f.bitCount), 0);
  f.imageSize = static_cast<DWORD>(data.size());
  f.pixels = std::move(data);
  return f;
}
}  // namespace

TEST(BmpRead, InfoBlockBetween12And1064Bytes) {
  CPxPict pict;
  BmpFixture full = Index8(1, 1, {9, 0, 0, 0});  // block = 40 + 1024 = 1064
  EXPECT_EQ(ReadBmpBytes(full.Bytes(), pict), "");
  EXPECT_EQ(IndexAt(pict, 0, 0), 9);

  BmpFixture over = full;
  over.offsetDelta = 1;  // 1065
  EXPECT_EQ(ReadBmpBytes(over.Bytes(), pict), "BMP:ファイル情報が異常です。");

  BmpFixture under;
  under.offsetDelta = -29;  // 11
  under.pixels.assign(64, 0);
  EXPECT_EQ(ReadBmpBytes(under.Bytes(), pict), "BMP:ファイル情報が異常です。");

  // Bit-field masks may come on top of a full colour table, and no more.
  BmpFixture masked;
  masked.bitCount = 16;
  masked.compression = 3;
  for (DWORD mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendLe32(masked.table, mask);
  masked.table.resize(12 + 1024);  // block = 1076
  masked.pixels = {0xFF, 0xFF, 0, 0};
  EXPECT_EQ(ReadBmpBytes(masked.Bytes(), pict), "");
  EXPECT_EQ(pict.GetBitMask()->Green.Mask, 0x07E0u);
  masked.offsetDelta = 1;
  EXPECT_EQ(ReadBmpBytes(masked.Bytes(), pict), "BMP:ファイル情報が異常です。");

  // A 12-byte block cannot hold the 40-byte header it announces.
  BmpFixture clipped;
  clipped.offsetDelta = -28;
  clipped.pixels.assign(64, 0);
  EXPECT_EQ(ReadBmpBytes(clipped.Bytes(), pict), "BMP:画像情報を読み込めませんでした。");

  // An offset below 14 wraps to a huge block size.
  BmpFixture wrapped;
  wrapped.offsetDelta = -60;
  EXPECT_EQ(ReadBmpBytes(wrapped.Bytes(), pict), "BMP:ファイル情報が異常です。");
}

TEST(BmpRead, RefusedHeaders) {
  struct Case {
    const char* name;
    void (*change)(BmpFixture&);
    const char* text;
  } cases[] = {
      {"V4 header", [](BmpFixture& f) { f.headerSize = 108; }, "BMP:知らないBMPフォーマットです。"},
      {"V5 header", [](BmpFixture& f) { f.headerSize = 124; }, "BMP:知らないBMPフォーマットです。"},
      {"64-byte header", [](BmpFixture& f) { f.headerSize = 64; }, "BMP:知らないBMPフォーマットです。"},
      {"two planes", [](BmpFixture& f) { f.planes = 2; }, "BMP:プレーン数が１以外です。対応していません。"},
      {"2 bits", [](BmpFixture& f) { f.bitCount = 2; }, "BMP:知らないビットカウントです。"},
      {"0 bits", [](BmpFixture& f) { f.bitCount = 0; }, "BMP:知らないビットカウントです。"},
      {"64 bits", [](BmpFixture& f) { f.bitCount = 64; }, "BMP:知らないビットカウントです。"},
      {"compression 4", [](BmpFixture& f) { f.compression = 4; }, "BMP:対応していない圧縮タイプです。"},
      {"RLE8 at 24 bits", [](BmpFixture& f) { f.compression = 1; }, "BMP:対応していない圧縮タイプです。"},
      {"RLE4 at 8 bits",
       [](BmpFixture& f) {
         f.bitCount = 8;
         f.compression = 2;
       },
       "BMP:対応していない圧縮タイプです。"},
      {"bit fields at 24 bits", [](BmpFixture& f) { f.compression = 3; }, "BMP:対応していない圧縮タイプです。"},
      {"bit fields without masks",
       [](BmpFixture& f) {
         f.bitCount = 16;
         f.compression = 3;
       },
       "BMP:画像情報を読み込めませんでした。"},
      {"zero width", [](BmpFixture& f) { f.width = 0; }, "BMP:ファイル情報が異常です。"},
      {"negative width", [](BmpFixture& f) { f.width = -5; }, "BMP:ファイル情報が異常です。"},
      {"zero height", [](BmpFixture& f) { f.height = 0; }, "BMP:ファイル情報が異常です。"},
      {"lowest height", [](BmpFixture& f) { f.height = INT32_MIN; }, "BMP:ファイル情報が異常です。"},
      {"wrong signature", [](BmpFixture& f) { f.type = 0x4142; }, "BMP:シグネクチャが異なります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture f;
    f.pixels.assign(4, 0);
    c.change(f);
    CPxPict pict;
    EXPECT_EQ(ReadBmpBytes(f.Bytes(), pict), c.text);
  }
}

TEST(BmpRead, TruncatedFiles) {
  CPxPict pict;
  BmpFixture f;
  f.width = 2;
  f.height = 2;
  f.pixels.assign(8 + 7, 0);  // a row of 8 bytes and 7 of the next
  const std::vector<BYTE> bytes = f.Bytes();
  EXPECT_EQ(ReadBmpBytes(bytes, pict), "BMP:画像のビット配列を読み込めませんでした。");
  EXPECT_EQ(ReadBmpBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 10), pict),
            "BMP:シグネクチャを読み込めませんでした。");
  EXPECT_EQ(ReadBmpBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 30), pict),
            "BMP:画像情報を読み込めませんでした。");
  EXPECT_EQ(ReadBmpBytes({}, pict), "BMP:シグネクチャを読み込めませんでした。");

  BmpFixture rle = RunLength(false, 4, 1, {4, 1, 0, 1});
  rle.imageSize = 5;
  EXPECT_EQ(ReadBmpBytes(rle.Bytes(), pict), "BMP:ファイルからBit配列を読み込めませんでした。");
}

TEST(BmpRead, HugeClaimsFailWithoutHoldingTheirMemory) {
  CPxPict pict;
  BmpFixture big;
  big.width = 3000000;
  big.height = 2000000;
  big.pixels.assign(64, 0);
  EXPECT_EQ(ReadBmpBytes(big.Bytes(), pict), "BMP:画像のビット配列を読み込めませんでした。");

  BmpFixture rleSize = RunLength(false, 4, 4, {0, 1});
  rleSize.imageSize = 0xFFFFFFF0u;
  EXPECT_EQ(ReadBmpBytes(rleSize.Bytes(), pict), "BMP:ファイルからBit配列を読み込めませんでした。");

  // Run lengths may claim a big picture from little data; the picture
  // buffer's own limit refuses it.
  BmpFixture rleBig = RunLength(false, 40000, 40000, {0, 1});
  EXPECT_EQ(ReadBmpBytes(rleBig.Bytes(), pict), "画像のメモリを確保できませんでした。");
}

TEST(BmpRead, PositiveHeightStoresTheBottomRowFirst) {
  BmpFixture f;
  f.width = 1;
  f.height = 2;
  f.pixels = {1, 2, 3, 0, 4, 5, 6, 0};  // first row blue 1 green 2 red 3, padded to 4 bytes
  CPxPict bottomUp;
  ASSERT_EQ(ReadBmpBytes(f.Bytes(), bottomUp), "");
  EXPECT_EQ(bottomUp.GetPictType(), PictTypeRgb);
  EXPECT_EQ(bottomUp.GetLineArray()[1][0], 1);
  EXPECT_EQ(bottomUp.GetLineArray()[0][2], 6);

  f.height = -2;
  CPxPict topDown;
  ASSERT_EQ(ReadBmpBytes(f.Bytes(), topDown), "");
  EXPECT_EQ(topDown.GetSize(), CSize(1, 2));
  EXPECT_EQ(topDown.GetLineArray()[0][0], 1);
  EXPECT_EQ(topDown.GetLineArray()[1][2], 6);
}

TEST(BmpRead, BitFieldsBecomeTheMaskRecord) {
  BmpFixture f;
  f.bitCount = 16;
  f.compression = 3;
  f.width = 2;
  for (DWORD mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendLe32(f.table, mask);
  f.pixels = {0x1F, 0xF8, 0xE0, 0x07};
  CPxPict pict;
  ASSERT_EQ(ReadBmpBytes(f.Bytes(), pict), "");
  EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
  EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biCompression, BI_BITFIELDS);
  ASSERT_NE(pict.GetBitMask(), nullptr);
  EXPECT_EQ(pict.GetBitMask()->Red.Mask, 0xF800u);
  EXPECT_EQ(pict.GetBitMask()->Green.Bits, 6u);
  EXPECT_EQ(pict.GetBitMask()->Blue.Shift, 0u);
  EXPECT_EQ(pict.GetLineArray()[0][1], 0xF8);

  BmpFixture plain;
  plain.bitCount = 32;
  plain.pixels = {1, 2, 3, 4};
  ASSERT_EQ(ReadBmpBytes(plain.Bytes(), pict), "");
  EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biCompression, BI_RGB);
  EXPECT_EQ(pict.GetBitMask()->Red.Mask, 0xFF0000u);
}

TEST(BmpRead, ColourTableBecomesThePalette) {
  BmpFixture f;
  f.bitCount = 1;
  f.width = 10;
  f.table = {10, 20, 30, 99, 40, 50, 60, 99};  // two entries, reserved bytes set
  f.pixels = {0xA0, 0x40, 0, 0};                // pixels 0, 2 and 9 set
  CPxPict pict;
  ASSERT_EQ(ReadBmpBytes(f.Bytes(), pict), "");
  EXPECT_EQ(pict.GetPictType(), PictTypeIndex);
  EXPECT_EQ(pict.GetRgbquad()[1].rgbRed, 60);
  EXPECT_EQ(pict.GetRgbquad()[1].rgbReserved, 0);
  EXPECT_EQ(IndexRows(pict), Rows({{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}}));

  // A table shorter than 2^bits: the missing entries are black.
  BmpFixture shortTable;
  shortTable.bitCount = 8;
  shortTable.table = {1, 2, 3, 0, 4, 5, 6, 0};
  shortTable.pixels = {1, 0, 0, 0};
  ASSERT_EQ(ReadBmpBytes(shortTable.Bytes(), pict), "");
  EXPECT_EQ(pict.GetTableColors(), 256);
  EXPECT_EQ(pict.GetRgbquad()[1].rgbBlue, 4);
  EXPECT_EQ(pict.GetRgbquad()[2].rgbBlue, 0);
  EXPECT_EQ(pict.GetRgbquad()[255].rgbRed, 0);
}

TEST(BmpRead, Os2Bitmaps) {
  // 1 bit, 3x2: entries black and (blue 1, green 2, red 3); rows bottom first.
  const std::vector<BYTE> mono = Os2Bytes(3, 2, 1, {0, 0, 0, 1, 2, 3}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  CPxPict pict;
  ASSERT_EQ(ReadBmpBytes(mono, pict), "");
  EXPECT_EQ(pict.GetSize(), CSize(3, 2));
  EXPECT_EQ(pict.GetRgbquad()[1].rgbRed, 3);
  EXPECT_EQ(IndexRows(pict), Rows({{0, 1, 0}, {1, 0, 1}}));

  ASSERT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 24, {}, {7, 8, 9, 0}), pict), "");
  EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
  EXPECT_EQ(pict.GetLineArray()[0][2], 9);

  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 16, {}, {0, 0, 0, 0}), pict), "BMP:知らないビットカウントです。");
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 24, {}, {0, 0, 0, 0}, 3), pict),
            "BMP:プレーン数が１以外です。対応していません。");
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(0, 1, 24, {}, {0, 0, 0, 0}), pict), "BMP:ファイル情報が異常です。");
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 2, 24, {}, {0, 0, 0, 0}), pict), "BMP:画像のビット配列を読み込めませんでした。");
}

TEST(BmpRead, RunLengthDecoding) {
  struct Case {
    const char* name;
    bool fourBit;
    LONG width;
    LONG height;
    std::vector<BYTE> data;
    Rows expected;  // top to bottom
  } cases[] = {
      {"encoded run", false, 5, 1, {5, 7, 0, 1}, {{7, 7, 7, 7, 7}}},
      {"absolute run padded to 16 bits", false, 4, 1, {0, 3, 1, 2, 3, 0, 1, 5, 0, 1}, {{1, 2, 3, 5}}},
      {"end of row goes to the row above", false, 2, 2, {1, 4, 0, 0, 2, 6, 0, 1}, {{6, 6}, {4, 0}}},
      {"delta moves right and up", false, 4, 2, {1, 1, 0, 2, 2, 1, 1, 9, 0, 1}, {{0, 0, 0, 9}, {1, 0, 0, 0}}},
      {"run past the row is cut", false, 3, 2, {5, 4, 0, 0, 1, 6, 0, 1}, {{6, 0, 0}, {4, 4, 4}}},
      {"absolute run past the row is cut", false, 2, 2, {0, 3, 1, 2, 3, 0, 0, 0, 1, 8, 0, 1}, {{8, 0}, {1, 2}}},
      {"no end of picture", false, 3, 2, {2, 7}, {{0, 0, 0}, {7, 7, 0}}},
      {"codes past the last row", false, 2, 1, {1, 1, 0, 0, 2, 2, 0, 1}, {{1, 0}}},
      {"delta past the picture", false, 2, 2, {1, 3, 0, 2, 255, 255, 2, 2}, {{0, 0}, {3, 0}}},
      {"truncated absolute run", false, 5, 1, {0, 5, 1, 2}, {{1, 2, 0, 0, 0}}},
      {"truncated delta", false, 2, 1, {1, 1, 0, 2, 1}, {{1, 0}}},
      {"lone odd byte", false, 2, 1, {1, 1, 0}, {{1, 0}}},
      {"top-down picture", false, 1, -2, {1, 3, 0, 0, 1, 4, 0, 1}, {{3}, {4}}},
      {"RLE4 encoded run alternates nibbles", true, 5, 1, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
      {"RLE4 absolute run of 3 takes 2 bytes", true, 4, 1, {0, 3, 0x12, 0x30, 1, 0xF0, 0, 1}, {{1, 2, 3, 15}}},
      {"RLE4 absolute run of 5 is padded", true, 6, 1, {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x60, 0, 1},
       {{1, 2, 3, 4, 5, 6}}},
      {"RLE4 odd width", true, 3, 2, {3, 0xAB, 0, 0, 2, 0xC0}, {{12, 0, 0}, {10, 11, 10}}},
      {"RLE4 run past the row", true, 2, 1, {7, 0x34, 0, 1}, {{3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPxPict pict;
    ASSERT_EQ(ReadBmpBytes(RunLength(c.fourBit, c.width, c.height, c.data).Bytes(), pict), "");
    EXPECT_EQ(IndexRows(pict), c.expected);
  }
}

TEST(BmpReadInfo, HeaderFieldsOnly) {
  int bitCount = 0;
  CSize size;
  BmpFixture f = Index8(7, -5, {});
  EXPECT_EQ(ReadBmpInfoBytes(f.Bytes(), bitCount, size), "");
  EXPECT_EQ(bitCount, 8);
  EXPECT_EQ(size, CSize(7, 5));

  std::vector<BYTE> os2 = Os2Bytes(300, 2, 4, std::vector<BYTE>(48, 0), {});
  EXPECT_EQ(ReadBmpInfoBytes(os2, bitCount, size), "");
  EXPECT_EQ(bitCount, 4);
  EXPECT_EQ(size, CSize(300, 2));

  // 20 bytes in all: too short for the 40 bytes read for any header.
  os2 = Os2Bytes(1, 1, 24, {}, {});
  os2.resize(20);
  EXPECT_EQ(ReadBmpInfoBytes(os2, bitCount, size), "BMP:画像情報を読み込めませんでした。");

  const std::vector<BYTE> bytes = f.Bytes();
  EXPECT_EQ(ReadBmpInfoBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 13), bitCount, size),
            "BMP:ファイルヘッダーを読み込めませんでした。");
  f.type = 0x4142;
  EXPECT_EQ(ReadBmpInfoBytes(f.Bytes(), bitCount, size), "BMP:シグネクチャが異常です。");

  // A header the reader refuses reports no size either.
  BmpFixture v5;
  v5.headerSize = 124;
  bitCount = -1;
  EXPECT_EQ(ReadBmpInfoBytes(v5.Bytes(), bitCount, size), "BMP:知らないBMPフォーマットです。");
  EXPECT_EQ(bitCount, -1);
}
