/*
 * Checks how CPxPict builds its header, row pointers, palette and channel masks, and what becomes
 * of them when a picture is recreated, copied, moved or refused. Several tests step back four line
 * sizes from GetBits to reach the whole buffer, so they rely on four spare rows before the pixels
 * and four after them. The buffer of a freed large picture goes into a store shared by all
 * pictures, from which a later Create can take it. The tests of that store call FreeSpareMemory
 * first and last, so that earlier leftovers do not change their byte counts.
 */
#include "pixora/core/PxPict.h"

#include <malloc.h>

#include <cstring>
#include <memory>

#include "tests/support/TestSupport.h"

namespace {
// The thrown text of action, or "" when it threw nothing.
template <class F>
CString ThrownText(F action) {
  // Only a CString counts as a refusal; another exception type passes through and fails the test.
  // A thrown empty text would look the same as no throw.
  try {
    action();
  } catch (const CString& text) {
    return text;
  }
  return CString();
}

// Max and Norm agree for a mask without gaps: 0x07E0 has shift 5 and 6 bits, so both are 63. A
// mask with a gap breaks this (0x0A >> 1 is 5, but three bits give 7), so such masks are checked
// field by field instead. bits must stay below 32 for the shift.
void ExpectChannel(const BmpChannelMask& c, DWORD mask, DWORD shift, DWORD bits) {
  EXPECT_EQ(c.Mask, mask);
  EXPECT_EQ(c.Shift, shift);
  EXPECT_EQ(c.Bits, bits);
  EXPECT_EQ(c.Max, (1u << bits) - 1);
  EXPECT_EQ(c.Norm, mask >> shift);
}

// Takes red first, although RGBQUAD stores blue first, and also requires the reserved byte to be
// 0.
bool SameColor(const RGBQUAD& q, BYTE red, BYTE green, BYTE blue) {
  return q.rgbRed == red && q.rgbGreen == green && q.rgbBlue == blue && q.rgbReserved == 0;
}
}  // namespace

TEST(Pict, NewPictureIsEmpty) {
  CPxPict pict;
  EXPECT_NE(pict.IsEmpty(), 0);
  EXPECT_EQ(pict.GetSize(), CSize(0, 0));
  EXPECT_EQ(pict.GetBitCount(), 0);
  EXPECT_EQ(pict.GetPictType(), PictTypeNone);
  EXPECT_EQ(pict.GetBits(), nullptr);
  EXPECT_EQ(pict.GetRgbquad(), nullptr);
  EXPECT_STREQ(pict.GetRuntimeClass()->m_lpszClassName, "CPxPict");
}

TEST(Pict, NegativeHeightMakesTheSameTopDownPicture) {
  for (int height : {3, -3}) {
    SCOPED_TRACE(height);
    CPxPict pict;
    pict.Create(5, height, 24, PictTypeNone);
    EXPECT_EQ(pict.GetSize(), CSize(5, 3));
    // The stored height is negative for both signs, which marks a top-down bitmap: row 0 has the
    // lowest address.
    EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biHeight, -3);
    // 5 pixels of 24 bits are 15 bytes, padded to a multiple of 4. Three such rows give the 48 of
    // biSizeImage, which leaves out the spare rows.
    EXPECT_EQ(pict.GetLineSize(), 16u);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(pict.GetLineArray()[y], pict.GetBits() + y * 16);
    EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biSizeImage, 48u);
  }
}

TEST(Pict, HeaderFieldsOfANewPicture) {
  CPxPict pict;
  pict.Create(7, 2, 4, PictTypeNone);
  const BITMAPINFOHEADER& h = pict.GetBmInfo()->bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 7);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 4);
  EXPECT_EQ(h.biCompression, BI_RGB);
  EXPECT_EQ(h.biClrUsed, 16u);
  EXPECT_EQ(h.biClrImportant, 0u);
  // The 40-byte header is followed by 16 palette entries of 4 bytes each.
  EXPECT_EQ(pict.GetInfoSize(), 40u + 64u);
  EXPECT_EQ(pict.GetTableColors(), 16);
}

TEST(Pict, LineSizes) {
  // Rows round up to whole 32-bit words, counted in bits: 9 pixels of 4 bits are 36 bits, so two
  // words or 8 bytes, while 5 pixels of 16 bits are 80 bits, so three words or 12 bytes.
  struct Case {
    DWORD width;
    WORD bits;
    DWORD expected;
  } cases[] = {{1, 1, 4}, {33, 1, 8}, {3, 24, 12}, {1, 4, 4}, {9, 4, 8}, {5, 16, 12}, {2, 32, 8}};
  for (const Case& c : cases) EXPECT_EQ(CPxPict::BytesPerLine(c.width, c.bits), c.expected) << c.width << "x" << c.bits;
}

