/*
 * Tests the reader and writer for the six PNM forms, P1 to P6. Reading turns a short string into a
 * file, runs a coder over it and checks the picture, the collected comment or the refusal text.
 * Writing queues a choice for the encoding dialog, saves a picture and compares the bytes or reads
 * them back. Questions and warnings show up as message boxes of the headless host, and their
 * answers are queued before the write. The comment lives in the coder object and the encoding mode
 * in a static, so tests that depend on them keep the coder or restore the mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPnmSaveDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

// Keeps the coder as well as the picture, because the comment and the format are asked from the
// coder after the read.
struct PnmRead {
  std::unique_ptr<CPxPict> pict = std::make_unique<CPxPict>();
  CPxPictCoderPnm coder;
  CString error;
};

// Reads text as a file of the given name through a fresh coder.
std::unique_ptr<PnmRead> ReadPnm(const ScratchDir& dir, const std::string& text, const char* name = "in.pnm") {
  auto result = std::make_unique<PnmRead>();
  const CString path = WriteFixture(dir, name, BytesOf(text));
  // An empty error means that Read didn't throw. A failed read still returns a picture, so tests
  // check error first.
  result->error = ThrownText([&] { result->coder.Read(path, result->pict.get()); });
  return result;
}

TEST(PnmRead, AsciiBitmapWithCommentKeepsTheCommentText) {
  ScratchDir dir;
  auto r = ReadPnm(dir, "P1\n#made by hand\n3 2\n1 0 1\n0 1 0\n", "in.pbm");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetBitCount(), 1);
  EXPECT_EQ(r->pict->GetPictType(), PictTypeIndex);
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(PaletteOf(*r->pict, 2), (Bytes{255, 255, 255, 0, 0, 0}));  // a file bit 1 is black
  // The # is dropped and a line feed closes each comment line, so several comments can be joined
  // into one text.
  EXPECT_EQ(r->coder.GetComment(), "made by hand\n");
  EXPECT_EQ(r->coder.GetPictFormat(), PictFormatPbm);
}

TEST(PnmRead, CommentsEverywhereInTheHeaderAndCrLfLineEnds) {
  ScratchDir dir;
  // The header says 2 x 1 with maximum 15. Comments stand after the signature, between the two
  // sizes, before the maximum and between two samples.
  auto r = ReadPnm(dir, "P2\r\n# one\r\n2 # between\r\n1\n#two\n15\n0 #in data\n15\n", "in.pgm");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{0, 255}));
  // The carriage returns are gone, while the space after a # is kept, so " one" and "two" differ
  // at the start.
  EXPECT_EQ(r->coder.GetComment(), " one\n between\ntwo\nin data\n");
}

TEST(PnmRead, AsciiSamplesAreMappedToEightBits) {
  struct Case {
    const char* text;
    std::vector<int> gray;
  };
  // A sample v becomes floor(v * 255 / maximum): 7 of 15 gives 1785 / 15 = 119, and 32768 of 65535
  // gives 127.5, cut to 127. With maximum 255 values pass unchanged.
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
  // Rows in memory are blue, green, red: the red 255 of the first pixel is byte 2, not byte 0.
  EXPECT_EQ(ascii->pict->GetLineArray()[0][0], 0);
  EXPECT_EQ(ascii->pict->GetLineArray()[0][2], 255);

  // The length 6 is needed, since a string built from the literal alone would end at the first
  // \x00.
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
  EXPECT_EQ(IndexesOf(*gray->pict), (std::vector<int>{32, 10, 35}));

  // The scaling of the text forms holds for binary samples too: 3 of 3 gives 255 and 1 of 3 gives
  // 85.
  auto scaled = ReadPnm(dir, std::string("P5 2 1 3\n\x03\x01", 11));
  ASSERT_EQ(scaled->error, "");
  EXPECT_EQ(IndexesOf(*scaled->pict), (std::vector<int>{255, 85}));

  // P4: 10 pixels are two bytes a row, the leftmost in the top bit.
  auto bits = ReadPnm(dir, std::string("P4 10 2\n\x20\xC0\x80\x40", 12));
  ASSERT_EQ(bits->error, "");
  EXPECT_EQ(IndexesOf(*bits->pict),
            (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(PnmRead, RefusalsNameTheFault) {
  // text is a std::string so that a case can hold sample bytes with an explicit length; each
  // picture is kept to one or two pixels.
  struct Case {
    std::string text;
    const char* error;
  };
  // The type is the character less '0'. After a lone P the read gives -1 for the end of the file,
  // and -1 - 48 = -49. A prefix needn't match the form: a maximum of 0 is told as PPM for P2, P3
  // and P5, and a too large binary sample as PGM even in P6. The bytes 03 E9 are 1001, one above
  // their maximum.
  const Case cases[] = {
      {"X1 1 1 0", "PNM:シグネクチャがPNM,PBM,PGM,PPMの物ではありません。"},
      {"P7 1 1", "PNM:知らない PNM,PBM,PGM,PPM のファイルタイプ(7)です。"},
      {"P", "PNM:知らない PNM,PBM,PGM,PPM のファイルタイプ(-49)です。"},
      {"P1 0 1 0", "PNM:サイズが０の画像は作成できません。"},
      {"P1 2 1 1 2", "PBM:画像の中に異常な文字(2)が含まれています。"},
      {"P2 2 1 255 1 x", "PGM:画像の中に異常な文字(x)が含まれています。"},
      {"P3 1 1 255 1 2 =", "PPM:画像の中に異常な文字(=)が含まれています。"},
      {"P2 1 1 255 -1", "PGM:画像の中に異常な値(-1)が含まれています。"},
      {"P3 1 1 255 1 300 1", "PPM:画像の中に異常な値(300)が含まれています。"},
      {"P2 1 1 0 0", "PPM:最大値を読み込めませんでした。"},
      {"P3 1 1 0 0 0 0", "PPM:最大値を読み込めませんでした。"},
      {"P5 1 1 0\n\x01", "PPM:最大値を読み込めませんでした。"},
      {"P5 1 1 70000\n\x01\x01", "PGM:最大値(70000)が65535を越えています。\nこれには対応できていません。"},
      {"P6 1 1 65536\n\x01\x01\x01\x01\x01\x01", "PPM:最大値(65536)が65535を越えています。\nこれには対応できていません。"},
      {std::string("P5 1 1 1000\n\x03\xE9", 14), "PGM:画像の中に大きすぎる値(1001)が含まれています。"},
      {"P5 2 1 100\n\x01\xC8", "PGM:画像の中に大きすぎる値(200)が含まれています。"},
      {"P6 1 1 100\n\x01\x02\xC8", "PGM:画像の中に大きすぎる値(200)が含まれています。"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    EXPECT_EQ(ReadPnm(dir, c.text)->error, c.error) << c.text;
  }
}

// Binary samples above 255 take two bytes, most significant first, and
// become 8-bit levels by the rule of the text forms: floor(v * 255 / maxval).
TEST(PnmRead, SixteenBitSamplesFollowTheRuleOfTheTextForms) {
  // 256 is the smallest maximum that needs two bytes for a sample, 65535 the largest that is
  // accepted.
  for (const int maxval : {256, 1000, 4095, 65535}) {
    SCOPED_TRACE(maxval);
    const int width = 300;
    std::string binary = "P5 " + std::to_string(width) + " 1 " + std::to_string(maxval) + "\n";
    std::string text = "P2 " + std::to_string(width) + " 1 " + std::to_string(maxval) + "\n";
    std::vector<int> expected;
    for (int x = 0; x < width; ++x) {
      // Spreads the samples evenly from 0 to the maximum: x = 299 gives exactly maxval, so both
      // ends of the scale are covered.
      const int v = static_cast<int>(static_cast<long long>(x) * maxval / (width - 1));
      // Appended byte by byte, so zero bytes stay in the string, as they do at x = 0.
      binary += static_cast<char>(v >> 8);
      binary += static_cast<char>(v & 0xFF);
      text += std::to_string(v) + " ";
      // For maxval 1000 and x = 150, v is 501 and the level is 127755 / 1000, cut to 127. Rounding
      // to the nearest level would give 128.
      expected.push_back(static_cast<int>(static_cast<long long>(v) * 255 / maxval));
    }
    ScratchDir dir;
    auto fromBinary = ReadPnm(dir, binary);
    auto fromText = ReadPnm(dir, text);
    ASSERT_EQ(fromBinary->error, "");
    ASSERT_EQ(fromText->error, "");
    EXPECT_EQ(IndexesOf(*fromBinary->pict), expected);
    EXPECT_EQ(IndexesOf(*fromText->pict), expected);
  }

  // 0x1234, 0xABCD, 0xFF00 of 65535: red 18, green 171, blue 254.
  ScratchDir dir;
  // 65535 is 255 * 257, so a level is the sample divided by 257 and cut: 0x1234 is 4660, which
  // gives 18.
  auto rgb = ReadPnm(dir, std::string("P6 1 1 65535\n\x12\x34\xAB\xCD\xFF\x00", 19));
  ASSERT_EQ(rgb->error, "");
  EXPECT_EQ(RgbOf(*rgb->pict), (Bytes{18, 171, 254}));

  // The file ends inside the second sample: the first is read, the second
  // stays as created.
  auto cut = ReadPnm(dir, std::string("P5 2 1 65535\n\xFF\xFF\x80", 16));
  ASSERT_EQ(cut->error, "");
  EXPECT_EQ(IndexesOf(*cut->pict), (std::vector<int>{255, 0}));
}

TEST(PnmRead, InfoGivesBitCountAndSize) {
  struct Case {
    const char* text;
    int bitCount;
    CSize size;
  };
  // The bitmap forms give 1 bit and end after the height; the others also have a maximum. White
  // space before the P and comments between the fields are accepted.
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
    // None of these texts has pixel data. The name stays info.ppm for all six forms.
    const CString path = WriteFixture(dir, "info.ppm", BytesOf(c.text));
    ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "") << c.text;
    EXPECT_EQ(bitCount, c.bitCount) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
    // The format follows the file name and not the signature: P1 in a .ppm file is still Ppm.
    EXPECT_EQ(coder.GetPictFormat(), PictFormatPpm);
    EXPECT_EQ(coder.GetInfoRefusal(), "") << c.text;
  }

  // A maximum the read refuses is told with the size.
  ScratchDir dir;
  CPxPictCoderPnm coder;
  int bitCount = 0;
  CSize size;
  const CString path = WriteFixture(dir, "big.pgm", BytesOf("P5 4 3 # c\n70000\n"));
  // Read throws for such a maximum; ReadInfo gives the size and leaves the text for
  // GetInfoRefusal.
  ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
  EXPECT_EQ(size, CSize(4, 3));
  EXPECT_EQ(coder.GetInfoRefusal(), "PGM:最大値(70000)が65535を越えています。\nこれには対応できていません。");
}

TEST(PnmRead, InfoReadsLeaveTheCommentOfTheLastRead) {
  ScratchDir dir;
  const CString path = WriteFixture(dir, "c.pgm", BytesOf("P2\n# note\n1 1 255 9\n"));
  CPxPictCoderPnm coder;
  CPxPict pict;
  ASSERT_EQ(ThrownText([&] { coder.Read(path, &pict); }), "");
  int bitCount = 0;
  CSize size;
  // Two info reads in a row pass over the same comment line; they may neither clear the stored
  // text nor add to it.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
  EXPECT_EQ(coder.GetComment(), " note\n");
}

TEST(PnmRead, DamagedFilesNeverCrash) {
  CHeadlessHost host;
  // One small file for each signature, P1 to P6, so the damage reaches the text and the binary
  // reader of each form.
  for (const std::string& text : {std::string("P1\n#c\n3 2\n1 0 1\n0 1 0\n"), std::string("P2 2 2 15 0 15 7 3"),
                                 std::string("P3 1 2 255 1 2 3 4 5 6"), std::string("P4 10 2\n\x20\xC0\x80\x40", 12),
                                 std::string("P5 2 2 100\n\x01\x02\x03\x04", 15),
                                 std::string("P6 1 1 255\n\x01\x02\x03", 14)}) {
    // All four prefixes are allowed, since a refusal may carry the prefix of another form, as
    // RefusalsNameTheFault shows.
    ReadDamagedCopies([] { return new CPxPictCoderPnm; }, "damaged.pnm", BytesOf(text),
                      {{"PNM:", "PBM:", "PGM:", "PPM:"}, DamagedReadRule::ReadAsFarAsItGoes});
  }
}

}  // namespace

namespace {

// Button ids of the encoding dialog: kAscii leads to P1, P2 or P3, kBinary to P4, P5 or P6.
constexpr UINT kAscii = 5000;
constexpr UINT kBinary = 5001;

// Writes pict to name through a fresh coder, choosing mode in the dialog;
// returns the thrown text ("" on success).
CString WritePnm(CHeadlessHost& host, const ScratchDir& dir, const char* name, CPxPict& pict, UINT modeId,
                 const CString& comment = "") {
  // The dialog opens inside Write, so its answer has to be waiting before the call.
  QueueClicksThenOk(host, {modeId});
  CPxPictCoderPnm coder;
  // The coder is new, so a comment reaches the file only if it is set here; with "" no comment
  // line is written.
  coder.SetComment(comment);
  return ThrownText([&] { coder.Write(dir.File(name), &pict); });
}

// Built from the whole byte range, so zero bytes in packed data stay in the string and can be
// compared.
std::string FileText(const ScratchDir& dir, const char* name) {
  const Bytes bytes = ReadBytes(dir.Path() + "/" + name);
  return std::string(bytes.begin(), bytes.end());
}

// Index 0 is white and index 1 black, the same palette that a PBM read gives, so round trips keep
// both pixels and colours.
const RGBQUAD kWhiteBlack[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};

TEST(PnmWrite, EveryLayoutRoundTripsInBothEncodings) {
  struct Case {
    const char* name;
    int bitCount;
    EPictType type;
    const char* ascii;
    const char* binary;
  };
  // The first three names fix the form themselves; with .pnm the picture's depth decides between
  // bitmap, gray and colour.
  const Case cases[] = {
      {"out.pbm", 1, PictTypeIndex, "P1", "P4"}, {"out.pgm", 8, PictTypeGray, "P2", "P5"},
      {"out.ppm", 24, PictTypeRgb, "P3", "P6"},  {"out.pnm", 1, PictTypeIndex, "P1", "P4"},
      {"out.pnm", 8, PictTypeGray, "P2", "P5"},  {"out.pnm", 24, PictTypeRgb, "P3", "P6"},
  };
  for (const Case& c : cases) {
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " binary" : " ascii") + " " + std::to_string(c.bitCount));
      CHeadlessHost host;
      ScratchDir dir;
      // 37 pixels don't fill whole bytes: in P4 a row is 5 bytes with 3 bits of padding.
      auto pict = MakePict(37, 5, c.bitCount, c.type, [](int x, int y) { return static_cast<DWORD>(x * 0x030507 + y * 0x4D2B11); },
                           c.bitCount == 1 ? kWhiteBlack : nullptr);
      ASSERT_EQ(WritePnm(host, dir, c.name, *pict, binary ? kBinary : kAscii), "");
      EXPECT_EQ(FileText(dir, c.name).substr(0, 3), std::string(binary ? c.binary : c.ascii) + "\n");
      CPxPict back;
      CPxPictCoderPnm reader;
      ASSERT_EQ(ThrownText([&] { reader.Read(dir.File(c.name), &back); }), "");
      EXPECT_EQ(back.GetBitCount(), c.bitCount);
      EXPECT_EQ(RgbOf(back), RgbOf(*pict));
      // Each picture already fits its form, so no question or warning may come up.
      EXPECT_TRUE(host.Boxes().empty());
    }
  }
}

TEST(PnmWrite, PackedBitmapRowsAreWholeBytes) {
  CHeadlessHost host;
  ScratchDir dir;
  auto pict = MakePict(10, 2, 1, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>(x == 9 || y == 1); }, kWhiteBlack);
  ASSERT_EQ(WritePnm(host, dir, "out.pbm", *pict, kBinary), "");
  // Row 0 has only pixel 9 set, which is 0x00 0x40. Row 1 has all ten, 0xFF 0xC0, and the six bits
  // left over are 0.
  EXPECT_EQ(FileText(dir, "out.pbm"), std::string("P4\n10 2\n\x00\x40\xFF\xC0", 12));
}

TEST(PnmWrite, AsciiLinesFollowTheCountingRules) {
  CHeadlessHost host;
  ScratchDir dir;
  // P1: a line feed after every 35 pixels of the whole picture.
  auto bits = MakePict(20, 2, 1, PictTypeIndex, [](int x, int) { return static_cast<DWORD>(x & 1); }, kWhiteBlack);
  ASSERT_EQ(WritePnm(host, dir, "bits.pbm", *bits, kAscii), "");
  std::string pixels;
  for (int i = 0; i < 40; ++i) {
    pixels += (i % 20) & 1 ? "1 " : "0 ";
    if (i == 34) pixels += '\n';
  }
  EXPECT_EQ(FileText(dir, "bits.pbm"), "P1\n20 2\n" + pixels);

  // P2: a line feed after the value that takes the character count above 66.
  auto gray = MakePict(20, 1, 8, PictTypeGray, [](int, int) { return 255u; });
  ASSERT_EQ(WritePnm(host, dir, "gray.pgm", *gray, kAscii), "");
  std::string values;
  for (int i = 0; i < 20; ++i) {
    values += "255 ";
    // After 16 values the count is 64, not yet above 66; the seventeenth takes it to 68. The file
    // has no line feed after the last value.
    if (i == 16) values += '\n';  // 17 x 4 = 68 characters
  }
  EXPECT_EQ(FileText(dir, "gray.pgm"), "P2\n20 1\n255\n" + values);
}

TEST(PnmWrite, BlackAndWhiteFollowTheBrighterEntry) {
  CHeadlessHost host;
  ScratchDir dir;
  const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // Pixel 0 is black here, and black is 1 in the file, so the indexes 0 1 are written as 1 0. The
  // colour decides, not the index.
  auto swapped = MakePict(2, 1, 1, PictTypeIndex, [](int x, int) { return static_cast<DWORD>(x); }, blackWhite);
  ASSERT_EQ(WritePnm(host, dir, "a.pbm", *swapped, kAscii), "");
  EXPECT_EQ(FileText(dir, "a.pbm"), "P1\n2 1\n1 0 ");

  auto plain = MakePict(2, 1, 1, PictTypeIndex, [](int x, int) { return static_cast<DWORD>(x); }, kWhiteBlack);
  ASSERT_EQ(WritePnm(host, dir, "b.pbm", *plain, kAscii), "");
  EXPECT_EQ(FileText(dir, "b.pbm"), "P1\n2 1\n0 1 ");
  EXPECT_TRUE(host.Boxes().empty());

  // Colours other than pure black and white: asked first.
  const RGBQUAD colours[2] = {{0, 0, 200, 0}, {10, 10, 10, 0}};  // red, near black
  auto coloured = MakePict(2, 1, 1, PictTypeIndex, [](int x, int) { return static_cast<DWORD>(x); }, colours);
  // The answer has to be queued first, because the question comes up inside Write.
  host.QueueAnswer(IDNO);
  EXPECT_EQ(WritePnm(host, dir, "c.pbm", *coloured, kAscii), "PBM:ファイルの保存を中止しました。");
  // After the refusal no file may remain at that name.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/c.pbm"));
  host.QueueAnswer(IDYES);
  // Of the two entries red is the brighter and counts as white, 0; near black becomes 1. The
  // pixels 0 1 in the top bits make 01000000, which is 0x40.
  ASSERT_EQ(WritePnm(host, dir, "c.pbm", *coloured, kBinary), "");
  EXPECT_EQ(FileText(dir, "c.pbm"), std::string("P4\n2 1\n\x40", 8));  // the red entry is the brighter one
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].text, "PBM:PBMは白黒画像しか保存できません。\n白黒画像になりますがいいですか？");
  // The mask leaves only the button kind, so the check doesn't depend on an icon flag.
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
}

TEST(PnmWrite, CommentLinesAreWrittenWhenTheyArePlainAscii) {
  struct Case {
    const char* comment;
    const char* lines;
  };
  // The last line needs no line feed of its own, and one that ends the comment adds no empty line:
  // "one\n" gives one line. Two bare line feeds give two empty comment lines.
  const Case cases[] = {{"one\ntwo", "#one\n#two\n"}, {"one\n", "#one\n"}, {"", ""}, {"\n\n", "#\n#\n"}};
  for (const Case& c : cases) {
    CHeadlessHost host;
    ScratchDir dir;
    auto pict = MakePict(1, 1, 8, PictTypeGray, [](int, int) { return 7u; });
    ASSERT_EQ(WritePnm(host, dir, "c.pgm", *pict, kAscii, c.comment), "");
    EXPECT_EQ(FileText(dir, "c.pgm"), std::string("P2\n") + c.lines + "1 1\n255\n7 ") << c.comment;
  }

  CHeadlessHost host;
  ScratchDir dir;
  auto pict = MakePict(1, 1, 8, PictTypeGray, [](int, int) { return 7u; });
  // One line outside ASCII drops the whole comment, the plain abc included. The picture is saved
  // all the same, after a warning.
  ASSERT_EQ(WritePnm(host, dir, "k.pgm", *pict, kAscii, "日本語\nabc"), "");
  EXPECT_EQ(FileText(dir, "k.pgm"), "P2\n1 1\n255\n7 ");
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "PNM:コメントの中に漢字等は入れられません。\nコメントは入れずに保存します。");
}

TEST(PnmWrite, ConversionQuestionsAndRefusals) {
  struct Case {
    const char* name;
    int bitCount;
    EPictType type;
    const char* question;  // null: refused without a question
    const char* refusal;
    int convertedBits;
  };
  // Each picture has the wrong depth for its form. The .pnm, .pgm and .ppm cases offer a
  // conversion; .pbm refuses gray outright.
  const Case cases[] = {
      {"q.pnm", 4, PictTypeIndex,
       "PNM:PNMではIndex1bpp,Gray8bpp,RGB24bppの画像しか保存できません。\n     RGB24bpp画像に変換してもいいですか？",
       "PNM:ファイルの保存を中止しました。", 24},
      {"q.pgm", 24, PictTypeRgb, "PGM:PGMではGray8bppの画像しか保存できません。\n    Gray8bppの画像に変換してもいいですか？",
       "PGM:ファイルの保存を中止しました。", 8},
      {"q.ppm", 8, PictTypeGray, "PPM:PPMではRGB24bppの画像しか保存できません。\n    RGB24bpp画像に変換してもいいですか？",
       "PPM:ファイルの保存を中止しました。", 24},
      {"q.pbm", 8, PictTypeGray, nullptr, "PBM:PBMではIndex1bppの画像しか保存できません。", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case: the IDNO that the .pbm case doesn't use can't answer a question of
    // another case.
    CHeadlessHost host;
    ScratchDir dir;
    auto pict = MakePict(3, 2, c.bitCount, c.type, [](int x, int y) { return static_cast<DWORD>(x + 3 * y); });
    host.QueueAnswer(IDNO);
    EXPECT_EQ(WritePnm(host, dir, c.name, *pict, kBinary), c.refusal);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/" + c.name));
    // After a no the caller's picture has to be as it was, and the second write below starts from
    // it.
    EXPECT_EQ(pict->GetBitCount(), c.bitCount);
    if (!c.question) {
      EXPECT_TRUE(host.Boxes().empty());
      continue;
    }
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, c.question);
    EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);

    // The same picture is written again, this time with a yes.
    host.QueueAnswer(IDYES);
    ASSERT_EQ(WritePnm(host, dir, c.name, *pict, kBinary), "");
    EXPECT_EQ(pict->GetBitCount(), c.convertedBits);  // the caller's picture was converted
    CPxPict back;
    CPxPictCoderPnm reader;
    ASSERT_EQ(ThrownText([&] { reader.Read(dir.File(c.name), &back); }), "");
    EXPECT_EQ(back.GetBitCount(), c.convertedBits);
    // pict is the converted picture by now, so this checks the writing and not what the conversion
    // lost, such as colour when 24 bits become gray.
    EXPECT_EQ(RgbOf(back), RgbOf(*pict));
  }
}

TEST(PnmWrite, CancelWrongExtensionAndUnknownMode) {
  CHeadlessHost host;
  ScratchDir dir;
  auto pict = MakePict(2, 2, 24, PictTypeRgb, [](int, int) { return 0x123456u; });
  CPxPictCoderPnm coder;
  // The first write opens the dialog and is cancelled; that leaves one entry in Dialogs(), which
  // the count after the next write builds on.
  QueueCancel(host);
  EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("a.ppm"), pict.get()); }), "PNM:保存を中止します。");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/a.ppm"));
  EXPECT_EQ(host.PendingDialogScripts(), 0u);

  EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("a.bmp"), pict.get()); }), "PNM:保存する拡張子が異常です。");
  EXPECT_EQ(host.Dialogs().size(), 1u);  // refused before the dialog

  // The mode is shared by all coders, so it is put back at the end of the test.
  const int saved = CPxPictCoderPnm::m_nEncodeMode;
  CPxPictCoderPnm::m_nEncodeMode = 7;  // no button stands for it
  // With mode 7 the OK picks no encoding, so Write itself has to refuse the unknown value.
  host.QueueDialog([](CWindowDriver& d) { d.Ok(); });
  EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("a.ppm"), pict.get()); }), "PNM:知らないエンコードモードです。");
  CPxPictCoderPnm::m_nEncodeMode = saved;
}

TEST(PnmWrite, CommentOfAReadFileIsWrittenBack) {
  CHeadlessHost host;
  ScratchDir dir;
  const CString in = WriteFixture(dir, "in.pgm", BytesOf("P2\n# first\n#second\n1 1 255 9\n"));
  CPxPict pict;
  // One coder both reads and writes, because the comment travels in it and not in the picture.
  // WritePnm makes a new coder and would lose it.
  CPxPictCoderPnm coder;
  ASSERT_EQ(ThrownText([&] { coder.Read(in, &pict); }), "");
  QueueClicksThenOk(host, {kAscii});
  ASSERT_EQ(ThrownText([&] { coder.Write(dir.File("out.pgm"), &pict); }), "");
  // The space after the first # was kept by the read, so both lines come back exactly as they
  // stood.
  EXPECT_EQ(FileText(dir, "out.pgm"), "P2\n# first\n#second\n1 1\n255\n9 ");
}

}  // namespace

namespace {

TEST(PnmSaveDialog, ShowsTheEncodeModeAndStoresItOnOkOnly) {
  CHeadlessHost host;
  // Saved because the dialog changes the static that every later write starts from.
  const int saved = CPxPictCoderPnm::m_nEncodeMode;
  CPxPictCoderPnm::m_nEncodeMode = CPxPictCoderPnm::EncodeBinary;
  // Clicks the other button and cancels. If the click alone stored the mode, the check after
  // DoModal would find EncodeAscii.
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "PNM 保存オプション");
    EXPECT_EQ(d.Text(kAscii), "アスキーエンコード");
    EXPECT_EQ(d.Check(kBinary), BST_CHECKED);
    EXPECT_EQ(d.Check(kAscii), BST_UNCHECKED);
    d.Click(kAscii);
    d.Cancel();
  });
  EXPECT_EQ(CPxPictCoderPnmSaveDlg().DoModal(), IDCANCEL);
  EXPECT_EQ(CPxPictCoderPnm::m_nEncodeMode, CPxPictCoderPnm::EncodeBinary);

  QueueClicksThenOk(host, {kAscii});
  EXPECT_EQ(CPxPictCoderPnmSaveDlg().DoModal(), IDOK);
  EXPECT_EQ(CPxPictCoderPnm::m_nEncodeMode, CPxPictCoderPnm::EncodeAscii);
  // Opened again without a click, the dialog has to show the mode stored by the OK before.
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(kAscii), BST_CHECKED);
    d.Ok();
  });
  EXPECT_EQ(CPxPictCoderPnmSaveDlg().DoModal(), IDOK);
  // The checks above are EXPECT_ forms, which don't leave the function, so a failure doesn't skip
  // this line.
  CPxPictCoderPnm::m_nEncodeMode = saved;
}

}  // namespace
