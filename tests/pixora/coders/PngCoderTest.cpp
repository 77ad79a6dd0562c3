/*
 * These tests drive CPxPictCoderPng in both directions and check its results against independently
 * built or parsed bytes. The reading tests assemble files with PngBuilder, store them in a
 * ScratchDir and compare decoded pixels, reported sizes or message prefixes. The writing tests
 * fill pictures from seeded generators, save them, then reread the file through the coder or split
 * it into chunks. CHeadlessHost stands in for the user interface: it records message boxes, and an
 * answer must be queued before the call that asks the question.
 */
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "pixora/coders/PxPictCoderPng.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Palette = std::vector<std::array<std::uint8_t, 3>>;

constexpr int kUntouched = -7;  // a bit-count target ReadInfo must leave alone

// The raw write uses the narrow directory path and the caller gets the CString form, so both must
// name the same file. Calls that keep the default name share one file per directory, so a loop has
// to finish with one case before it stores the next.
CString WriteFixture(const ScratchDir& dir, const Bytes& bytes, const char* name = "fixture.png") {
  WriteBytes(dir.Path() + "/" + name, bytes);
  return dir.File(name);
}

// The two depths differ on purpose: bitCount belongs to the decoded picture, while infoBitCount is
// what ReadInfo reports, the file's channels times bits per channel. For rgba16 these are 24 and 4
// * 16 = 64. The rgb bytes are three per pixel, row by row from the top.
struct LayoutCase {
  const char* name;
  Bytes file;
  int bitCount;
  EPictType type;
  Bytes rgb;
  int infoBitCount;
};

// Samples below 8 bits are packed from the high bit down. The gray2 byte 0b00011011 holds 0, 1, 2,
// 3, and scaling by 255 / 3 = 85 gives 0, 85, 170, 255. For gray4 the factor is 17, so 15 becomes
// 255.
std::vector<LayoutCase> LayoutCases() {
  const Palette four = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
  // Five entries are more than 2-bit indices can address, so this palette needs 4-bit pixels. The
  // bytes 0x01, 0x40 select entries 0, 1 and 4, the last one being the end of the table.
  const Palette five = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
  return {
      {"rgb8", PngBuilder().Ihdr(2, 1, 8, 2).Idat({{10, 20, 30, 40, 50, 60}}).Iend().Get(), 24, PictTypeRgb,
       {10, 20, 30, 40, 50, 60}, 24},
      {"rgba8 drops alpha", PngBuilder().Ihdr(2, 1, 8, 6).Idat({{10, 20, 30, 40, 50, 60, 70, 80}}).Iend().Get(), 24,
       PictTypeRgb, {10, 20, 30, 50, 60, 70}, 32},
      {"rgb16 keeps the high byte",
       PngBuilder().Ihdr(1, 1, 16, 2).Idat({{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}).Iend().Get(), 24, PictTypeRgb,
       {0x12, 0x56, 0x9A}, 48},
      {"rgba16", PngBuilder().Ihdr(1, 1, 16, 6).Idat({{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}).Iend().Get(),
       24, PictTypeRgb, {0x12, 0x56, 0x9A}, 64},
      {"gray1 stays black and white",
       PngBuilder().Ihdr(10, 1, 1, 0).Idat({{0b10110000, 0b01000000}}).Iend().Get(), 1, PictTypeIndex,
       {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0,
        0,   0,   0,   0, 0, 0, 0,   0,   0,   0,   0,   0,   255, 255, 255},
       1},
      {"gray2 scaled to 8 bits", PngBuilder().Ihdr(4, 1, 2, 0).Idat({{0b00011011}}).Iend().Get(), 8, PictTypeGray,
       {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}, 2},
      {"gray4", PngBuilder().Ihdr(2, 1, 4, 0).Idat({{0x0F}}).Iend().Get(), 8, PictTypeGray,
       {0, 0, 0, 255, 255, 255}, 4},
      {"gray16", PngBuilder().Ihdr(2, 1, 16, 0).Idat({{0xAB, 0xCD, 0x01, 0x02}}).Iend().Get(), 8, PictTypeGray,
       {0xAB, 0xAB, 0xAB, 0x01, 0x01, 0x01}, 16},
      {"gray with alpha", PngBuilder().Ihdr(2, 1, 8, 4).Idat({{100, 0, 200, 255}}).Iend().Get(), 8, PictTypeGray,
       {100, 100, 100, 200, 200, 200}, 16},
      {"gray16 with alpha", PngBuilder().Ihdr(1, 1, 16, 4).Idat({{0xAB, 0xCD, 0x01, 0x02}}).Iend().Get(), 8,
       PictTypeGray, {0xAB, 0xAB, 0xAB}, 32},
      {"gray8 ignores tRNS",
       PngBuilder().Ihdr(2, 1, 8, 0).Chunk("tRNS", {0, 100}).Idat({{100, 7}}).Iend().Get(), 8, PictTypeGray,
       {100, 100, 100, 7, 7, 7}, 8},
      // Odd width: the last output byte holds one pixel and padding.
      {"palette2 widened to 4 bits",
       PngBuilder().Ihdr(5, 2, 2, 3).Plte(four).Idat({{0b00011011, 0b10000000}, {0b11100100, 0b01000000}}).Iend().Get(),
       4, PictTypeIndex, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7, 0, 0, 255,
                          9, 8, 7, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 0}, 2},
      {"palette4 with five entries", PngBuilder().Ihdr(3, 1, 4, 3).Plte(five).Idat({{0x01, 0x40}}).Iend().Get(), 4,
       PictTypeIndex, {1, 2, 3, 4, 5, 6, 13, 14, 15}, 4},
      {"palette8 ignores tRNS",
       PngBuilder().Ihdr(2, 1, 8, 3).Plte({{1, 1, 1}, {2, 2, 2}}).Chunk("tRNS", {0}).Idat({{1, 0}}).Iend().Get(), 8,
       PictTypeIndex, {2, 2, 2, 1, 1, 1}, 8},
  };
}

}  // namespace

