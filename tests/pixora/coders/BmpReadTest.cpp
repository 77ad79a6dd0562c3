/*
 * Feeds small hand-built bitmaps to the coder and checks either the picture that comes out or the
 * exact refusal text. A refusal case bends a field or two of a fixture, so the text tells which
 * check stopped the read; a decoding case compares indices, colours or raw row bytes. Several
 * tests reuse one picture across reads, so later expectations also show that the earlier contents
 * were replaced. The last two tests cover the header-only call, which reports the fields of some
 * files that a full read refuses.
 */
#include <cstring>
#include <array>

#include "pixora/coders/PxPictCoderBmp.h"
#include "tests/pixora/coders/BmpFixture.h"
#include "tests/support/PictTestSupport.h"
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

// Builds a run-length picture whose imageSize matches its data; tests that need a false claim
// overwrite that field afterwards. The table has 4 << bits bytes, 64 for 4-bit and 1024 for 8-bit
// pictures, and is all black because these tests compare indices, not colours.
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

// The information block is what lies between the 14-byte file header and the pixel offset, so
// offsetDelta alone moves its size across the limits.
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
  // Plenty of bytes follow the header, so a file that ends too early cannot be the cause of the
  // refusal.
  under.pixels.assign(64, 0);
  EXPECT_EQ(ReadBmpBytes(under.Bytes(), pict), "BMP:ファイル情報が異常です。");

  // Bit-field masks may come on top of a full colour table, and no more.
  BmpFixture masked;
  masked.bitCount = 16;
  masked.compression = 3;
  for (DWORD mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendLe32(masked.table, mask);
  // The resize keeps the three masks and adds 1024 zero bytes as the colour table: 40 + 12 + 1024
  // = 1076, twelve more than the limit without masks.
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
  // 14 + 40 - 60 is -6, stored as 4294967290 in the unsigned offset field; taking 14 off still
  // leaves about 4 billion.
  wrapped.offsetDelta = -60;
  EXPECT_EQ(ReadBmpBytes(wrapped.Bytes(), pict), "BMP:ファイル情報が異常です。");
}

// Each case changes a 1x1 24-bit fixture just enough to hit one check. The changes are captureless
// lambdas, which convert to the plain function pointer in Case.
TEST(BmpRead, RefusedHeaders) {
  struct Case {
    const char* name;
    void (*change)(BmpFixture&);
    const char* text;
  } cases[] = {
      {"64-byte header", [](BmpFixture& f) { f.headerSize = 64; }, "BMP:知らないBMPフォーマットです。"},
      {"V5 header with JPEG data",
       [](BmpFixture& f) {
         f.headerSize = 124;
         f.compression = 4;
       },
       "BMP:対応していない圧縮タイプです。"},
      {"V5 header with PNG data",
       [](BmpFixture& f) {
         f.headerSize = 124;
         f.compression = 5;
       },
       "BMP:対応していない圧縮タイプです。"},
      {"alpha bit fields at 24 bits", [](BmpFixture& f) { f.compression = 6; }, "BMP:対応していない圧縮タイプです。"},
      {"compression 7", [](BmpFixture& f) { f.compression = 7; }, "BMP:対応していない圧縮タイプです。"},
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
         // The table stays empty, so no bytes lie between the 40-byte header and the pixels from
         // which the three masks could come.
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
    // One full row: three bytes of the 24-bit pixel padded to four. Without it a header that got
    // past its check could still fail, but for lack of pixels.
    f.pixels.assign(4, 0);
    c.change(f);
    // A new picture for each case keeps one refusal from influencing the next.
    CPxPict pict;
    EXPECT_EQ(ReadBmpBytes(f.Bytes(), pict), c.text);
  }
}

