/*
 * Tests the PCX coder on files that the tests build themselves. The read half joins a 128-byte
 * header, pixel codes and, where needed, a colour map, writes them to a scratch folder and checks
 * the error text or the decoded picture. The write half saves a made-up picture under a headless
 * host, checks the raw bytes and reads the file back. Answers to the 16-colour dialog have to be
 * queued before the call that opens it. The chosen layout is a static of the coder, so the dialog
 * test restores it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPcxSaveDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

// Stores the low byte first and drops everything above bit 15, so negative corners come out in
// two's complement: -2 becomes FE FF. There is no bounds check; offset + 1 must lie inside bytes.
void PutLe16At(Bytes& bytes, size_t offset, int value) {
  bytes[offset] = static_cast<unsigned char>(value);
  bytes[offset + 1] = static_cast<unsigned char>(value >> 8);
}

// Gives the unsigned value, 0 to 65535, so the -1 for a file that is too short can't be mistaken
// for a stored number; a stored -1 reads as 65535.
int Le16At(const Bytes& bytes, size_t offset) {
  return offset + 2 <= bytes.size() ? bytes[offset] | (bytes[offset + 1] << 8) : -1;
}

// A 128-byte PCX header, each field at its offset in the file; the fields a
// test does not name are zero.
Bytes PcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
                const Bytes& colorMap = {}) {
  // The zero fill matters: a map that stays all black makes the reader use its default colours.
  Bytes h(128, 0);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // encoding: run lengths
  h[3] = static_cast<unsigned char>(bitsPerPixel);
  PutLe16At(h, 4, 0);           // Xmin
  PutLe16At(h, 6, 0);           // Ymin
  // The corners are inclusive, hence the - 1: width 10 gives Xmax 9. A height of -1 gives Ymax -2,
  // which HeaderRefusals uses for a picture without rows.
  PutLe16At(h, 8, width - 1);   // Xmax
  PutLe16At(h, 10, height - 1); // Ymax
  // At most 48 bytes, 16 entries of three, fit between offset 16 and offset 64; a longer map would
  // run into the plane count at 65.
  std::copy_n(colorMap.begin(), std::min<size_t>(colorMap.size(), 48), h.begin() + 16);
  h[65] = static_cast<unsigned char>(planes);
  PutLe16At(h, 66, bytesPerLine);
  return h;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The 256-colour map at the end of a file: marker 12, entry i = (i, 2i, 255 - i).
Bytes ColorMap256() {
  Bytes out{12};
  // The casts wrap above 255: entry 200 has green 400 - 256 = 144. With the marker the block is 1
  // + 3 * 256 = 769 bytes.
  for (int i = 0; i < 256; ++i) out.insert(out.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i),
                                                       static_cast<unsigned char>(255 - i)});
  return out;
}

// What one read left behind. error is empty when nothing was thrown; pict exists either way, so a
// test checks error before it looks at the pixels.
struct PcxRead {
  std::unique_ptr<CPxPict> pict = std::make_unique<CPxPict>();
  CString error;
};

std::unique_ptr<PcxRead> ReadPcx(const Bytes& file) {
  ScratchDir dir;
  auto result = std::make_unique<PcxRead>();
  const CString path = WriteFixture(dir, "in.pcx", file);
  CPxPictCoderPcx coder;
  // Read reports failure by throwing. ThrownText turns that into a string, so refusals and
  // successes are compared the same way.
  result->error = ThrownText([&] { coder.Read(path, result->pict.get()); });
  return result;
}

TEST(PcxRead, HeaderRefusals) {
  // These headers have no pixel data behind them, so each refusal has to come from the header
  // fields alone.
  Bytes wrongMaker = PcxHeader(8, 1, 1, 1, 1);
  wrongMaker[0] = 5;
  Bytes unknownEncoding = PcxHeader(8, 1, 1, 1, 1);
  unknownEncoding[2] = 2;
  EXPECT_EQ(ReadPcx(wrongMaker)->error, "PCX:シグネクチャがPCXのものではありません。");
  EXPECT_EQ(ReadPcx(unknownEncoding)->error, "PCX:符号化の種類(2)には対応していません。");
  EXPECT_EQ(ReadPcx(PcxHeader(8, 2, 1, 1, 1))->error,
            "PCX:BitsPerPixel = 8\n    NumPlanes = 2    の画像は扱えません。");
  // Filled with 10, the file has the right first byte; only its length, 100 instead of 128, is
  // wrong.
  EXPECT_EQ(ReadPcx(Bytes(100, 10))->error, "PCX:ヘッダを読み込めませんでした。");
  // Ymax below Ymin is no picture at all.
  EXPECT_EQ(ReadPcx(PcxHeader(8, 1, 1, -1, 1))->error, "PCX:サイズが０の画像は作成できません。");
  // Four bits per pixel are read with one plane, as the packed test below shows; a second plane
  // gets the layout refused.
  EXPECT_EQ(ReadPcx(PcxHeader(4, 2, 1, 1, 1))->error,
            "PCX:BitsPerPixel = 4\n    NumPlanes = 2    の画像は扱えません。");
}

// Encoding 0: every byte is a pixel byte, also those that would be counts.
TEST(PcxRead, UncompressedFilesTakeTheirBytesAsTheyAre) {
  // Takes the header by value, so only the copy gets encoding 0.
  auto uncompressed = [](Bytes header) {
    header[2] = 0;
    return header;
  };
  // As a run code, 0xC1 0x40 would be a single byte 0x40. Taken plainly, 0xC1 is 11000001 and the
  // top two bits of 0x40 are 01, which makes the ten pixels.
  auto mono = ReadPcx(Join({uncompressed(PcxHeader(1, 1, 10, 1, 2)), {0xC1, 0x40}}));
  ASSERT_EQ(mono->error, "");
  EXPECT_EQ(IndexesOf(*mono->pict), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0, 1}));

  // Width 3 in lines of 4 bytes.
  auto indexed = ReadPcx(Join({uncompressed(PcxHeader(8, 1, 3, 2, 4)), {0xC5, 2, 3, 0xFF, 4, 0xC0, 6, 0}, ColorMap256()}));
  ASSERT_EQ(indexed->error, "");
  // The fourth byte of each line, 0xFF and 0, is padding and is dropped.
  EXPECT_EQ(IndexesOf(*indexed->pict), (std::vector<int>{0xC5, 2, 3, 4, 0xC0, 6}));

  auto planes = ReadPcx(Join({uncompressed(PcxHeader(8, 3, 2, 1, 2)), {0xC1, 20, 30, 40, 50, 0xFE}}));
  ASSERT_EQ(planes->error, "");
  // The planes are (0xC1, 20), (30, 40) and (50, 0xFE); pixel x takes byte x of each.
  EXPECT_EQ(RgbOf(*planes->pict), (Bytes{0xC1, 30, 50, 20, 40, 0xFE}));

  // Sixteen colours in four planes; the file ends in the second row, which
  // keeps what it holds.
  Bytes map;
  for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<unsigned char>(i), 0, 0});
  auto cut = ReadPcx(Join({uncompressed(PcxHeader(1, 4, 4, 2, 1, map)), {0x90, 0x50, 0x30, 0x10, 0xF0}}));
  ASSERT_EQ(cut->error, "");
  // Row 0 has all four planes. Row 1 has only plane 0, which is 0xF0, so its four pixels have bit
  // 0 set and the other three bits clear: index 1.
  EXPECT_EQ(IndexesOf(*cut->pict), (std::vector<int>{1, 2, 4, 15, 1, 1, 1, 1}));
}

// Two bits in one plane (the CGA form) and one bit in two or three planes
// are read into 4-bit pictures; the palette has the file's colours, the
// entries beyond them black.
TEST(PcxRead, TwoAndThreeBitPicturesBecomeFourBitOnes) {
  // No entry is black, so an entry that was lost or zeroed can't pass for one of the file's, and
  // the default colours stay out of play.
  Bytes map;
  for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<unsigned char>(10 * i + 5), static_cast<unsigned char>(i), 7});
  struct Case {
    const char* name;
    Bytes file;
    std::vector<int> indexes;
    int colors;
  };
  // Plane k gives bit k of the index. With 0x50 (0101) and 0x30 (0011), pixel 1 is 1, pixel 2 is 2
  // and pixel 3 is 1 + 2 = 3.
  const Case cases[] = {
      // 00 01 10 11 | 11: the second byte 0xC0 goes as a run of one.
      {"2 bits, 1 plane", Join({PcxHeader(2, 1, 5, 1, 2, map), {0x1B, 0xC1, 0xC0}}), {0, 1, 2, 3, 3}, 4},
      {"1 bit, 2 planes", Join({PcxHeader(1, 2, 4, 1, 1, map), {0x50, 0x30}}), {0, 1, 2, 3}, 4},
      {"1 bit, 3 planes", Join({PcxHeader(1, 3, 4, 1, 1, map), {0x90, 0x50, 0x30}}), {1, 2, 4, 7}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadPcx(c.file);
    ASSERT_EQ(r->error, "");
    EXPECT_EQ(r->pict->GetBitCount(), 4);
    EXPECT_EQ(IndexesOf(*r->pict), c.indexes);
    const Bytes palette = PaletteOf(*r->pict, 16);
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 3 * c.colors), Bytes(map.begin(), map.begin() + 3 * c.colors));
    // With 4 colours this leaves 12 entries, 36 zero bytes; with 8 colours it leaves 8 entries, 24
    // bytes.
    EXPECT_EQ(Bytes(palette.begin() + 3 * c.colors, palette.end()), Bytes(3 * static_cast<size_t>(16 - c.colors), 0));
  }
  // An all-black map: the first four default colours.
  auto cga = ReadPcx(Join({PcxHeader(2, 1, 4, 1, 1), {0x1B}}));
  ASSERT_EQ(cga->error, "");
  EXPECT_EQ(PaletteOf(*cga->pict, 4), (Bytes{0, 0, 0, 255, 255, 255, 0, 170, 0, 0, 170, 170}));
}

TEST(PcxRead, TheCornersAreSignedSixteenBitNumbers) {
  // Xmin -2 (0xFFFE) to Xmax 1 is four columns; Ymin 0x0102 to Ymax 0x0102
  // one row.
  Bytes header = PcxHeader(8, 1, 2, 1, 4);
  // PcxHeader set Xmax to 1, so the width is 1 - (-2) + 1 = 4. Read as unsigned, Xmin would be
  // 65534 and lie to the right of Xmax.
  PutLe16At(header, 4, -2);
  // A reader that looked at Ymax alone would find 258 + 1 = 259 rows.
  PutLe16At(header, 6, 0x0102);
  PutLe16At(header, 10, 0x0102);
  auto r = ReadPcx(Join({header, {1, 2, 3, 4}, ColorMap256()}));
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetSize(), CSize(4, 1));
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 2, 3, 4}));
}

TEST(PcxRead, MonochromeWithAllBlackMapUsesTheDefaultColours) {
  // 0xA0 is 10100000. The second byte, 0xC0, has the form of a count, so it is stored as a run of
  // one, 0xC1 0xC0, and gives pixels 8 and 9.
  auto r = ReadPcx(Join({PcxHeader(1, 1, 10, 1, 2), {0xA0, 0xC1, 0xC0}}));
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetBitCount(), 1);
  EXPECT_EQ(PaletteOf(*r->pict, 2), (Bytes{0, 0, 0, 255, 255, 255}));
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST(PcxRead, SixteenColoursFromFourPlanesOrOnePackedPlane) {
  Bytes map;
  for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<unsigned char>(i), 0, 0});
  // Pixels 0..3 with values 1, 2, 4, 15: plane k holds bit k of every pixel.
  const Bytes planes = Join({PcxHeader(1, 4, 4, 1, 1, map), {0x90, 0x50, 0x30, 0x10}});
  auto planar = ReadPcx(planes);
  ASSERT_EQ(planar->error, "");
  EXPECT_EQ(planar->pict->GetBitCount(), 4);
  EXPECT_EQ(IndexesOf(*planar->pict), (std::vector<int>{1, 2, 4, 15}));
  EXPECT_EQ(PaletteOf(*planar->pict, 3), (Bytes{0, 0, 0, 1, 0, 0, 2, 0, 0}));

  // The high half of a byte is the left pixel: 0x12 is 1 and 2, 0x40 is 4, and its low half only
  // pads the line.
  auto packed = ReadPcx(Join({PcxHeader(4, 1, 3, 1, 2, map), {0x12, 0x40}}));
  ASSERT_EQ(packed->error, "");
  EXPECT_EQ(IndexesOf(*packed->pict), (std::vector<int>{1, 2, 4}));
}

TEST(PcxRead, PaletteReaderCutsRunsAtTheLineEndAndTheWidthAtBytesPerLine) {
  // Width 20 but 1 byte a line holds 8 pixels; a run of 5 over a 1-byte line
  // is cut, the next line starts with the following code.
  auto r = ReadPcx(Join({PcxHeader(1, 1, 20, 2, 1), {0xC5, 0xFF, 0x0F}}));
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetSize(), CSize(8, 2));
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(PcxRead, TwoHundredFiftySixColoursWithPaddedLinesAndRunsAcrossLines) {
  // Width 5, 6 bytes a line: each row is the first 5 bytes of its line. The
  // run of 5 sevens fills line 0 and goes on into line 1.
  const Bytes data = {1, 2, 3, 4, 0xC5, 7, 8, 9, 10};
  auto r = ReadPcx(Join({PcxHeader(8, 1, 5, 2, 6), data, ColorMap256()}));
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetBitCount(), 8);
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 2, 3, 4, 7, 7, 7, 7, 8, 9}));
  EXPECT_EQ(PaletteOf(*r->pict, 2), (Bytes{0, 0, 255, 1, 2, 254}));

  // Wider than the lines: cut to bytes per line.
  auto cut = ReadPcx(Join({PcxHeader(8, 1, 9, 1, 3), {5, 6, 7}, ColorMap256()}));
  ASSERT_EQ(cut->error, "");
  EXPECT_EQ(cut->pict->GetSize(), CSize(3, 1));

  Bytes noMarker = Join({PcxHeader(8, 1, 5, 2, 6), data, ColorMap256()});
  // The map takes the last 769 bytes of the file, so this is its marker.
  noMarker[noMarker.size() - 769] = 11;
  EXPECT_EQ(ReadPcx(noMarker)->error, "PCX:256色カラーマップシグネクチャが正しくありません。");
  // A file of 129 bytes has no room for a map; it gets the same message as a wrong marker.
  EXPECT_EQ(ReadPcx(Join({PcxHeader(8, 1, 1, 1, 1), {1}}))->error,
            "PCX:256色カラーマップシグネクチャが正しくありません。");
}

TEST(PcxRead, TrueColourPlanesWithOptionalIntensity) {
  // Two pixels: red plane (10, 20), green (30, 40), blue (50, 60).
  auto rgb = ReadPcx(Join({PcxHeader(8, 3, 2, 1, 2), {10, 20, 30, 40, 50, 60}}));
  ASSERT_EQ(rgb->error, "");
  EXPECT_EQ(rgb->pict->GetBitCount(), 24);
  EXPECT_EQ(RgbOf(*rgb->pict), (Bytes{10, 30, 50, 20, 40, 60}));

  // Intensity 128 halves every channel: (c * i) >> 8.
  auto rgbi = ReadPcx(Join({PcxHeader(8, 4, 1, 1, 1), {180, 100, 50, 128}}));
  ASSERT_EQ(rgbi->error, "");
  EXPECT_EQ(RgbOf(*rgbi->pict), (Bytes{90, 50, 25}));

  // Width 4 over lines of 2 bytes is cut to 2; runs stop at each plane's end.
  auto cut = ReadPcx(Join({PcxHeader(8, 3, 4, 1, 2), {0xC4, 9, 0xC2, 8, 0xC2, 7}}));
  ASSERT_EQ(cut->error, "");
  EXPECT_EQ(cut->pict->GetSize(), CSize(2, 1));
  EXPECT_EQ(RgbOf(*cut->pict), (Bytes{9, 8, 7, 9, 8, 7}));
}

TEST(PcxRead, InfoGivesBitsTimesPlanesAndTheHeaderSize) {
  ScratchDir dir;
  // The file is a header without pixels, which is enough for ReadInfo.
  const CString path = WriteFixture(dir, "info.pcx", PcxHeader(8, 3, 640, 480, 640));
  CPxPictCoderPcx coder;
  int bitCount = 0;
  CSize size;
  ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
  EXPECT_EQ(bitCount, 24);
  EXPECT_EQ(size, CSize(640, 480));
  EXPECT_EQ(coder.GetInfoRefusal(), "");

  // A layout the read refuses is told with the size.
  const CString refused = WriteFixture(dir, "refused.pcx", PcxHeader(8, 2, 16, 8, 16));
  // Read throws for this layout, but ReadInfo doesn't: it still fills both outputs, with 8 * 2 =
  // 16 bits, and leaves the text for GetInfoRefusal.
  ASSERT_EQ(ThrownText([&] { coder.ReadInfo(refused, &bitCount, &size); }), "");
  EXPECT_EQ(bitCount, 16);
  EXPECT_EQ(size, CSize(16, 8));
  EXPECT_EQ(coder.GetInfoRefusal(), "PCX:BitsPerPixel = 8\n    NumPlanes = 2    の画像は扱えません。");
}

TEST(PcxRead, DamagedFilesNeverCrash) {
  Bytes map;
  for (int i = 0; i < 16; ++i) map.insert(map.end(), {static_cast<unsigned char>(16 * i), 0, 0});
  for (const Bytes& file : {Join({PcxHeader(1, 4, 4, 2, 1, map), {0x90, 0x50, 0x30, 0x10, 0xC4, 0xFF}}),
                            Join({PcxHeader(8, 1, 5, 2, 6), {1, 2, 3, 4, 0xC8, 7, 8, 9, 10}, ColorMap256()}),
                            Join({PcxHeader(8, 4, 2, 2, 2), {0xC8, 9, 1, 2, 3, 4}}),
                            Join({PcxHeader(1, 3, 9, 2, 2, map), {0x90, 0x50, 0x30, 0xC3, 0x77, 1, 2, 3}}),
                            Join({PcxHeader(2, 1, 7, 2, 2), {0x1B, 0xC1, 0xC0, 0xC2, 0x55}})}) {
    ReadDamagedCopies([] { return new CPxPictCoderPcx; }, "damaged.pcx", file, {{"PCX:"}, DamagedReadRule::ReadAsFarAsItGoes}, 160);
  }
}

}  // namespace

namespace {

// Button ids of the 16-colour dialog. kSimple stores 4 planes of 1 bit, kPacked 1 plane of 4 bits.
constexpr UINT kSimple = 5032;
constexpr UINT kPacked = 5031;

// After a refusal only error is filled; file stays empty and back stays a new picture.
struct PcxWrite {
  CString error;
  Bytes file;
  std::unique_ptr<CPxPict> back = std::make_unique<CPxPict>();
};

// Writes pict (answering the 16-colour dialog with layoutId when given)
// and reads the file back.
std::unique_ptr<PcxWrite> WritePcx(CPxPict& pict, UINT layoutId = 0) {
  CHeadlessHost host;
  ScratchDir dir;
  // Has to come before Write, because the dialog opens and closes inside that call. 0 means that
  // no dialog is expected.
  if (layoutId) QueueClicksThenOk(host, {layoutId});
  auto result = std::make_unique<PcxWrite>();
  CPxPictCoderPcx coder;
  const CString path = dir.File("out.pcx");
  result->error = ThrownText([&] { coder.Write(path, &pict); });
  // A script left over means that the dialog didn't open. The checks here are EXPECT_ forms, since
  // the ASSERT_ forms need a function that returns void.
  EXPECT_EQ(host.PendingDialogScripts(), 0u);
  if (pict.GetBitCount() != 4) {
    EXPECT_TRUE(host.Dialogs().empty());  // only 16 colours ask
  }
  if (!result->error.IsEmpty()) return result;
  result->file = ReadFixture(path);
  // A second coder does the reading, so nothing the writing object holds can help it.
  CPxPictCoderPcx reader;
  EXPECT_EQ(ThrownText([&] { reader.Read(path, result->back.get()); }), "");
  return result;
}

// The fields of a written header, read at their offsets.
struct WrittenHeader {
  int manufacturer, version, encoding, bitsPerPixel, xMin, yMin, xMax, yMax, hRes, vRes, numPlanes, bytesPerLine;
};

WrittenHeader HeaderOf(const Bytes& file) {
  // Le16At and the single bytes can't give -1 for a full header, so a short file fails the
  // comparisons instead of being read past its end.
  if (file.size() < 128) return WrittenHeader{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  return WrittenHeader{file[0],           file[1],           file[2],           file[3],
                       Le16At(file, 4),   Le16At(file, 6),   Le16At(file, 8),   Le16At(file, 10),
                       Le16At(file, 12),  Le16At(file, 14),  file[65],          Le16At(file, 66)};
}

TEST(PcxWrite, RunsOfAtMostSixtyThreeAndCountLikeBytesAsRuns) {
  // A count has six bits, so 100 sevens go as 63 + 37: 0xC0 + 63 = 0xFF and 0xC0 + 37 = 0xE5.
  auto equal = MakePict(100, 1, 8, PictTypeIndex, [](int, int) { return 7u; });
  auto w = WritePcx(*equal);
  ASSERT_EQ(w->error, "");
  EXPECT_EQ((Bytes(w->file.begin() + 128, w->file.begin() + 132)), (Bytes{0xFF, 7, 0xE5, 7}));
  // Header, two code pairs and the colour map, whose marker directly follows the pixels.
  EXPECT_EQ(w->file.size(), 128u + 4u + 769u);
  EXPECT_EQ(w->file[132], 12);

  // A bare 0xC5 would read as a run of 5, so it is written as a run of one; 0x10 has its top two
  // bits clear and needs no count.
  auto single = MakePict(3, 1, 8, PictTypeIndex, [](int x, int) { return x == 1 ? 0xC5u : 0x10u; });
  auto s = WritePcx(*single);
  ASSERT_EQ(s->error, "");
  EXPECT_EQ((Bytes(s->file.begin() + 128, s->file.begin() + 132)), (Bytes{0x10, 0xC1, 0xC5, 0x10}));
  EXPECT_EQ(IndexesOf(*s->back), (std::vector<int>{0x10, 0xC5, 0x10}));
}

TEST(PcxWrite, HeaderFields) {
  auto pict = MakePict(10, 3, 24, PictTypeRgb, [](int x, int y) { return static_cast<DWORD>(x * 0x10101 + y); });
  auto w = WritePcx(*pict);
  ASSERT_EQ(w->error, "");
  const auto h = HeaderOf(w->file);
  EXPECT_EQ(h.manufacturer, 10);
  EXPECT_EQ(h.version, 5);
  EXPECT_EQ(h.encoding, 1);
  EXPECT_EQ(h.bitsPerPixel, 8);
  EXPECT_EQ(h.numPlanes, 3);
  EXPECT_EQ(h.bytesPerLine, 10);
  EXPECT_EQ(h.xMin, 0);
  EXPECT_EQ(h.xMax, 9);
  EXPECT_EQ(h.yMax, 2);
  // The two resolution fields hold the picture's width and height.
  EXPECT_EQ(h.hRes, 10);
  EXPECT_EQ(h.vRes, 3);
  // Every other byte of the header, the reserved one and the filler, is 0.
  Bytes expected = PcxHeader(8, 3, 10, 3, 10);
  PutLe16At(expected, 12, 10);
  PutLe16At(expected, 14, 3);
  ASSERT_GE(w->file.size(), 128u);
  EXPECT_EQ(Bytes(w->file.begin(), w->file.begin() + 128), expected);
}

TEST(PcxWrite, EveryLayoutRoundTrips) {
  struct Case {
    const char* name;
    int bitCount;
    EPictType type;
    UINT layout;
    int bitsPerPixel;
    int planes;
    int bytesPerLine;
  };
  // Width 13 shows the rounding: 13 bits take 2 bytes, 13 * 4 = 52 bits take 7, and 8-bit rows
  // stay at 13. Lines aren't padded to an even length.
  const Case cases[] = {
      {"1 bit", 1, PictTypeIndex, 0, 1, 1, 2},
      {"4 bits simple", 4, PictTypeIndex, kSimple, 1, 4, 2},
      {"4 bits packed", 4, PictTypeIndex, kPacked, 4, 1, 7},
      {"8 bits", 8, PictTypeIndex, 0, 8, 1, 13},
      {"8 bits gray", 8, PictTypeGray, 0, 8, 1, 13},
      {"24 bits", 24, PictTypeRgb, 0, 8, 3, 13},
  };
  RGBQUAD palette[256];
  // RGBQUAD starts with blue. i * 3 wraps, but green is i itself, so no two entries are equal and
  // a wrong index shows as a wrong colour.
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pict = MakePict(13, 4, c.bitCount, c.type,
                         [&c](int x, int y) {
                           // At x = 9, y = 0 this is 63 + 192 = 255, a lone byte that the 8-bit
                           // layouts have to write as a run of one.
                           const DWORD v = static_cast<DWORD>(x * 7 + y * 3 + (x > 8 ? 0xC0 : 0));
                           // The remainder keeps an index inside its depth: in 4 bits 255 becomes
                           // 15.
                           return c.bitCount == 24 ? v * 0x010305u : v % (1u << c.bitCount);
                         },
                         c.type == PictTypeIndex ? palette : nullptr);
    auto w = WritePcx(*pict, c.layout);
    ASSERT_EQ(w->error, "");
    const auto h = HeaderOf(w->file);
    EXPECT_EQ(h.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(h.numPlanes, c.planes);
    EXPECT_EQ(h.bytesPerLine, c.bytesPerLine);
    EXPECT_EQ(w->back->GetBitCount(), c.bitCount);
    // Compared as colours, so that one check fits index, gray and RGB pictures.
    EXPECT_EQ(RgbOf(*w->back), RgbOf(*pict));
  }
}

TEST(PcxWrite, RefusalsAndCancel) {
  auto p16 = MakePict(2, 2, 16, PictTypeRgb, [](int, int) { return 0u; });
  EXPECT_EQ(WritePcx(*p16)->error, "PCX:RGB16,32bpp画像のPCXファイルへの書き込みには対応していません。");
  auto p32 = MakePict(2, 2, 32, PictTypeRgb, [](int, int) { return 0u; });
  EXPECT_EQ(WritePcx(*p32)->error, "PCX:RGB16,32bpp画像のPCXファイルへの書き込みには対応していません。");
  // The header keeps the last column as a signed 16-bit number.
  auto wide = MakePict(32769, 1, 1, PictTypeIndex, [](int, int) { return 0u; });
  EXPECT_EQ(WritePcx(*wide)->error, "PCX:PCXファイルには、大きさが 32768 までの画像しか保存できません。");

  // WritePcx can only queue an OK, so the cancel is played here with a host of its own.
  CHeadlessHost host;
  ScratchDir dir;
  auto pict = MakePict(2, 2, 4, PictTypeIndex, [](int, int) { return 3u; });
  QueueCancel(host);
  CPxPictCoderPcx coder;
  EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("c.pcx"), pict.get()); }), "PCX:ファイルの保存を中止します。");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/c.pcx"));
}

TEST(PcxSaveDialog, TheLayoutIsStoredOnOkOnly) {
  CHeadlessHost host;
  // The layout outlives the dialog, so it is kept here and put back at the end; otherwise the
  // order of the tests could change what others see.
  const int saved = CPxPictCoderPcx::m_nSaveLayout;
  CPxPictCoderPcx::m_nSaveLayout = CPxPictCoderPcx::LayoutSimple;
  // The script runs while DoModal is open. It picks the other button and then cancels, so a dialog
  // that stored its choice on the click would be caught below.
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "PCX 16色画像 オプション");
    EXPECT_EQ(d.Check(kSimple), BST_CHECKED);
    EXPECT_EQ(d.Text(kPacked), "Packed Pixel フォーマット\n(1 Planes, 4 Bits/Pixel)");
    d.Click(kPacked);
    d.Cancel();
  });
  EXPECT_EQ(CPxPictCoderPcxSaveDlg().DoModal(), IDCANCEL);
  EXPECT_EQ(CPxPictCoderPcx::m_nSaveLayout, CPxPictCoderPcx::LayoutSimple);
  QueueClicksThenOk(host, {kPacked});
  EXPECT_EQ(CPxPictCoderPcxSaveDlg().DoModal(), IDOK);
  EXPECT_NE(CPxPictCoderPcx::m_nSaveLayout, CPxPictCoderPcx::LayoutSimple);
  // A new dialog has to start from the stored value: the packed button is checked without a click.
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(kPacked), BST_CHECKED);
    d.Ok();
  });
  EXPECT_EQ(CPxPictCoderPcxSaveDlg().DoModal(), IDOK);
  // Reached even after a failed check, since EXPECT_ doesn't leave the function.
  CPxPictCoderPcx::m_nSaveLayout = saved;
}

}  // namespace