TEST(PngRead, LayoutsMapToPictures) {
  CHeadlessHost host;
  ScratchDir dir;
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    const CString path = WriteFixture(dir, c.file);
    CPxPictCoderPng coder;
    CPxPict pict;
    // A fatal assertion, because the comparisons below mean nothing for a picture that was not
    // read.
    ASSERT_EQ(ThrownText([&] { coder.Read(path, &pict); }), CString());
    EXPECT_EQ(pict.GetBitCount(), c.bitCount);
    EXPECT_EQ(pict.GetPictType(), c.type);
    EXPECT_EQ(RgbOf(pict), c.rgb);

    // No case expects -7, so a ReadInfo that returns without storing a depth fails the comparison.
    int bitCount = kUntouched;
    CSize size(0, 0);
    coder.ReadInfo(path, &bitCount, &size);
    EXPECT_EQ(bitCount, c.infoBitCount);
    EXPECT_EQ(size, pict.GetSize());
  }
  // Dropping alpha, low sample bytes or tRNS is normal operation and must not raise a warning box.
  EXPECT_TRUE(host.Boxes().empty());
}

// A 4-bit picture has a table of 2^4 = 16 colours even though the file supplies five, so entries 5
// to 15 must be filled by the reader.
TEST(PngRead, PaletteEntriesBeyondTheFilesAreBlack) {
  ScratchDir dir;
  const Palette five = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
  const CString path = WriteFixture(dir, PngBuilder().Ihdr(2, 1, 4, 3).Plte(five).Idat({{0x34}}).Iend().Get());
  CPxPictCoderPng coder;
  CPxPict pict;
  coder.Read(path, &pict);
  // The loop below indexes up to 15, so a shorter table has to stop the test here.
  ASSERT_EQ(pict.GetTableColors(), 16);
  const RGBQUAD* colors = pict.GetRgbquad();
  // Entry 4 is {13, 14, 15} in the file. RGBQUAD stores blue first, so checking both ends of the
  // triple catches swapped channels.
  EXPECT_EQ(colors[4].rgbRed, 13);
  EXPECT_EQ(colors[4].rgbBlue, 15);
  for (int i = 5; i < 16; ++i) {
    EXPECT_EQ(colors[i].rgbRed | colors[i].rgbGreen | colors[i].rgbBlue, 0) << "entry " << i;
  }
}