TEST(Pict, TypeAndDefaultPaletteFollowBitCount) {
  CPxPict cube;
  cube.Create(2, 2, 8, PictTypeNone);
  EXPECT_EQ(cube.GetPictType(), PictTypeIndex);
  EXPECT_TRUE(SameColor(cube.GetRgbquad()[0], 0, 0, 0));
  // The index holds red in its low three bits, green in the next three and blue in the top two, in
  // steps of 32, 32 and 64. The last entry is therefore 7 * 32, 7 * 32, 3 * 64 and not white.
  EXPECT_TRUE(SameColor(cube.GetRgbquad()[0xFF], 224, 224, 192));
  EXPECT_TRUE(SameColor(cube.GetRgbquad()[0x4B], 96, 32, 64));  // red 3, green 1, blue 1

  CPxPict gray;
  gray.Create(2, 2, 8, PictTypeGray);
  EXPECT_EQ(gray.GetPictType(), PictTypeGray);
  for (int i : {0, 1, 128, 255}) EXPECT_TRUE(SameColor(gray.GetRgbquad()[i], i, i, i)) << i;

  CPxPict mono;
  mono.Create(2, 2, 1, PictTypeNone);
  EXPECT_TRUE(SameColor(mono.GetRgbquad()[0], 0, 0, 0));
  EXPECT_TRUE(SameColor(mono.GetRgbquad()[1], 255, 255, 255));

  CPxPict sixteen;
  sixteen.Create(2, 2, 4, PictTypeNone);
  // Bit 0 of the index stands for blue, bit 1 for green and bit 2 for red; bit 3 raises the level
  // from 128 to 255. Entry 14 is 8 + 4 + 2, bright red plus green. Entry 7 departs from this with
  // 192.
  EXPECT_TRUE(SameColor(sixteen.GetRgbquad()[1], 0, 0, 128));
  EXPECT_TRUE(SameColor(sixteen.GetRgbquad()[4], 128, 0, 0));
  EXPECT_TRUE(SameColor(sixteen.GetRgbquad()[7], 192, 192, 192));
  EXPECT_TRUE(SameColor(sixteen.GetRgbquad()[9], 0, 0, 255));
  EXPECT_TRUE(SameColor(sixteen.GetRgbquad()[14], 255, 255, 0));

  CPxPict rgb;
  rgb.Create(2, 2, 24, PictTypeNone);
  EXPECT_EQ(rgb.GetPictType(), PictTypeRgb);
  // Direct colour at 24 bits has neither masks nor a palette, so callers must expect null from
  // both getters.
  EXPECT_EQ(rgb.GetBitMask(), nullptr);
  EXPECT_EQ(rgb.GetPalette(), nullptr);
  EXPECT_EQ(rgb.GetTableColors(), 0);
}

TEST(Pict, SixteenBitsWithoutMasksUse555) {
  CPxPict pict;
  pict.Create(3, 3, 16, PictTypeNone);
  EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biCompression, BI_RGB);
  // The header stays at 40 bytes: the 5-5-5 masks are worked out for GetBitMask but not stored
  // behind the header.
  EXPECT_EQ(pict.GetInfoSize(), 40u);
  ASSERT_NE(pict.GetBitMask(), nullptr);
  ExpectChannel(pict.GetBitMask()->Red, 0x7C00, 10, 5);
  ExpectChannel(pict.GetBitMask()->Green, 0x03E0, 5, 5);
  ExpectChannel(pict.GetBitMask()->Blue, 0x001F, 0, 5);
}

TEST(Pict, GivenMasksAreStoredAsBitFields) {
  CPxPict pict;
  const DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
  pict.Create(3, 3, 32, PictTypeNone, nullptr, masks);
  EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biCompression, BI_BITFIELDS);
  // Three masks of 4 bytes follow the 40-byte header. They lie where a palette would start, which
  // is why GetRgbquad leads to them below.
  EXPECT_EQ(pict.GetInfoSize(), 52u);
  DWORD stored[3];
  std::memcpy(stored, pict.GetRgbquad(), sizeof stored);
  EXPECT_EQ(stored[0], 0xFF0000u);
  EXPECT_EQ(stored[2], 0xFFu);
  ExpectChannel(pict.GetBitMask()->Red, 0xFF0000, 16, 8);
  ExpectChannel(pict.GetBitMask()->Green, 0xFF00, 8, 8);
  ExpectChannel(pict.GetBitMask()->Blue, 0xFF, 0, 8);

  CPxPict odd;
  const DWORD gappy[3] = {0xF800, 0, 0x0A};  // an empty mask, a mask with a gap
  odd.Create(1, 1, 16, PictTypeRgb, nullptr, gappy);
  ExpectChannel(odd.GetBitMask()->Red, 0xF800, 11, 5);
  EXPECT_EQ(odd.GetBitMask()->Green.Bits, 0u);
  EXPECT_EQ(odd.GetBitMask()->Green.Max, 0u);
  // 0x0A is binary 1010: the lowest set bit is 1 and the highest is 3, so Bits is the span of 3,
  // gap included, and not the two bits that are set.
  EXPECT_EQ(odd.GetBitMask()->Blue.Shift, 1u);
  EXPECT_EQ(odd.GetBitMask()->Blue.Bits, 3u);
}