// Overwrites four bytes in place, where AppendLe32 would extend the vector; at + 4 must not exceed
// its size.
void PutLe32At(std::vector<BYTE>& bytes, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

std::vector<BYTE> Le32Bytes(std::initializer_list<DWORD> values) {
  std::vector<BYTE> out;
  for (const DWORD v : values) AppendLe32(out, v);
  return out;
}

// The versions of the header after the 40-byte one begin with its fields;
// masks come from the header itself, a 40-byte header with alpha bit
// fields carries four after it, and the colour table follows the header.
TEST(BmpRead, LaterHeaderVersions) {
  struct Case {
    const char* name;
    DWORD headerSize;
    WORD bitCount;
    DWORD compression;
    std::array<DWORD, 4> masks;  // in the header
    std::vector<BYTE> table;     // after the header
    std::vector<BYTE> pixels;    // one row of two pixels
    std::vector<BYTE> rgb;
  };
  std::vector<BYTE> palette;
  // The three channels differ for the indices used, so a swapped channel shows. Entry 5 is blue 2,
  // green 250, red 5 and comes out as 5, 250, 2; entry 250 comes out as 250, 5, 125.
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {BYTE(i / 2), BYTE(255 - i), BYTE(i), 0});
  // Some header masks are there to be ignored. In the 5-5-5 case the bytes 00 7C form 0x7C00,
  // which is full red, 255; read through the 5-6-5 masks in its header, the red field would be 15
  // of 31 and green would not be zero. In the case with fields in the high bits, 00 03 02 01 forms
  // 0x01020300, so red is 1, green 2 and blue 3.
  const Case cases[] = {
      {"V5, 24 bits: the masks in the header are not used", 124, 24, 0, {1, 2, 3, 4}, {},
       {10, 20, 30, 40, 50, 60, 0, 0}, {30, 20, 10, 60, 50, 40}},
      {"V4, 16 bits without bit fields: 5-5-5", 108, 16, 0, {0xF800, 0x07E0, 0x001F, 0}, {},
       {0x00, 0x7C, 0xE0, 0x03}, {255, 0, 0, 0, 255, 0}},
      {"V5, 32-bit fields in the high bits, alpha dropped", 124, 32, 3,
       {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, {},
       {0x00, 0x03, 0x02, 0x01, 0x80, 0x32, 0x64, 0xC8}, {1, 2, 3, 200, 100, 50}},
      {"56 bytes, 16-bit alpha bit fields 4-4-4-4", 56, 16, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}, {},
       {0x00, 0x0F, 0xF0, 0xF0}, {255, 0, 0, 0, 255, 0}},
      {"52 bytes, 32-bit fields in red, green, blue byte order", 52, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0}, {},
       {1, 2, 3, 0, 7, 8, 9, 0xFF}, {1, 2, 3, 7, 8, 9}},
      {"40 bytes, alpha bit fields: four masks after the header", 40, 32, 6, {},
       Le32Bytes({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {3, 2, 1, 0xFF, 6, 5, 4, 0}, {1, 2, 3, 4, 5, 6}},
      {"V5, 8 bits: a full colour table after the header", 124, 8, 0, {}, palette, {5, 250, 0, 0},
       {5, 250, 2, 250, 5, 125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture f;
    f.headerSize = c.headerSize;
    // The height stays 1, so pixels hold a single row padded to a multiple of four: 8 bytes at 24
    // bits for two pixels, 4 bytes at 8 bits.
    f.width = 2;
    f.bitCount = c.bitCount;
    f.compression = c.compression;
    // These masks reach the file only for header sizes from 52 up. The 40-byte case leaves them
    // zero and carries its masks in the table instead.
    std::copy(c.masks.begin(), c.masks.end(), f.masks);
    f.table = c.table;
    f.pixels = c.pixels;
    CPxPict pict;
    ASSERT_EQ(ReadBmpBytes(f.Bytes(), pict), "");
    EXPECT_EQ(pict.GetBitCount(), c.bitCount);
    EXPECT_EQ(RgbOf(pict), c.rgb);
  }
}

// The largest accepted block is the header, any masks after it and a full 1024-byte colour table.
// For the 124-byte header that is 1148 bytes, so the limit of 1064 for a 40-byte header cannot be
// a fixed one.
TEST(BmpRead, TheLimitOfTheInformationBlockGrowsWithTheHeader) {
  std::vector<BYTE> palette(1024, 0);
  BmpFixture v5;
  v5.headerSize = 124;
  v5.bitCount = 8;
  v5.table = palette;
  v5.pixels.assign(4, 0);
  CPxPict pict;
  EXPECT_EQ(ReadBmpBytes(v5.Bytes(), pict), "");
  v5.offsetDelta = 1;  // one byte beyond the header and a full table
  EXPECT_EQ(ReadBmpBytes(v5.Bytes(), pict), "BMP:ファイル情報が異常です。");

  // Four masks after a 40-byte header: four bytes more than three.
  BmpFixture alpha;
  alpha.bitCount = 32;
  alpha.compression = 6;
  alpha.table = Le32Bytes({0xFF0000, 0xFF00, 0xFF, 0});
  // Four masks take 16 bytes, so this block has 40 + 16 + 1024 = 1080 bytes and the next byte is
  // one too many.
  alpha.table.resize(16 + 1024, 0);
  alpha.pixels.assign(4, 0);
  EXPECT_EQ(ReadBmpBytes(alpha.Bytes(), pict), "");
  alpha.offsetDelta = 1;
  EXPECT_EQ(ReadBmpBytes(alpha.Bytes(), pict), "BMP:ファイル情報が異常です。");

  // The pixel offset cuts into the V5 header: its masks are not all there.
  std::vector<BYTE> cut = v5.Bytes();
  // The pixel offset is stored at byte 10, after the 2-byte type, the 4-byte file size and two
  // reserved words. The new value leaves a 48-byte block: the 40 common bytes and only two of the
  // masks. It also replaces the offset that offsetDelta had raised.
  PutLe32At(cut, 10, 14 + 48);
  EXPECT_EQ(ReadBmpBytes(cut, pict), "BMP:画像情報を読み込めませんでした。");
}

TEST(BmpRead, TruncatedFiles) {
  CPxPict pict;
  BmpFixture f;
  f.width = 2;
  f.height = 2;
  // Two 24-bit pixels take 6 bytes, padded to 8, so two rows need 16 bytes and the file is one
  // short.
  f.pixels.assign(8 + 7, 0);  // a row of 8 bytes and 7 of the next
  const std::vector<BYTE> bytes = f.Bytes();
  EXPECT_EQ(ReadBmpBytes(bytes, pict), "BMP:画像のビット配列を読み込めませんでした。");
  // Ten bytes do include the signature, but not the whole 14-byte file header, and the read
  // reports that with its signature text. The 30-byte file below has the file header and only 16
  // bytes of the next one.
  EXPECT_EQ(ReadBmpBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 10), pict),
            "BMP:シグネクチャを読み込めませんでした。");
  EXPECT_EQ(ReadBmpBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 30), pict),
            "BMP:画像情報を読み込めませんでした。");
  EXPECT_EQ(ReadBmpBytes({}, pict), "BMP:シグネクチャを読み込めませんでした。");

  BmpFixture rle = RunLength(false, 4, 1, {4, 1, 0, 1});
  // The header now promises five bytes of run-length data where the file has four. This is
  // refused, unlike data that is complete by its size but stops in the middle of a code.
  rle.imageSize = 5;
  EXPECT_EQ(ReadBmpBytes(rle.Bytes(), pict), "BMP:ファイルからBit配列を読み込めませんでした。");
}