// The first three cases end in the coder's own signature messages, the others in a fixed lead
// followed by libpng's text. Only the prefix is compared, so the test does not depend on libpng's
// wording.
TEST(PngRead, RefusalsAndLibraryErrors) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes valid = PngBuilder().Ihdr(1, 1, 8, 0).Idat({{5}}).Iend().Get();
  Bytes badIhdrCrc = valid;
  // The offset is 8 signature bytes + 4 length + 4 type + 13 data = 29.
  badIhdrCrc[29] ^= 1;  // first byte of the IHDR chunk's CRC
  struct ErrorCase {
    const char* name;
    Bytes file;
    const char* expectedPrefix;
    // False where the header is sound and the defect lies in the rows or the file's end. Only the
    // full read is then required to report it.
    bool alsoForInfo;
  } cases[] = {
      {"empty file", {}, "PNG:シグネクチャを読み込めません。", true},
      {"seven bytes", Bytes(valid.begin(), valid.begin() + 7), "PNG:シグネクチャを読み込めません。", true},
      {"BMP header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "PNG:シグネクチャが異常です。", true},
      {"bad IHDR CRC", badIhdrCrc, "PNG:ファイルを読み込めませんでした。\nlibpng error: ", true},
      {"colour type 1", PngBuilder().Ihdr(1, 1, 8, 1).Idat({{5}}).Iend().Get(), "PNG:ファイルを読み込めませんでした。\nlibpng error: ", true},
      {"width 0", PngBuilder().Ihdr(0, 1, 8, 0).Idat({{}}).Iend().Get(), "PNG:ファイルを読み込めませんでした。\nlibpng error: ", true},
      {"palette without PLTE", PngBuilder().Ihdr(1, 1, 8, 3).Idat({{0}}).Iend().Get(), "PNG:ファイルを読み込めませんでした。\nlibpng error: ", true},
      {"too few rows", PngBuilder().Ihdr(1, 3, 8, 0).Idat({{5}}).Iend().Get(), "PNG:ファイルを読み込めませんでした。\nlibpng error: ", false},
      {"no IEND", PngBuilder().Ihdr(1, 1, 8, 0).Idat({{5}}).Get(), "PNG:ファイルを読み込めませんでした。\nlibpng error: ", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = WriteFixture(dir, c.file);
    CPxPictCoderPng coder;
    CPxPict pict;
    EXPECT_PRED2(StartsWith, ThrownText([&] { coder.Read(path, &pict); }), c.expectedPrefix);
    int bitCount = kUntouched;
    CSize size(0, 0);
    // ReadInfo runs for every file, but its text is compared only when alsoForInfo is set.
    const CString infoText = ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); });
    if (c.alsoForInfo) {
      EXPECT_PRED2(StartsWith, infoText, c.expectedPrefix);
    }
  }
}