TEST(Pict, GivenPaletteKeepsColoursButNotReservedBytes) {
  // The initialisers are in memory order: blue, green, red, reserved. PALETTEENTRY starts with red
  // instead, so {4, 5, 6, 77} has to come out as peRed 6 and peBlue 4, with the 77 dropped.
  RGBQUAD palette[2] = {{1, 2, 3, 99}, {4, 5, 6, 77}};
  CPxPict pict;
  pict.Create(4, 1, 1, PictTypeNone, palette);
  EXPECT_TRUE(SameColor(pict.GetRgbquad()[0], 3, 2, 1));
  EXPECT_TRUE(SameColor(pict.GetRgbquad()[1], 6, 5, 4));
  ASSERT_NE(pict.GetPalette(), nullptr);
  ASSERT_EQ(pict.GetPalette()->GetEntryCount(), 2);
  const PALETTEENTRY e = pict.GetPalette()->Entries()[1];
  EXPECT_EQ(e.peRed, 6);
  EXPECT_EQ(e.peGreen, 5);
  EXPECT_EQ(e.peBlue, 4);
  EXPECT_EQ(e.peFlags, 0);
}

TEST(Pict, CreateRefusals) {
  CPxPict pict;
  EXPECT_EQ(ThrownText([&] { pict.Create(0, 5, 8, PictTypeNone); }), "サイズが０の画像は作成できません。");
  EXPECT_EQ(ThrownText([&] { pict.Create(5, 0, 8, PictTypeNone); }), "サイズが０の画像は作成できません。");
  EXPECT_EQ(ThrownText([&] { pict.Create(5, 5, 2, PictTypeNone); }), "2 bpp の画像は作成できません。");
  // 65,535 words of 32 bits is the widest row; one bit more is refused
  // rather than wrapped.
  EXPECT_EQ(ThrownText([&] { pict.Create(65535 * 32, 1, 1, PictTypeNone); }), "");
  // 65,535 words of 4 bytes.
  EXPECT_EQ(pict.GetLineSize(), 262140u);
  EXPECT_NE(ThrownText([&] { pict.Create(65535 * 32 + 1, 1, 1, PictTypeNone); }), "");
  EXPECT_NE(ThrownText([&] { pict.Create(-4, 1, 8, PictTypeNone); }), "");
  // The row of 240,000 bytes is within the limit, but 60,000 of them are 14.4 billion bytes. Cut
  // to 32 bits, that would be about 1.5 billion and might be granted, so the size must be computed
  // wider.
  EXPECT_EQ(ThrownText([&] { pict.Create(60000, 60000, 32, PictTypeNone); }), "画像のメモリを確保できませんでした。");
}