// Sizes that the file itself cannot back up must end in the ordinary refusal texts, not in a
// failed allocation that escapes. The first picture would need 9,000,000 bytes a row and 2,000,000
// rows, about 18 TB, and has 64 bytes.
TEST(BmpRead, HugeClaimsFailWithoutHoldingTheirMemory) {
  CPxPict pict;
  BmpFixture big;
  big.width = 3000000;
  big.height = 2000000;
  big.pixels.assign(64, 0);
  EXPECT_EQ(ReadBmpBytes(big.Bytes(), pict), "BMP:画像のビット配列を読み込めませんでした。");

  BmpFixture rleSize = RunLength(false, 4, 4, {0, 1});
  // Almost 4 GiB of claimed run-length data against two real bytes.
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

  // Same bytes, negative height: the first stored row is now the top one, and the picture reports
  // the height as positive 2.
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
  // Little-endian words 0xF81F and 0x07E0. The row keeps the file's bytes, which is why byte 1 is
  // expected to be 0xF8 and not a converted colour.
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
  // Read into the picture that still holds the 5-6-5 masks: a file without bit fields must bring
  // back the standard 32-bit masks, with red in 0xFF0000.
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
  // Ten 1-bit pixels use two bytes, padded to four. The table's reserved bytes of 99 must come out
  // as 0.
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
  // The picture held a two-entry palette before this read; now it must count 256 colours, with
  // zeros from entry 2 on.
  ASSERT_EQ(ReadBmpBytes(shortTable.Bytes(), pict), "");
  EXPECT_EQ(pict.GetTableColors(), 256);
  EXPECT_EQ(pict.GetRgbquad()[1].rgbBlue, 4);
  EXPECT_EQ(pict.GetRgbquad()[2].rgbBlue, 0);
  EXPECT_EQ(pict.GetRgbquad()[255].rgbRed, 0);
}