// Cuts one small palette file at each length from 0 to one byte short of complete. Even a cut
// inside the final IEND chunk must be reported, although all pixels precede it.
TEST(PngRead, EveryTruncationEndsInAMessage) {
  CHeadlessHost host;
  ScratchDir dir;
  const Palette four = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
  const Bytes valid =
      PngBuilder().Ihdr(5, 2, 2, 3).Plte(four).Idat({{0b00011011, 0b10000000}, {0b11100100, 0b01000000}}).Iend().Get();
  for (size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    const CString path = WriteFixture(dir, Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
    // A new coder and picture for each length keep one failed read from influencing the next.
    CPxPictCoderPng coder;
    CPxPict pict;
    const CString text = ThrownText([&] { coder.Read(path, &pict); });
    // The cut position decides which message appears, so only the common prefix is required.
    EXPECT_TRUE(StartsWith(text, "PNG:")) << ToUtf8ForTest(text);
  }
}

// The lower-case first letter of tEXt marks the chunk as ancillary, so libpng warns about its
// checksum and carries on. The same damage in IHDR is an error.
TEST(PngRead, AncillaryChunkWithBadCrcIsAWarningAndTheReadCompletes) {
  CHeadlessHost host;
  ScratchDir dir;
  Bytes file = PngBuilder().Ihdr(1, 1, 8, 0).Chunk("tEXt", {'a', 0, 'b'}).Idat({{77}}).Iend().Get();
  // The chunk takes 12 framing bytes plus 3 data bytes, so it spans offsets 33 to 47, and 47 is
  // the byte changed.
  file[33 + 12 + 3 - 1] ^= 1;  // last CRC byte of the tEXt chunk (IHDR ends at 33)
  const CString path = WriteFixture(dir, file);
  CPxPictCoderPng coder;
  CPxPict pict;
  coder.Read(path, &pict);
  EXPECT_EQ(RgbOf(pict), (Bytes{77, 77, 77}));
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_PRED2(StartsWith, host.Boxes()[0].text, "PNG:ファイルの読み込み中に警告がありました。\nlibpng warning: ");
  // The mask isolates the button set, so icon flags do not affect the comparison.
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_OK);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The same seed and layout give the same picture. Whole lines are filled first, then the bits past
// the last pixel are cleared. With width 13 at 1 bit, the first cleared bit is number 13, mask
// 0x04 of byte 1.
void FillRandom(CPxPict& pict, unsigned seed) {
  std::mt19937 random(seed);
  const DWORD lineSize = pict.GetLineSize();
  const int width = pict.GetSize().cx;
  const int usedBits = width * pict.GetBitCount();
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    unsigned char* row = pict.GetLineArray()[y];
    for (DWORD i = 0; i < lineSize; ++i) row[i] = static_cast<unsigned char>(random());
    // Padding bits stay zero, as a reader leaves them.
    for (int bit = usedBits; bit < static_cast<int>(lineSize * 8); ++bit) {
      row[bit / 8] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
    }
  }
  // A gray picture keeps the table Create gave it, which the round-trip test compares with the
  // palette read back.
  if (pict.GetPictType() != PictTypeIndex) return;
  RGBQUAD* colors = pict.GetRgbquad();
  for (int i = 0; i < pict.GetTableColors(); ++i) {
    // Braced initialisers are evaluated left to right, so the draws reach blue, green and red in a
    // fixed order. The fourth byte stays zero because PLTE has no place for it and the round trip
    // compares all four bytes.
    colors[i] = RGBQUAD{static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()), 0};
  }
}

// The caller owns the returned picture. Create has to come first, since FillRandom takes the line
// size, depth and type from the picture.
CPxPict* MakePict(int width, int height, int bitCount, EPictType type, unsigned seed) {
  auto* pict = new CPxPict;
  pict->Create(width, height, bitCount, type);
  FillRandom(*pict, seed);
  return pict;
}

}  // namespace

TEST(PngWrite, RoundTripsKeepPixelsAndPalette) {
  CHeadlessHost host;
  ScratchDir dir;
  struct RoundTrip {
    int width, height, bitCount;
    EPictType type;
    EPictType readType;
  } cases[] = {
      {13, 3, 1, PictTypeIndex, PictTypeIndex}, {7, 5, 4, PictTypeIndex, PictTypeIndex},
      {9, 4, 8, PictTypeIndex, PictTypeIndex},  {11, 7, 24, PictTypeRgb, PictTypeRgb},
      {5, 5, 8, PictTypeGray, PictTypeIndex},  // a gray picture is written with its ramp as palette
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.bitCount);
    std::unique_ptr<CPxPict> pict(MakePict(c.width, c.height, c.bitCount, c.type, 17u + c.bitCount));
    // The cases share one file name, so each write after the first has to replace an existing
    // file.
    const CString path = dir.File("round.png");
    CPxPictCoderPng coder;
    coder.Write(path, pict.get());
    CPxPict back;
    coder.Read(path, &back);
    EXPECT_EQ(back.GetBitCount(), c.bitCount);
    EXPECT_EQ(back.GetPictType(), c.readType);
    EXPECT_EQ(RgbOf(back), RgbOf(*pict));
    // Only pictures of up to 8 bits have a palette to compare. The count is asserted first so that
    // memcmp stays inside both tables.
    if (c.bitCount <= 8) {
      ASSERT_EQ(back.GetTableColors(), pict->GetTableColors());
      EXPECT_EQ(0, std::memcmp(back.GetRgbquad(), pict->GetRgbquad(), 4u * back.GetTableColors()));
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(PngWrite, GrayPictureBecomesPaletteFileWithRampAndSoftwareText) {
  CHeadlessHost host;
  ScratchDir dir;
  std::unique_ptr<CPxPict> pict(MakePict(4, 2, 8, PictTypeGray, 3));
  CPxPictCoderPng coder;
  coder.Write(dir.File("gray.png"), pict.get());

  const std::vector<PngChunk> chunks = PngChunksOf(ReadBytes(dir.Path() + "/gray.png"));
  // A palette file needs at least IHDR, PLTE, IDAT and IEND.
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].data[8], 8);   // bit depth
  EXPECT_EQ(chunks[0].data[9], 3);   // colour type: palette
  EXPECT_EQ(chunks[0].data[12], 0);  // not interlaced
  EXPECT_EQ(chunks.back().type, "IEND");

  CString software;
  // The expected text comes from the string resource, so the test follows a change of that string.
  ASSERT_TRUE(software.LoadString(3000));
  bool sawText = false;
  bool sawPalette = false;
  for (const PngChunk& chunk : chunks) {
    if (chunk.type == "tEXt") {
      sawText = true;
      // A tEXt chunk separates keyword and text with a zero byte. Comparing std::string objects
      // covers the bytes after it, where a C string comparison would stop.
      EXPECT_EQ(std::string(chunk.data.begin(), chunk.data.end()), std::string("Software") + '\0' + software.Str());
    }
    if (chunk.type != "PLTE") continue;
    sawPalette = true;
    ASSERT_EQ(chunk.data.size(), 768u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(chunk.data[3 * i], i);
      EXPECT_EQ(chunk.data[3 * i + 1], i);
      EXPECT_EQ(chunk.data[3 * i + 2], i);
    }
  }
  // Without these flags a missing chunk would pass unnoticed, since the loop checks only what it
  // finds.
  EXPECT_TRUE(sawText);
  EXPECT_TRUE(sawPalette);
}

