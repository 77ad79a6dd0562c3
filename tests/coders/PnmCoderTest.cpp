/*
 * Feeds the PNM reader small files spelled out in the test and checks pixels, palette, comment
 * text, format and error messages. ReadPnm writes the text to a scratch folder, reads it through a
 * new coder and returns picture, coder and error text together. A refusal comes back as text and
 * does not end the test, so tests that go on to look at the picture first assert that the error is
 * empty. ReadInfo is checked apart from Read, and the last test hands one seed of each type from
 * P1 to P6 to the damaged-copy helper.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pixora/coders/PxPictCoderPnm.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/coders/CoderTestSupport.h"

namespace {

// Keeps the coder alive beside its picture, because the comment and the format are asked of the
// coder after the read.
struct PnmRead {
  std::unique_ptr<CPxPict> pict = std::make_unique<CPxPict>();
  CPxPictCoderPnm coder;
  // Empty when the read threw nothing.
  CString error;
};

// Reads text as a file of the given name through a fresh coder.
std::unique_ptr<PnmRead> ReadPnm(const ScratchDir& dir, const std::string& text, const char* name = "in.pnm") {
  auto result = std::make_unique<PnmRead>();
  const CString path = WriteFixture(dir, name, BytesOf(text));
  result->error = ThrownText([&] { result->coder.Read(path, result->pict.get()); });
  return result;
}

TEST(PnmRead, AsciiBitmapWithCommentKeepsTheCommentText) {
  ScratchDir dir;
  auto r = ReadPnm(dir, "P1\n#made by hand\n3 2\n1 0 1\n0 1 0\n", "in.pbm");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetBitCount(), 1);
  EXPECT_EQ(r->pict->GetPictType(), PictTypeIndex);
  // The file's bits are kept as palette indexes, not inverted; the palette below makes index 0
  // white and index 1 black.
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(PaletteOf(*r->pict, 2), (Bytes{255, 255, 255, 0, 0, 0}));  // a file bit 1 is black
  EXPECT_EQ(r->coder.GetComment(), "made by hand\n");
  EXPECT_EQ(r->coder.GetPictFormat(), PictFormatPbm);
}

TEST(PnmRead, CommentsEverywhereInTheHeaderAndCrLfLineEnds) {
  ScratchDir dir;
  auto r = ReadPnm(dir, "P2\r\n# one\r\n2 # between\r\n1\n#two\n15\n0 #in data\n15\n", "in.pgm");
  ASSERT_EQ(r->error, "");
  // With a maximum of 15 the samples 0 and 15 become 0 and 255. The comment between them is
  // skipped as data but still collected, and the carriage returns do not reach the comment text.
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{0, 255}));
  EXPECT_EQ(r->coder.GetComment(), " one\n between\ntwo\nin data\n");
}

TEST(PnmRead, AsciiSamplesAreMappedToEightBits) {
  struct Case {
    const char* text;
    std::vector<int> gray;
  };
  // A sample becomes sample * 255 / maximum, rounded down: 7 of 15 gives 119, and 32768 of 65535
  // gives 127.5, stored as 127.
  const Case cases[] = {
      {"P2 2 1 15 0 15", {0, 255}},
      {"P2 2 1 15 7 15", {119, 255}},
      {"P2 3 1 65535 65535 32768 0", {255, 127, 0}},
      {"P2 2 1 255 1 2", {1, 2}},
      {"P2 3 1 255 9", {9, 0, 0}},  // the file ends early: the rest stays 0
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    auto r = ReadPnm(dir, c.text);
    ASSERT_EQ(r->error, "") << c.text;
    EXPECT_EQ(r->pict->GetPictType(), PictTypeGray) << c.text;
    EXPECT_EQ(IndexesOf(*r->pict), c.gray) << c.text;
  }
}

TEST(PnmRead, ColourSamplesBecomeBlueGreenRed) {
  ScratchDir dir;
  auto ascii = ReadPnm(dir, "P3 2 1 255 255 0 0  1 2 3");
  ASSERT_EQ(ascii->error, "");
  EXPECT_EQ(ascii->pict->GetBitCount(), 24);
  EXPECT_EQ(RgbOf(*ascii->pict), (Bytes{255, 0, 0, 1, 2, 3}));
  // RgbOf returns red first, so the raw row is checked too: the pure red pixel is stored as 0, 0,
  // 255.
  EXPECT_EQ(ascii->pict->GetLineArray()[0][0], 0);
  EXPECT_EQ(ascii->pict->GetLineArray()[0][2], 255);

  // The length is passed because the samples contain zero bytes, at which a plain literal would
  // end.
  auto binary = ReadPnm(dir, std::string("P6 2 1 255\n") + std::string("\xFF\x00\x00\x01\x02\x03", 6));
  ASSERT_EQ(binary->error, "");
  const unsigned char* row = binary->pict->GetLineArray()[0];
  EXPECT_EQ((Bytes{row[0], row[1], row[2]}), (Bytes{0, 0, 255}));
  EXPECT_EQ(RgbOf(*binary->pict), (Bytes{255, 0, 0, 1, 2, 3}));
}

TEST(PnmRead, BinaryDataStartsAfterExactlyOneWhiteSpaceByte) {
  ScratchDir dir;
  // The first samples are a space and a line feed: pixel data, not header.
  auto gray = ReadPnm(dir, std::string("P5 3 1 255\n \n#", 14));
  ASSERT_EQ(gray->error, "");
  // The 35 is a '#', which would open a comment in the header but is a plain sample here.
  EXPECT_EQ(IndexesOf(*gray->pict), (std::vector<int>{32, 10, 35}));

  auto scaled = ReadPnm(dir, std::string("P5 2 1 3\n\x03\x01", 11));
  ASSERT_EQ(scaled->error, "");
  // Binary samples are scaled as well: with a maximum of 3, 1 becomes 85.
  EXPECT_EQ(IndexesOf(*scaled->pict), (std::vector<int>{255, 85}));

  // P4: 10 pixels are two bytes a row, the leftmost in the top bit.
  auto bits = ReadPnm(dir, std::string("P4 10 2\n\x20\xC0\x80\x40", 12));
  ASSERT_EQ(bits->error, "");
  // Row one is 0x20 0xC0: 00100000, then 11 from the top of the second byte, whose other six bits
  // are padding. Row two starts afresh at 0x80.
  EXPECT_EQ(IndexesOf(*bits->pict),
            (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(PnmRead, RefusalsNameTheFault) {
  struct Case {
    std::string text;
    const char* error;
  };
  // Type numbers are the character less 48, so a file ending after the P gives -1 - 48 = -49.
  // Binary types refuse a maximum above 255, while the ASCII ones take up to 65535 as tested
  // above.
  const Case cases[] = {
      {"X1 1 1 0", "シグネクチャがPNM,PBM,PGM,PPMの物ではありません。"},
      {"P7 1 1", "知らない PNM,PBM,PGM,PPM のファイルタイプ(7)です。"},
      {"P", "知らない PNM,PBM,PGM,PPM のファイルタイプ(-49)です。"},
      {"P1 0 1 0", "サイズが０の画像は作成できません。"},
      {"P1 2 1 1 2", "PBM:画像の中に異常な文字(2)が含まれています。"},
      {"P2 2 1 255 1 x", "PGM:画像の中に異常な文字(x)が含まれています。"},
      {"P3 1 1 255 1 2 =", "PPM:画像の中に異常な文字(=)が含まれています。"},
      {"P2 1 1 255 -1", "PGM:画像の中に異常な値(-1)が含まれています。"},
      {"P3 1 1 255 1 300 1", "PPM:画像の中に異常な値(300)が含まれています。"},
      {"P2 1 1 0 0", "PPM:最大値を読み込めませんでした。"},
      {"P3 1 1 0 0 0 0", "PPM:最大値を読み込めませんでした。"},
      {"P5 1 1 0\n\x01", "PPM:最大値を読み込めませんでした。"},
      {"P5 1 1 300\n\x01", "PGM:最大値(300)が255を越えています。\nこれには対応できていません。"},
      {"P6 1 1 256\n\x01\x01\x01", "PPM:最大値(256)が255を越えています。\nこれには対応できていません。"},
      {"P5 2 1 100\n\x01\xC8", "PGM:画像の中に大きすぎる値(200)が含まれています。"},
      {"P6 1 1 100\n\x01\x02\xC8", "PGM:画像の中に大きすぎる値(200)が含まれています。"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    EXPECT_EQ(ReadPnm(dir, c.text)->error, c.error) << c.text;
  }
}

TEST(PnmRead, InfoGivesBitCountAndSize) {
  struct Case {
    const char* text;
    int bitCount;
    CSize size;
  };
  // The headers stop before any pixel data, so ReadInfo must manage without it. White space before
  // the signature is accepted.
  const Case cases[] = {
      {"P1\n3 2\n", 1, CSize(3, 2)},   {"P4 # c\n640 480\n", 1, CSize(640, 480)},
      {"P2 7 9 255", 8, CSize(7, 9)},  {"P5 1 1 255\n", 8, CSize(1, 1)},
      {" P3 5 6 255", 24, CSize(5, 6)}, {"P6\n#x\n10\n20\n255\n", 24, CSize(10, 20)},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    CPxPictCoderPnm coder;
    int bitCount = 0;
    CSize size;
    const CString path = WriteFixture(dir, "info.ppm", BytesOf(c.text));
    ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "") << c.text;
    EXPECT_EQ(bitCount, c.bitCount) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
    // Holds for the P1 and P5 contents too: all cases are written as info.ppm, so the expected
    // format does not follow the signature.
    EXPECT_EQ(coder.GetPictFormat(), PictFormatPpm);
  }
}

TEST(PnmRead, DamagedFilesNeverCrash) {
  CHeadlessHost host;
  for (const std::string& text : {std::string("P1\n#c\n3 2\n1 0 1\n0 1 0\n"), std::string("P2 2 2 15 0 15 7 3"),
                                 std::string("P3 1 2 255 1 2 3 4 5 6"), std::string("P4 10 2\n\x20\xC0\x80\x40", 12),
                                 std::string("P5 2 2 100\n\x01\x02\x03\x04", 15),
                                 std::string("P6 1 1 255\n\x01\x02\x03", 14)}) {
    ReadDamagedCopies([] { return new CPxPictCoderPnm; }, "damaged.pnm", BytesOf(text));
  }
}

}  // namespace
