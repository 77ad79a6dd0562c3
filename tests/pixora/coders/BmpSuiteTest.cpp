// The public BMP suite: good files against the reference renderings of its
// html/ folder, and every questionable or bad file read without a crash.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pixora/coders/PxPictCoderBmp.h"
#include "platform/files/FileException.h"
#include "tests/pixora/coders/BmpFixture.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {
// Always red, green, blue, whatever byte order the picture stores.
struct Rgb {
  int r, g, b;
};

using Reference = PngRgba;

// The reference rendering, decoded by libpng.
bool LoadReferencePng(const std::string& path, Reference& out) { return DecodePngWithLibpng(path, out); }

// A 16- or 32-bit channel read as 8 bits: value * 255 / max, truncated.
int ChannelOf(DWORD pixel, const BmpChannelMask& c) {
  // A channel without bits has a maximum of 0; it reads as black and must not reach the division.
  if (c.Max == 0) return 0;
  // Shifting first brings the channel down to bit 0, so Norm is the mask in that position. The
  // product is 64 bits wide because a broad channel times 255 overflows 32 bits. A 5-bit value of
  // 15 gives 15 * 255 / 31 = 123.
  return static_cast<int>(static_cast<unsigned long long>((pixel >> c.Shift) & c.Norm) * 255 / c.Max);
}

// Brings each pixel format to 8-bit channels, so one comparison serves them all. 24-bit rows store
// blue first, 16- and 32-bit pixels go through the masks, and the rest go through the palette.
Rgb PixelOf(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    case 24:
      return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 16:
    case 32: {
      // Assembled from single bytes, so neither the row's alignment nor the byte order of the
      // machine matters. The top byte is widened before its shift, since 0x80 or more shifted by
      // 24 would run into the sign bit of an int.
      const DWORD p = pict.GetBitCount() == 16
                          ? static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8))
                          : static_cast<DWORD>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                               (static_cast<DWORD>(row[4 * x + 3]) << 24));
      // Pictures of 16 and 32 bits must have a mask record, as it is dereferenced without a test.
      const BmpBitMask& m = *pict.GetBitMask();
      return {ChannelOf(p, m.Red), ChannelOf(p, m.Green), ChannelOf(p, m.Blue)};
    }
    default: {
      const RGBQUAD q = pict.GetRgbquad()[IndexAt(pict, x, y)];
      return {q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
  }
}

// Channels of other than 8 bits may be scaled by rounding in the reference;
// ours truncates, which differs by at most one.
int ToleranceOf(const CPxPict& pict) {
  const BmpBitMask* m = pict.GetBitMask();
  // Without a mask record no channel is scaled, so the match must be exact. A 5-bit 3 shows the
  // other case: 3 * 255 / 31 is 24.7, which truncates to 24 and rounds to 25.
  if (!m) return 0;
  return (m->Red.Bits != 8 || m->Green.Bits != 8 || m->Blue.Bits != 8) ? 1 : 0;
}

// A reference pixel of alpha 0 holds black whatever the file stores, so
// its colour is not compared. swapRedGreen compares the picture's red with
// the reference's green and the other way round.
void ExpectMatchesReference(const CPxPict& pict, const Reference& ref, bool swapRedGreen = false) {
  // The size must agree before the loops, which index both pictures by the reference's width and
  // height. A failure here leaves only this helper; the calling test goes on.
  ASSERT_EQ(pict.GetSize(), CSize(ref.width, ref.height));
  const int tolerance = ToleranceOf(pict);
  // Both loops stop after five differing pixels, so a wrongly decoded file does not flood the log
  // with a message for each pixel.
  int mismatches = 0;
  for (int y = 0; y < ref.height && mismatches < 5; ++y) {
    for (int x = 0; x < ref.width && mismatches < 5; ++x) {
      Rgb got = PixelOf(pict, x, y);
      if (swapRedGreen) std::swap(got.r, got.g);
      // Four bytes a pixel, rows without padding. The row product is computed as size_t so that it
      // cannot overflow an int.
      const unsigned char* want = &ref.rgba[4 * (static_cast<size_t>(y) * ref.width + x)];
      if (want[3] == 0) continue;
      if (std::abs(got.r - want[0]) > tolerance || std::abs(got.g - want[1]) > tolerance ||
          std::abs(got.b - want[2]) > tolerance) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b
                      << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
        ++mismatches;
      }
    }
  }
}