TEST(PngWrite, SixteenAndThirtyTwoBitsAskBeforeConverting) {
  ScratchDir dir;
  const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  for (int bitCount : {16, 32}) {
    SCOPED_TRACE(bitCount);
    std::unique_ptr<CPxPict> pict(MakePict(6, 3, bitCount, PictTypeRgb, 5));
    const std::string target = dir.Path() + "/asked.png";
    // Known bytes under the target name show whether a declined save touched the file.
    WriteBytes(target, earlier);
    CPxPictCoderPng coder;
    {
      // The inner scope ends this host before the next is created, so the second attempt starts
      // with its own answers and box list.
      CHeadlessHost host;
      host.QueueAnswer(IDNO);
      EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("asked.png"), pict.get()); }),
                CString("PNG:ファイルの保存を中止しました。"));
      ASSERT_EQ(host.Boxes().size(), 1u);
      EXPECT_EQ(host.Boxes()[0].text,
                CString("PNG:RGB 16,32bppの画像はPNGファイルでは作成できません。\n    "
                        "RGB 24bppの画像に変換してもいいですか？"));
      EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
      // Declining must leave the caller's picture unconverted as well as the file unchanged.
      EXPECT_EQ(pict->GetBitCount(), bitCount);
      EXPECT_EQ(ReadBytes(target), earlier);
    }
    CHeadlessHost host;
    host.QueueAnswer(IDYES);
    // The same coder is used again after the cancelled save. Agreeing converts the caller's
    // picture in place, so the reread pixels are compared with the 24-bit result.
    coder.Write(dir.File("asked.png"), pict.get());
    EXPECT_EQ(pict->GetBitCount(), 24);
    CPxPict back;
    coder.Read(dir.File("asked.png"), &back);
    EXPECT_EQ(back.GetBitCount(), 24);
    EXPECT_EQ(RgbOf(back), RgbOf(*pict));
  }
}

TEST(PngWrite, LibraryErrorLeavesTheEarlierFileAndNoTemporaryFile) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes earlier = {'k', 'e', 'e', 'p'};
  const std::string target = dir.Path() + "/wide.png";
  WriteBytes(target, earlier);
  // Wider than libpng's limit of a million pixels per row.
  CPxPict pict;
  // At one bit per pixel this width needs only about 125 KB for its single row, so the limit is
  // exceeded cheaply.
  pict.Create(1000001, 1, 1, PictTypeIndex);
  CPxPictCoderPng coder;
  EXPECT_PRED2(StartsWith, ThrownText([&] { coder.Write(dir.File("wide.png"), &pict); }), "PNG:ファイルを書き込めませんでした。\nlibpng error: ");
  EXPECT_EQ(ReadBytes(target), earlier);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  // The one entry is the earlier file; a temporary file left behind would make it two.
  EXPECT_EQ(files, 1u);
}
