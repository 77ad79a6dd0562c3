// The readers hand their rows to a sink that takes them in order, top to
// bottom, wherever the file allows it, and ask for the whole picture only
// for the files that store their rows otherwise (run lengths, interlace,
// tiles, headerless files). Either way the rows are the full picture's, and
// the header read says beforehand which it will be.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JxlFixture.h"
#include "tests/support/WebpFixture.h"

namespace {

std::vector<Bytes> RowsOf(const CPxPict& pict) {
  std::vector<Bytes> rows;
  const size_t used = (static_cast<size_t>(pict.GetSize().cx) * static_cast<size_t>(pict.GetBitCount()) + 7) / 8;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    const BYTE* row = pict.GetLineArray()[y];
    rows.emplace_back(row, row + used);
  }
  return rows;
}

// Takes the rows in order and keeps a copy of each as it is handed on;
// refuses a row asked for out of order. A reader that asks for the whole
// picture gets a picture, whose rows are copied at End.
class CInOrderRows : public CPxRowSink {
 public:
  void Begin(int width, int height, int bitCount, EPictType /*type*/, const RGBQUAD* /*palette*/,
             const DWORD* /*masks*/, EPixelStart /*start*/) override {
    // A reader that asked for the whole picture begins that one.
    CPxPict::CheckLayout(width, height, bitCount);
    m_row.assign(CPxPict::BytesPerLine(static_cast<DWORD>(width), static_cast<WORD>(bitCount)), 0);
    SetLayout(width, height, bitCount);
    m_used = (static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 7) / 8;
  }
  BYTE* Row(int y) override {
    if (y < m_current || y >= GetSize().cy) throw CString("out of order");
    if (y != m_current) {
      HandOnBefore(y);
      m_current = y;
      std::fill(m_row.begin(), m_row.end(), 0);
    }
    return m_row.data();
  }
  void ClearRowsFrom(int first) override {
    if (m_current >= first) std::fill(m_row.begin(), m_row.end(), 0);
  }
  void End() override {
    if (!m_wholeSink) {
      HandOnBefore(GetSize().cy);
      return;
    }
    rows = RowsOf(m_whole);
  }
  CPxRowSink& InAnyOrder() override {
    askedForTheWhole = true;
    m_wholeSink = std::make_unique<CPxPictRowSink>(m_whole);
    return *m_wholeSink;
  }
  bool TakesRowsInOrder() const override { return !m_wholeSink; }

  bool askedForTheWhole = false;
  std::vector<Bytes> rows;  // the used bytes of each row

 private:
  void HandOnBefore(int before) {
    if (m_current >= 0) rows.emplace_back(m_row.begin(), m_row.begin() + static_cast<long>(m_used));
    for (int y = m_current + 1; y < before; ++y) rows.emplace_back(m_used, 0);
  }

  std::vector<BYTE> m_row;
  size_t m_used = 0;
  int m_current = -1;
  CPxPict m_whole;
  std::unique_ptr<CPxPictRowSink> m_wholeSink;
};

void ExpectRowOrder(const CString& path, bool inOrder) {
  SCOPED_TRACE(ToUtf8ForTest(path));
  const std::unique_ptr<CPxPictCoder> whole(NewCoderFor(PxFormatOfPath(path)));
  const std::unique_ptr<CPxPictCoder> inRows(NewCoderFor(PxFormatOfPath(path)));
  ASSERT_TRUE(whole && inRows);
  CPxPict pict;
  ASSERT_EQ(ThrownText([&] { whole->Read(path, &pict); }), CString());
  CInOrderRows sink;
  ASSERT_EQ(ThrownText([&] { inRows->ReadRows(path, sink); }), CString());
  EXPECT_EQ(sink.askedForTheWhole, !inOrder);
  // The header alone tells, for the memory a read will take.
  int bitCount = 0;
  CSize size;
  ASSERT_EQ(ThrownText([&] { inRows->ReadInfo(path, &bitCount, &size); }), CString());
  EXPECT_EQ(inRows->ReadsRowsInOrder(), inOrder);
  EXPECT_TRUE(sink.rows == RowsOf(pict)) << "the rows differ";
}

struct SuiteFile {
  const char* path;  // in the test data folder
  bool inOrder;
};

const SuiteFile kSuiteFiles[] = {
    {"bmpsuite/g/pal8.bmp", true},  // bottom up: each row sought from the end
    {"bmpsuite/g/pal8topdown.bmp", true},
    {"bmpsuite/g/pal8os2.bmp", true},
    {"bmpsuite/g/rgb16-565.bmp", true},
    {"bmpsuite/g/rgb24.bmp", true},
    {"bmpsuite/g/rgb32bf.bmp", true},
    {"bmpsuite/g/pal4rle.bmp", false},
    {"bmpsuite/g/pal8rle.bmp", false},
    {"pngsuite/basn0g02.png", true},  // 2-bit gray to 8
    {"pngsuite/basn3p02.png", true},  // 2-bit palette widened to 4 row by row
    {"pngsuite/basn2c08.png", true},
    {"pngsuite/basn6a16.png", true},
    {"pngsuite/basi2c08.png", false},
    {"pngsuite/basi3p02.png", false},
    {"giflib-pics/treescap.gif", true},
    {"giflib-pics/treescap-interlaced.gif", false},
    {"tiff-libtiff-tests/palette-1c-4b.tiff", true},
    {"tiff-libtiff-tests/miniswhite-1c-1b.tiff", true},
    {"tiff-libtiff-tests/rgb-3c-8b.tiff", true},  // the RGBA interface, strip by strip
    {"tiff-libtiff-tests/minisblack-2c-8b-alpha.tiff", true},
    {"tiff-libtiffpic/ycbcr-cat.tif", true},
    {"tiff-libtiffpic/quad-lzw.tif", true},
    {"tiff-libtiffpic/quad-tile.tif", false},
    {"tiff-libtiffpic/cramps-tile.tif", false},
    {"tiff-libtiff-tests/minisblack-1c-8b.pgm", true},
    {"tiff-libtiff-tests/rgb-3c-8b.ppm", true},
    {"tiff-libtiff-tests/miniswhite-1c-1b.pbm", true},
};