// Reading then writing gives back the same header tail and rows.
void ExpectRoundTrip(CPxPict& pict) {
  ScratchDir dir;
  CPxPictCoderBmp coder;
  coder.Write(dir.File("again.bmp"), &pict);
  CPxPict back;
  ASSERT_EQ(ReadBmpFile(dir.File("again.bmp"), back), "");
  ASSERT_EQ(back.GetSize(), pict.GetSize());
  // Checked before the comparison below, whose length comes from the first picture and must be
  // valid for both.
  ASSERT_EQ(back.GetInfoSize(), pict.GetInfoSize());
  // The information size includes the 40-byte header, so the rest is what follows it: palette or
  // masks. With a full 256-entry table that is 1024 bytes.
  EXPECT_EQ(std::memcmp(back.GetRgbquad(), pict.GetRgbquad(), pict.GetInfoSize() - 40), 0);
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    ASSERT_EQ(std::memcmp(back.GetLineArray()[y], pict.GetLineArray()[y], pict.GetLineSize()), 0) << "row " << y;
  }
}

// Lists the names directly inside the folder, without subfolders. The extension must be exactly
// ".bmp", in lower case. Sorting is needed because the directory iterator gives no fixed order,
// and failures should come in the same sequence on every run.
std::vector<std::string> BmpFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".bmp") files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

TEST(BmpSuite, GoodFilesMatchTheirReferenceRenderings) {
  GX_REQUIRE_TESTDATA();
  const std::string suite = TestDataDir() + "/bmpsuite";
  // File of g/, reference of html/.
  const std::pair<const char*, const char*> cases[] = {
      {"pal1.bmp", "pal1.png"},           {"pal1wb.bmp", "pal1.png"},
      {"pal1bg.bmp", "pal1bg.png"},       {"pal4.bmp", "pal4.png"},
      {"pal4gs.bmp", "pal4gs.png"},       {"pal4rle.bmp", "pal4.png"},
      {"pal8.bmp", "pal8.png"},           {"pal8-0.bmp", "pal8.png"},
      {"pal8gs.bmp", "pal8gs.png"},       {"pal8rle.bmp", "pal8.png"},
      {"pal8w126.bmp", "pal8w126.png"},   {"pal8w125.bmp", "pal8w125.png"},
      {"pal8w124.bmp", "pal8w124.png"},   {"pal8topdown.bmp", "pal8.png"},
      {"pal8nonsquare.bmp", "pal8nonsquare-e.png"},
      {"pal8os2.bmp", "pal8.png"},        {"pal8v4.bmp", "pal8.png"},
      {"pal8v5.bmp", "pal8.png"},                {"rgb16.bmp", "rgb16.png"},
      {"rgb16bfdef.bmp", "rgb16.png"},    {"rgb16-565.bmp", "rgb16-565.png"},
      {"rgb16-565pal.bmp", "rgb16-565.png"}, {"rgb24.bmp", "rgb24.png"},
      {"rgb24pal.bmp", "rgb24.png"},      {"rgb32.bmp", "rgb24.png"},
      {"rgb32bfdef.bmp", "rgb24.png"},    {"rgb32bf.bmp", "rgb24.png"},
  };
  // Compares counts only: a file added to the folder without a row here fails the test, but a
  // renamed file shows up only when its read fails.
  EXPECT_EQ(std::size(cases), BmpFilesIn(suite + "/g").size()) << "every good file has a row";
  for (const auto& [file, reference] : cases) {
    SCOPED_TRACE(file);
    CPxPict pict;
    // An unreadable file ends the whole test, whereas pixel differences found by the helpers let
    // the remaining files run.
    ASSERT_EQ(ReadBmpFile(CString((suite + "/g/" + file).c_str()), pict), "");
    Reference ref;
    ASSERT_TRUE(LoadReferencePng(suite + "/html/" + reference, ref)) << reference;
    ExpectMatchesReference(pict, ref);
    ExpectRoundTrip(pict);
  }
}

// The questionable files with the later header versions: the stored
// colours of the alpha forms, whatever the alpha; colour profiles are not
// applied, so the file whose profile would swap red and green back reads
// with them swapped.
TEST(BmpSuite, LaterHeaderVersionsMatchTheirReferences) {
  GX_REQUIRE_TESTDATA();
  const std::string suite = TestDataDir() + "/bmpsuite";
  const std::pair<const char*, const char*> cases[] = {
      {"rgb24prof.bmp", "rgb24.png"},       {"rgb24lprof.bmp", "rgb24.png"},
      {"rgb32-xbgr.bmp", "rgb24.png"},      {"rgb32h52.bmp", "rgb24.png"},
      {"rgba32-1.bmp", "rgba32.png"},       {"rgba32-2.bmp", "rgba32.png"},
      {"rgba32h56.bmp", "rgba32.png"},      {"rgba32abf.bmp", "rgba32.png"},
      {"rgba32-1010102.bmp", "rgba32-1010102.png"}, {"rgba32-81284.bmp", "rgba32-81284.png"},
      {"rgba32-61754.bmp", "rgba32-61754.png"},     {"rgba16-4444.bmp", "rgba16-4444.png"},
      {"rgba16-5551.bmp", "rgba16-5551.png"},       {"rgba16-1924.bmp", "rgba16-1924.png"},
  };
  // These files are only compared with their references; the write-back check of the good files is
  // not repeated for them.
  for (const auto& [file, reference] : cases) {
    SCOPED_TRACE(file);
    CPxPict pict;
    ASSERT_EQ(ReadBmpFile(CString((suite + "/q/" + file).c_str()), pict), "");
    Reference ref;
    ASSERT_TRUE(LoadReferencePng(suite + "/html/" + reference, ref)) << reference;
    ExpectMatchesReference(pict, ref);
  }

  // Handled outside the table because it alone needs the swapped comparison.
  CPxPict swapped;
  ASSERT_EQ(ReadBmpFile(CString((suite + "/q/rgb24prof2.bmp").c_str()), swapped), "");
  Reference ref;
  ASSERT_TRUE(LoadReferencePng(suite + "/html/rgb24.png", ref));
  ExpectMatchesReference(swapped, ref, true);

  // Embedded JPEG and PNG data and 64-bit pixels stay refused.
  for (const auto& [file, text] : {std::pair<const char*, const char*>{"rgb24jpeg.bmp", "BMP:対応していない圧縮タイプです。"},
                                   {"rgb24png.bmp", "BMP:対応していない圧縮タイプです。"},
                                   {"rgba64.bmp", "BMP:知らないビットカウントです。"}}) {
    SCOPED_TRACE(file);
    CPxPict pict;
    EXPECT_EQ(ReadBmpFile(CString((suite + "/q/" + file).c_str()), pict), text);
  }
}