TEST(Pict, CreateClearsPixelsAndSpareRows) {
  CPxPict pict;
  pict.Create(8, 4, 8, PictTypeNone);
  const size_t whole = pict.GetLineSize() * (4 + 8);
  unsigned char* buffer = pict.GetBits() - 4 * pict.GetLineSize();
  std::memset(buffer, 0xAB, whole);
  pict.Create(8, 4, 8, PictTypeNone);
  // The address is taken anew, because Create may have replaced the buffer.
  buffer = pict.GetBits() - 4 * pict.GetLineSize();
  for (size_t i = 0; i < whole; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

// The memory of a large picture is kept for the next one; whatever the
// earlier picture left in it must not show through.
TEST(Pict, KeptMemoryOfALargePictureIsClearedForTheNext) {
  CPxPict::FreeSpareMemory();
  constexpr int kWidth = 1001;  // 3003 bytes of pixels, one byte of padding
  constexpr int kHeight = 400;
  auto dirtyPicture = [] {
    auto pict = std::make_unique<CPxPict>();
    pict->Create(kWidth, kHeight, 24, PictTypeRgb);
    std::memset(pict->GetBits() - 4 * pict->GetLineSize(), 0xAB, pict->GetLineSize() * (kHeight + 8));
    return pict;
  };
  auto wholeBuffer = [](CPxPict& pict) { return pict.GetBits() - 4 * pict.GetLineSize(); };

  std::unique_ptr<CPxPict> first = dirtyPicture();
  unsigned char* const firstBits = first->GetBits();
  // A buffer in use by a picture does not count as spare.
  EXPECT_EQ(CPxPict::SpareMemoryBytes(), 0u);
  first.reset();
  EXPECT_GE(CPxPict::SpareMemoryBytes(), size_t{3004} * (kHeight + 8));
  CPxPict cleared;
  // Ten rows fewer, so the kept buffer is large enough, and the same width, so the pixels begin at
  // the same offset within it.
  cleared.Create(kWidth, kHeight - 10, 24, PictTypeRgb);
  EXPECT_EQ(cleared.GetBits(), firstBits);  // the kept memory was taken
  EXPECT_EQ(CPxPict::SpareMemoryBytes(), 0u);
  const size_t clearedBytes = cleared.GetLineSize() * (kHeight - 10 + 8);
  for (size_t i = 0; i < clearedBytes; ++i) ASSERT_EQ(wholeBuffer(cleared)[i], 0) << i;
  // Gives the buffer up now, so that cleared does not hold it during the second half.
  cleared.Initialize();

  // Made for a reader that writes every pixel: the pixels stay as they
  // were, the padding and the spare rows are cleared, and ClearRowsFrom
  // clears what a stopped reader did not reach.
  dirtyPicture().reset();
  CPxPict toWrite;
  toWrite.Create(kWidth, kHeight, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
  const size_t line = toWrite.GetLineSize();
  ASSERT_EQ(line, 3004u);
  for (size_t i = 0; i < 4 * line; ++i) {
    ASSERT_EQ(wholeBuffer(toWrite)[i], 0) << i;
    ASSERT_EQ(toWrite.GetBits()[kHeight * line + i], 0) << i;
  }
  for (int y = 0; y < kHeight; ++y) {
    ASSERT_EQ(toWrite.GetLineArray()[y][3003], 0) << y;
    // The old 0xAB in byte 0 proves that the kept buffer was reused and its pixels left alone;
    // byte 3003 is the padding byte.
    ASSERT_EQ(toWrite.GetLineArray()[y][0], 0xAB) << y;
  }
  toWrite.ClearRowsFrom(kHeight - 3);
  // The row passed to ClearRowsFrom is the first one cleared, so the last pixel byte of the row
  // before it must survive.
  EXPECT_EQ(toWrite.GetLineArray()[kHeight - 4][3002], 0xAB);
  for (int y = kHeight - 3; y < kHeight; ++y) {
    for (size_t x = 0; x < line; ++x) ASSERT_EQ(toWrite.GetLineArray()[y][x], 0) << y << "," << x;
  }
  CPxPict::FreeSpareMemory();
}

// A kept buffer too small for the next picture is given up before that
// picture's memory is taken: the two are never held at once. (Blocks of
// this size always come from the system as mappings of their own.)
TEST(Pict, KeptMemoryTooSmallForTheNextPictureIsFreedFirst) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not report its blocks to mallinfo2";
#endif
  CPxPict::FreeSpareMemory();
  // hblkhd counts the bytes in blocks mapped on their own. Mappings made earlier are subtracted as
  // a baseline.
  const size_t mappedBefore = mallinfo2().hblkhd;
  constexpr size_t kMiB = size_t{1} << 20;
  // Rows of 16,384 bytes times 4,096, counting the 8 spare rows, are exactly 64 MiB. The temporary
  // pointer frees the picture at the end of the statement, which puts its buffer into the store.
  std::make_unique<CPxPict>()->Create(4096, 4096 - 8, 32, PictTypeRgb);  // 64 MiB, kept when freed
  EXPECT_GE(mallinfo2().hblkhd - mappedBefore, 64 * kMiB);
  CPxPict larger;
  larger.Create(4096, 6144 - 8, 32, PictTypeRgb);  // 96 MiB
  const size_t mapped = mallinfo2().hblkhd - mappedBefore;
  EXPECT_GE(mapped, 96 * kMiB);
  // With the 64 MiB buffer still held the figure would be at least 160 MiB; the one MiB of room is
  // for the allocator's overhead.
  EXPECT_LT(mapped, 97 * kMiB);
  CPxPict::FreeSpareMemory();
}

TEST(Pict, CopyConstructorMakesAnIndependentDeepCopy) {
  CPxPict src;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  src.Create(3, 2, 16, PictTypeNone, nullptr, masks);
  unsigned char* buffer = src.GetBits() - 4 * src.GetLineSize();
  // Ten rows of 8 bytes, spare rows included. Each of the 80 bytes has its own value, so a shifted
  // copy would show.
  for (size_t i = 0; i < src.GetLineSize() * 10; ++i) buffer[i] = static_cast<unsigned char>(i);

  CPxPict copy(&src);
  EXPECT_EQ(copy.GetSize(), src.GetSize());
  EXPECT_EQ(copy.GetInfoSize(), src.GetInfoSize());
  EXPECT_EQ(std::memcmp(copy.GetBmInfo(), src.GetBmInfo(), src.GetInfoSize()), 0);
  EXPECT_NE(copy.GetBits(), src.GetBits());
  EXPECT_NE(copy.GetBitMask(), src.GetBitMask());
  EXPECT_EQ(copy.GetBitMask()->Green.Bits, 6u);
  EXPECT_EQ(std::memcmp(copy.GetBits() - 4 * copy.GetLineSize(), buffer, src.GetLineSize() * 10), 0);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(copy.GetLineArray()[y], copy.GetBits() + y * copy.GetLineSize());
  src.Initialize();
  // Read after the source was emptied, so the copy cannot depend on its memory. Pixel row 1 is row
  // 5 of the buffer, which began with 5 * 8 = 40.
  EXPECT_EQ(copy.GetLineArray()[1][0], static_cast<unsigned char>(5 * copy.GetLineSize()));

  // Copy construction from an empty picture gives an empty one, whereas CopyFrom throws.
  CPxPict fromEmpty(&src);
  EXPECT_NE(fromEmpty.IsEmpty(), 0);
}

TEST(Pict, MoveFromTakesTheMemoryAndEmptiesTheSource) {
  CPxPict src;
  src.Create(4, 4, 8, PictTypeGray);
  unsigned char* bits = src.GetBits();
  CPxPict dst;
  dst.Create(1, 1, 24, PictTypeNone);
  dst.MoveFrom(&src);
  // The same address shows that the buffer changed hands and no pixels were copied.
  EXPECT_EQ(dst.GetBits(), bits);
  EXPECT_EQ(dst.GetPictType(), PictTypeGray);
  EXPECT_NE(src.IsEmpty(), 0);
  EXPECT_EQ(src.GetSize(), CSize(0, 0));
  EXPECT_EQ(ThrownText([&] { dst.MoveFrom(&src); }), "入力元が空です。移動できません。");
  EXPECT_EQ(ThrownText([&] { dst.MoveFrom(nullptr); }), "入力元が空です。移動できません。");
}

TEST(Pict, CopyFromRecreatesOnlyWhenTheShapeDiffers) {
  RGBQUAD palette[16] = {};
  palette[3] = RGBQUAD{10, 20, 30, 0};
  CPxPict src;
  src.Create(5, 3, 4, PictTypeIndex, palette);
  src.GetLineArray()[2][0] = 0x3F;

  CPxPict dst;
  dst.Create(2, 2, 8, PictTypeNone);
  dst.CopyFrom(&src);
  EXPECT_EQ(dst.GetSize(), CSize(5, 3));
  EXPECT_EQ(dst.GetBitCount(), 4);
  EXPECT_TRUE(SameColor(dst.GetRgbquad()[3], 30, 20, 10));  // taken over with the new shape
  EXPECT_EQ(dst.GetLineArray()[2][0], 0x3F);

  // Same shape: the pixels are copied, the target's palette stays.
  dst.GetRgbquad()[3] = RGBQUAD{1, 1, 1, 0};
  src.GetLineArray()[0][1] = 0x77;
  unsigned char* before = dst.GetBits();
  dst.CopyFrom(&src);
  // Pointers into the target stay valid when the shape already matches.
  EXPECT_EQ(dst.GetBits(), before);
  EXPECT_EQ(dst.GetLineArray()[0][1], 0x77);
  EXPECT_TRUE(SameColor(dst.GetRgbquad()[3], 1, 1, 1));

  CPxPict empty;
  EXPECT_EQ(ThrownText([&] { dst.CopyFrom(&empty); }), "入力画像が空です。コピー出来ません。");
  EXPECT_EQ(ThrownText([&] { src.CopyTo(nullptr); }), "出力先が空です。コピー出来ません。");

  CPxPict target;
  src.CopyTo(&target);
  EXPECT_EQ(target.GetSize(), CSize(5, 3));
  EXPECT_EQ(target.GetLineArray()[0][1], 0x77);
}