TEST(RowOrder, SuiteFilesGiveTheirRowsInOrderUnlessStoredOtherwise) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  for (const SuiteFile& file : kSuiteFiles) ExpectRowOrder(CString((TestDataDir() + "/" + file.path).c_str()), file.inOrder);
}

// Files the library writes itself: every layout of the writers that
// store rows in order, JPEG among them.
TEST(RowOrder, WrittenFilesGiveTheirRowsInOrder) {
  ScratchDir dir;
  CHeadlessHost host;
  const auto value = [](int x, int y) { return static_cast<DWORD>((x * 37 + y * 11) * 0x010305) & 0xFFFFFF; };
  const auto index = [](int x, int y) { return static_cast<DWORD>((x + 3 * y) % 256); };
  struct Written {
    const char* name;
    int bitCount;
    EPictType type;
  };
  const Written written[] = {
      {"rgb.bmp", 24, PictTypeRgb},   {"pal.bmp", 8, PictTypeIndex}, {"rgb.png", 24, PictTypeRgb},
      {"pal.png", 4, PictTypeIndex},  {"rgb.jpeg", 24, PictTypeRgb}, {"gray.jpeg", 8, PictTypeGray},
      {"rgb.ppm", 24, PictTypeRgb},   {"gray.pgm", 8, PictTypeGray}, {"bits.pbm", 1, PictTypeIndex},
      {"rgb.pcx", 24, PictTypeRgb},   {"pal.pcx", 8, PictTypeIndex}, {"rgb.tif", 24, PictTypeRgb},
      {"pal.tif", 8, PictTypeIndex},  {"pal.gif", 8, PictTypeIndex},
  };
  for (const Written& w : written) {
    const std::unique_ptr<CPxPict> pict = MakePict(37, 23, w.bitCount, w.type, w.type == PictTypeRgb ? value : index);
    const CString path = dir.File(w.name);
    const std::unique_ptr<CPxPictCoder> coder(NewCoderFor(PxFormatOfPath(path)));
    ASSERT_TRUE(coder) << w.name;
    // The save options of PNM (binary) and GIF (without interlace) as they
    // open.
    const EPictFormat format = PxFormatOfPath(path);
    if (format == PictFormatPpm || format == PictFormatPgm || format == PictFormatPbm || format == PictFormatGif) {
      QueueClicksThenOk(host, {});
    }
    ASSERT_EQ(ThrownText([&] { coder->Write(path, pict.get()); }), CString()) << w.name;
    ExpectRowOrder(path, true);
  }
}

// WebP files, which the library only reads: rows come as libwebp finishes
// them, over one piece of the file or several.
TEST(RowOrder, WebpFilesGiveTheirRowsInOrder) {
  ScratchDir dir;
  CHeadlessHost host;
  WebpBytes noise(301 * 211 * 4);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  const struct {
    const char* name;
    WebpBytes file;
  } files[] = {
      {"lossless.webp", EncodeWebpLossless(WebpPattern(37, 23, 3), 37, 23, 3)},
      {"alpha.webp", EncodeWebpLossless(noise, 301, 211, 4)},
      {"lossy.webp", EncodeWebpLossy(WebpPattern(203, 151, 3), 203, 151, 70.0f)},
  };
  for (const auto& f : files) ExpectRowOrder(WriteFixture(dir, f.name, f.file), true);
}

// HEIC, AVIF and JPEG XL files: their libraries decode the whole picture
// first, and the rows are handed on from it top to bottom.
TEST(RowOrder, HeifAndJpegXlFilesGiveTheirRowsInOrder) {
  ScratchDir dir;
  CHeadlessHost host;
  HeifSpec heic;
  heic.width = 96;
  heic.height = 64;
  heic.orientation = 8;
  HeifSpec avif = heic;
  avif.av1 = true;
  JxlSpec jxl;
  jxl.width = 97;
  jxl.height = 61;
  JxlSpec gray = jxl;
  gray.gray = true;
  std::vector<HeifBytes> tiles;
  ExpectRowOrder(WriteFixture(dir, "turned.heic", EncodeHeif(heic)), true);
  ExpectRowOrder(WriteFixture(dir, "turned.avif", EncodeHeif(avif)), true);
  ExpectRowOrder(WriteFixture(dir, "grid.heic", MakeHeifGrid(64, 48, 100, 80, &tiles)), true);
  ExpectRowOrder(WriteFixture(dir, "colour.jxl", EncodeJxl(jxl)), true);
  ExpectRowOrder(WriteFixture(dir, "gray.jxl", EncodeJxl(gray)), true);
}

}  // namespace