// Only the form of the outcome is checked here: a picture that is not empty, a file exception, or
// a text from this coder. The expected result of each file in b/ is in the next test.
TEST(BmpSuite, QuestionableAndBadFilesEndInPixelsOrARefusal) {
  GX_REQUIRE_TESTDATA();
  const std::string suite = TestDataDir() + "/bmpsuite";
  int files = 0;
  for (const char* folder : {"q", "b", "x"}) {
    for (const std::string& name : BmpFilesIn(suite + "/" + folder)) {
      SCOPED_TRACE(std::string(folder) + "/" + name);
      ++files;
      const CString path((suite + "/" + folder + "/" + name).c_str());
      CPxPict pict;
      const CString result = ReadBmpFile(path, pict);
      if (result.IsEmpty()) {
        EXPECT_EQ(pict.IsEmpty(), 0);
      } else if (result != "<file exception>") {
        // The prefix proves that the coder itself refused the file. The picture buffer's own
        // memory text lacks it and would fail here.
        EXPECT_EQ(result.Left(4), "BMP:") << ToUtf8ForTest(result);
      }
      // The header-only call runs on the same file even when the full read was refused, since it
      // has its own path through the header. Only thrown texts are accepted; a file exception
      // would fail the test.
      CPxPictCoderBmp coder;
      int bitCount = 0;
      CSize size;
      try {
        coder.ReadInfo(path, &bitCount, &size);
      } catch (const CString& text) {
        EXPECT_EQ(text.Left(4), "BMP:") << ToUtf8ForTest(text);
      }
    }
  }
  // Fixes the number of files visited, 64 in all; without it, empty folders would pass with
  // nothing checked.
  EXPECT_EQ(files, 43 + 20 + 1);
}

TEST(BmpSuite, BadFilesAreRefusedForTheirFault) {
  GX_REQUIRE_TESTDATA();
  const std::string bad = TestDataDir() + "/bmpsuite/b/";
  // "" where the file's fault does not stop reading (the pixels it holds
  // are all there).
  const std::pair<const char*, const char*> cases[] = {
      {"badbitcount.bmp", "BMP:知らないビットカウントです。"},
      {"badbitssize.bmp", ""},
      {"baddens1.bmp", ""},
      {"baddens2.bmp", ""},
      {"badfilesize.bmp", ""},
      {"badheadersize.bmp", "BMP:知らないBMPフォーマットです。"},
      {"badpalettesize.bmp", ""},
      {"badplanes.bmp", "BMP:プレーン数が１以外です。対応していません。"},
      {"badrle.bmp", ""},
      {"badrle4.bmp", ""},
      {"badrle4bis.bmp", ""},
      {"badrle4ter.bmp", ""},
      {"badrlebis.bmp", ""},
      {"badrleter.bmp", ""},
      {"badwidth.bmp", "BMP:ファイル情報が異常です。"},
      {"pal8badindex.bmp", ""},
      {"reallybig.bmp", "BMP:画像のビット配列を読み込めませんでした。"},
      {"rgb16-880.bmp", ""},
      {"rletopdown.bmp", ""},
      {"shortfile.bmp", "BMP:画像のビット配列を読み込めませんでした。"},
  };
  // Each result is only expected, not asserted, so one wrong text does not hide the files after
  // it. A fresh picture for each file keeps the cases apart.
  for (const auto& [file, text] : cases) {
    SCOPED_TRACE(file);
    CPxPict pict;
    EXPECT_EQ(ReadBmpFile(CString((bad + file).c_str()), pict), text);
  }
}