TEST(BmpRead, Os2Bitmaps) {
  // 1 bit, 3x2: entries black and (blue 1, green 2, red 3); rows bottom first.
  const std::vector<BYTE> mono = Os2Bytes(3, 2, 1, {0, 0, 0, 1, 2, 3}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  // One picture serves all the reads below. In the mono file 0xA0 gives 1, 0, 1 for the bottom row
  // and 0x40 gives 0, 1, 0 for the top one, each row padded to four bytes.
  CPxPict pict;
  ASSERT_EQ(ReadBmpBytes(mono, pict), "");
  EXPECT_EQ(pict.GetSize(), CSize(3, 2));
  EXPECT_EQ(pict.GetRgbquad()[1].rgbRed, 3);
  EXPECT_EQ(IndexRows(pict), Rows({{0, 1, 0}, {1, 0, 1}}));

  ASSERT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 24, {}, {7, 8, 9, 0}), pict), "");
  EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
  EXPECT_EQ(pict.GetLineArray()[0][2], 9);

  // 16 bits are refused under the 12-byte header, though the 40-byte header allows them.
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 16, {}, {0, 0, 0, 0}), pict), "BMP:知らないビットカウントです。");
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 1, 24, {}, {0, 0, 0, 0}, 3), pict),
            "BMP:プレーン数が１以外です。対応していません。");
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(0, 1, 24, {}, {0, 0, 0, 0}), pict), "BMP:ファイル情報が異常です。");
  // Two rows of four bytes are needed and only one is given.
  EXPECT_EQ(ReadBmpBytes(Os2Bytes(1, 2, 24, {}, {0, 0, 0, 0}), pict), "BMP:画像のビット配列を読み込めませんでした。");
}

TEST(BmpRead, RunLengthDecoding) {
  // The data consists of byte pairs. A non-zero count repeats the next byte; after a zero, 0 ends
  // the row, 1 ends the picture, 2 is followed by a move right and up, and 3 or more is a count of
  // literal pixels padded to 16 bits. In the delta case pixel 0 of the bottom row becomes 1, the
  // move of 2 and 1 leads to x = 3 in the row above, and the 9 lands there. Pixels no code reaches
  // stay 0.
  struct Case {
    const char* name;
    bool fourBit;
    LONG width;
    LONG height;
    // In a 4-bit run the value byte holds two indices used in turn: 3, 0xAB gives 10, 11, 10. Five
    // literal pixels fill three bytes, so a padding byte follows them.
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
    // Data that is cut off, runs over the edge or lacks an end code still counts as a successful
    // read; the pixels decoded so far are kept.
    ASSERT_EQ(ReadBmpBytes(RunLength(c.fourBit, c.width, c.height, c.data).Bytes(), pict), "");
    EXPECT_EQ(IndexRows(pict), c.expected);
  }
}

TEST(BmpReadInfo, HeaderFieldsOnly) {
  int bitCount = 0;
  CSize size;
  // No pixel bytes follow, which is enough for the header-only call. The negative height is
  // reported as 5.
  BmpFixture f = Index8(7, -5, {});
  EXPECT_EQ(ReadBmpInfoBytes(f.Bytes(), bitCount, size), "");
  EXPECT_EQ(bitCount, 8);
  EXPECT_EQ(size, CSize(7, 5));

  // The 48 bytes are sixteen three-byte colour entries. They also make up the 40 bytes read after
  // the file header, which the 12-byte header could not fill alone.
  std::vector<BYTE> os2 = Os2Bytes(300, 2, 4, std::vector<BYTE>(48, 0), {});
  EXPECT_EQ(ReadBmpInfoBytes(os2, bitCount, size), "");
  EXPECT_EQ(bitCount, 4);
  EXPECT_EQ(size, CSize(300, 2));

  // 20 bytes in all: too short for the 40 bytes read for any header.
  os2 = Os2Bytes(1, 1, 24, {}, {});
  os2.resize(20);
  EXPECT_EQ(ReadBmpInfoBytes(os2, bitCount, size), "BMP:画像情報を読み込めませんでした。");

  const std::vector<BYTE> bytes = f.Bytes();
  // One byte short of the 14-byte file header. This call has its own texts for that and for a
  // wrong signature, different from those of the full read.
  EXPECT_EQ(ReadBmpInfoBytes(std::vector<BYTE>(bytes.begin(), bytes.begin() + 13), bitCount, size),
            "BMP:ファイルヘッダーを読み込めませんでした。");
  f.type = 0x4142;
  EXPECT_EQ(ReadBmpInfoBytes(f.Bytes(), bitCount, size), "BMP:シグネクチャが異常です。");

  // A header the reader refuses reports no size either.
  BmpFixture unknown;
  unknown.headerSize = 64;
  // A marker value: it must survive the refusal, which shows that the output is left alone.
  bitCount = -1;
  EXPECT_EQ(ReadBmpInfoBytes(unknown.Bytes(), bitCount, size), "BMP:知らないBMPフォーマットです。");
  EXPECT_EQ(bitCount, -1);
}

// A file with a known header size but an unsupported format does not make ReadInfo throw. It
// delivers the fields, and GetInfoRefusal then gives the text a full read would end with, or "" if
// it accepts the format.
TEST(BmpReadInfo, LaterHeadersGiveTheirFieldsAndWhatARead) {
  struct Case {
    DWORD headerSize;
    WORD bitCount;
    DWORD compression;
    const char* refusal;
  } cases[] = {
      {124, 32, 3, ""},
      {108, 24, 0, ""},
      {124, 0, 5, "BMP:対応していない圧縮タイプです。"},
      {124, 24, 4, "BMP:対応していない圧縮タイプです。"},
      {40, 64, 0, "BMP:知らないビットカウントです。"},
  };
  for (const Case& c : cases) {
    // Folds both values into one number for the failure message: 124 and 32 give 124032.
    SCOPED_TRACE(c.headerSize * 1000 + c.bitCount);
    BmpFixture f;
    f.headerSize = c.headerSize;
    f.width = 300;
    f.height = -7;
    f.bitCount = c.bitCount;
    f.compression = c.compression;
    ScratchDir dir;
    WriteBytes(dir.Path() + "/info.bmp", f.Bytes());
    // The coder is kept here instead of calling ReadBmpInfoBytes, because the refusal is asked
    // from the same object after ReadInfo.
    CPxPictCoderBmp coder;
    int bitCount = 0;
    CSize size;
    ASSERT_EQ(ThrownText([&] { coder.ReadInfo(dir.File("info.bmp"), &bitCount, &size); }), "");
    EXPECT_EQ(bitCount, c.bitCount);
    EXPECT_EQ(size, CSize(300, 7));
    EXPECT_EQ(coder.GetInfoRefusal(), c.refusal);
  }
}
