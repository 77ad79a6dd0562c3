// The public suites: our readers against the suites' reference pixels, and
// every file of the suites read without a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The result ends in a slash, so callers append a file name or a subfolder such as "depth/"
// directly. No check is made that the folder exists.
std::string Suite(const char* name) { return TestDataDir() + "/" + name + "/"; }

// Each call builds its own coder, so no coder state carries over from one file to the next. The
// result is the text the read was refused with; the tests below take an empty text to mean that
// the read succeeded and pict can be examined.
template <class Coder>
CString ReadWith(const std::string& path, CPxPict& pict) {
  Coder coder;
  return ThrownText([&] { coder.Read(CString(path.c_str()), &pict); });
}

// The rectangle of the first image of a GIF file, from its descriptor.
struct ImageRect {
  // In pixels, relative to the logical screen. FirstImageRect fills these from unsigned 16-bit
  // fields, so they lie in 0..65535 and sums such as left + x fit easily in an int.
  int left = 0, top = 0, width = 0, height = 0;
};
// Walks the GIF block by block instead of searching for the byte 0x2C, because that value can also
// occur inside a colour table or extension data. On false, rect keeps what the caller had in it.
bool FirstImageRect(const Bytes& file, ImageRect& rect) {
  // 6 bytes of signature and version plus 7 bytes of logical screen descriptor. The size check
  // that follows also covers the read of the flags byte at offset 10.
  size_t at = 13;
  if (file.size() < at) return false;
  // The top bit says that a global colour table follows, the low three bits give its size. With
  // low bits of 7 it has 2 << 7 = 256 entries of 3 bytes, so the first block starts at 13 + 768 =
  // 781.
  if (file[10] & 0x80) at += 3u * (2u << (file[10] & 7));
  while (at < file.size()) {
    if (file[at] == 0x2C) {
      // The descriptor has nine bytes after its separator, the last at at + 9. A file cut off
      // inside it yields no rectangle, and the reads in word stay in bounds.
      if (at + 9 >= file.size()) return false;
      // GIF stores 16-bit values low byte first: the bytes 0x2C 0x01 give 44 + 256 = 300.
      auto word = [&](size_t i) { return file[at + i] | (file[at + i + 1] << 8); };
      rect = ImageRect{word(1), word(3), word(5), word(7)};
      return true;
    }
    // Only extensions may be stepped over. The trailer 0x3B or an unknown byte ends the search, as
    // there is no known length to skip by.
    if (file[at] != 0x21) return false;
    // Skips the introducer and the label. What follows is a chain of sub-blocks, each a length
    // byte and that many data bytes, so the loop advances by length + 1 until it meets a length of
    // zero.
    at += 2;
    while (at < file.size() && file[at] != 0) at += file[at] + 1u;
    // Steps over the zero length that closes the chain; otherwise the outer loop would take that
    // zero for a block type and give up.
    ++at;
  }
  // The data ran out before any image descriptor was met.
  return false;
}

// "key = value" of a suite's .conf file, for the section given.
std::map<std::string, std::string> ConfSection(const std::string& path, const std::string& section) {
  // Carriage returns count as blanks because getline removes only the line feed, so files with
  // CRLF endings give the same keys and values. Text of blanks alone becomes empty.
  auto trim = [](std::string text) {
    const size_t first = text.find_first_not_of(" \t\r");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  };
  std::map<std::string, std::string> values;
  // A file that can't be opened yields no lines and so an empty map, which CompareWithFirstFrame
  // reports as "no reference frame".
  std::ifstream in(path);
  std::string current;
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    // A line that passes has at least two characters, since one character can't be both brackets,
    // so size() - 2 below can't wrap around. "[]" gives an empty section name.
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t equals = line.find('=');
    // The split is at the first equals sign, so a value may contain more of them. If a key is
    // repeated within the section, or the section itself appears twice, the last value wins.
    if (current == section && equals != std::string::npos) values[trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
  }
  return values;
}

// The suite's first frame, where it is opaque, against our first image.
// Returns "" when they agree, else what differs.
std::string CompareWithFirstFrame(const std::string& name, const CPxPict& pict, const Bytes& gif) {
  // The reference covers the whole logical screen in RGBA, while our picture holds just the first
  // image in RGB. The work below is mapping image coordinates to screen coordinates by the
  // descriptor's left and top.
  const std::string dir = Suite("gifsuite-pygif");
  const auto config = ConfSection(dir + name + ".conf", "config");
  const auto frame = ConfSection(dir + name + ".conf", "frame0");
  if (frame.count("pixels") == 0) return "no reference frame";
  // at() and stoi throw if a dimension is missing or not a number, so a broken .conf file fails
  // the test instead of comparing against a screen of size 0.
  const int screenWidth = std::stoi(config.at("width"));
  const int screenHeight = std::stoi(config.at("height"));
  const Bytes rgba = ReadBytes(dir + frame.at("pixels"));
  // With the exact size confirmed here, each index computed from a position within the screen
  // stays inside rgba.
  if (rgba.size() != static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight) * 4) return "bad reference size";
  ImageRect rect;
  if (!FirstImageRect(gif, rect)) return "no image descriptor";
  // Must come before the pixel loop, which runs over the descriptor's width and height while
  // indexing the bytes of our picture.
  if (pict.GetSize() != CSize(rect.width, rect.height)) return "size differs";
  const Bytes ours = RgbOf(pict);
  int compared = 0;
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const int sx = rect.left + x;
      const int sy = rect.top + y;
      // An image may reach past the right or lower edge of the screen. The reference has no pixels
      // there, and without this test a too large sx would land on the next row's data.
      if (sx >= screenWidth || sy >= screenHeight) continue;
      // Four bytes per pixel, rows without padding: on a screen 100 wide, the pixel at 2,1 starts
      // at 4 * (1 * 100 + 2) = 408.
      const size_t ref = 4 * (static_cast<size_t>(sy) * static_cast<size_t>(screenWidth) + static_cast<size_t>(sx));
      if (rgba[ref + 3] != 255) continue;  // transparency is not used by our reader
      const size_t our = 3 * (static_cast<size_t>(y) * static_cast<size_t>(rect.width) + static_cast<size_t>(x));
      for (int c = 0; c < 3; ++c) {
        if (ours[our + static_cast<size_t>(c)] != rgba[ref + static_cast<size_t>(c)]) {
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        }
      }
      ++compared;
    }
  }
  // Without the count, an image lying wholly off the screen, or a frame with no opaque pixel under
  // it, would pass as agreeing though nothing was compared.
  return compared > 0 ? "" : "no opaque pixel to compare";
}

// What our reader does with each file of the GIF suite. "match": the first
// image agrees with the suite's first frame wherever that is opaque; "read":
// it reads, but the suite's frame is not that image alone; otherwise the
// text our reader refuses the file with (the suite shows no frame, or only
// the background, for every one of those).
struct GifSuiteCase {
  // The file name without its extension; ".gif" is added for the picture and ".conf" for its
  // reference.
  const char* name;
  const char* outcome;
};

// Needs as many entries as the suite's TESTS file has non-empty lines. Their order is free, since
// each entry opens its file by its own name.
const GifSuiteCase kGifSuite[] = {
    {"depth1", "match"},
    {"depth2", "match"},
    {"depth3", "match"},
    {"depth4", "match"},
    {"depth5", "match"},
    {"depth6", "match"},
    {"depth7", "match"},
    {"depth8", "match"},
    {"four-colors", "match"},
    {"local-color-table", "match"},
    {"no-global-color-table", "match"},
    {"no-data", "GIF:画像が見つかりませんでした。"},
    {"zero-width", "GIF:画像が見つかりませんでした。"},
    {"zero-height", "GIF:画像が見つかりませんでした。"},
    {"zero-size", "GIF:画像が見つかりませんでした。"},
    {"image-zero-width", "GIF:サイズが０の画像は作成できません。"},
    {"image-zero-height", "GIF:カラーテーブルを読み込めませんでした。"},
    {"image-zero-size", "GIF:カラーテーブルを読み込めませんでした。"},
    {"invalid-background", "match"},
    {"all-reds", "match"},
    {"all-greens", "match"},
    {"all-blues", "match"},
    {"interlace", "match"},
    {"image-inside-bg", "match"},
    {"image-overlap-bg", "match"},
    {"image-outside-bg", "read"},  // placed outside the screen: the suite shows none of it
    {"images-combine", "match"},
    {"images-overlap", "read"},  // the frame is this image with a second one over it
    {"high-color", "match"},
    {"missing-pixels", "match"},
    {"extra-pixels", "match"},
    {"extra-data", "match"},
    {"no-clear", "match"},
    {"no-eoi", "match"},
    {"no-clear-and-eoi", "match"},
    {"many-clears", "match"},
    {"double-clears", "match"},
    {"invalid-code", "GIF:LZW コードがテーブルの範囲を越えています。"},
    {"invalid-colors", "GIF:画像データにカラーテーブルを越える色番号があります。"},
    {"max-width", "match"},
    {"max-height", "match"},
    {"max-size", "GIF:画像が見つかりませんでした。"},
    {"4095-codes-clear", "match"},
    {"4095-codes", "match"},
    {"255-codes", "match"},
    {"large-codes", "match"},
    {"max-codes", "match"},
    {"overflow-codes", "GIF:LZW 最小コードサイズが異常です。"},
    {"overflow-codes-max", "GIF:LZW 最小コードサイズが異常です。"},
    {"transparent", "match"},
    {"invalid-transparent", "match"},
    {"disabled-transparent", "match"},
    {"unset-transparent", "match"},
    {"loop-infinite", "match"},
    {"loop-once", "match"},
    {"loop-max", "match"},
    {"loop-buffer", "match"},
    {"loop-buffer_max", "match"},
    {"loop-animexts", "match"},
    {"animation", "match"},
    {"animation-speed", "match"},
    {"animation-no-delays", "match"},
    {"animation-zero-delays", "match"},
    {"dispose-none", "match"},
    {"dispose-keep", "match"},
    {"dispose-restore-background", "match"},
    {"dispose-restore-previous", "read"},  // the frame is this image with a second one over it
    {"animation-multi-image", "match"},
    {"animation-multi-image-explicit-zero-delay", "match"},
    {"comment", "match"},
    {"large-comment", "match"},
    {"nul-comment", "match"},
    {"invalid-ascii-comment", "match"},
    {"invalid-utf8-comment", "match"},
    {"plain-text", "read"},  // the suite counts the text block as the frame and draws none
    {"xmp-data", "match"},
    {"xmp-data-empty", "match"},
    {"icc-color-profile", "match"},
    {"icc-color-profile-empty", "match"},
    {"unknown-extension", "match"},
    {"unknown-application-extension", "match"},
    {"nul-application-extension", "match"},
    {"gif87a", "match"},
    {"gif87a-animation", "match"},
};

TEST(GifSuite, FirstImagesAgreeWithTheReferenceFrames) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  const std::string dir = Suite("gifsuite-pygif");
  std::ifstream list(dir + "TESTS");
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name);) {
    if (!name.empty()) names.push_back(name);
  }
  // Catches suite files added or removed without a matching change to the table. It is fatal, so a
  // list that couldn't be opened stops the test here with a count of 0.
  ASSERT_EQ(names.size(), std::size(kGifSuite));
  for (const GifSuiteCase& c : kGifSuite) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + c.name + ".gif";
    // Reports a missing file as such, instead of letting it show up as an unexpected refusal text
    // from the coder.
    ASSERT_TRUE(fs::exists(path));
    CPxPict pict;
    const CString error = ReadWith<CPxPictCoderGif>(path, pict);
    // Anything other than "match" or "read" is taken as the refusal text, so a misspelt keyword
    // shows up as a text mismatch. The copy into a string makes the comparisons go by content, not
    // by pointer.
    const std::string outcome = c.outcome;
    if (outcome == "match" || outcome == "read") {
      ASSERT_EQ(error, "");
      ImageRect rect;
      ASSERT_TRUE(FirstImageRect(ReadBytes(path), rect));
      EXPECT_EQ(pict.GetSize(), CSize(rect.width, rect.height));
      // For "read" the check ends with the size, which comes from the file's own descriptor and
      // holds whatever the suite's frame shows.
      if (outcome == "match") {
        EXPECT_EQ(CompareWithFirstFrame(c.name, pict, ReadBytes(path)), "");
      }
    } else {
      // The whole text has to match here, whereas the TIFF table gives only the start of a
      // refusal.
      EXPECT_EQ(error, c.outcome);
    }
  }
}

TEST(GifSuite, SampleGifsAgreeWithTheirReferenceDumps) {
  GX_REQUIRE_TESTDATA();
  const std::string dir = Suite("giflib-pics");
  // The single-image files: their reference is the picture itself.
  for (const char* name : {"gifgrid", "porsche", "solid2", "treescap", "treescap-interlaced", "x-trans"}) {
    SCOPED_TRACE(name);
    CPxPict pict;
    ASSERT_EQ(ReadWith<CPxPictCoderGif>(dir + name + ".gif", pict), "");
    // Compares the complete byte strings, so a wrong size fails as well as a wrong colour. The
    // dumps have to be in the same layout as RgbOf delivers.
    EXPECT_EQ(RgbOf(pict), ReadBytes(dir + "reference/" + name + ".rgb"));
  }
  // The animations: the first image reads.
  for (const char* name : {"fire", "welcome2"}) {
    CPxPict pict;
    EXPECT_EQ(ReadWith<CPxPictCoderGif>(dir + name + ".gif", pict), "") << name;
  }
}

// An interlaced GIF stores its rows in four passes. A reader that left them in stored order would
// still read the file without an error, so only comparing pixels shows that the rows were put back
// in place.
TEST(GifSuite, InterlacedAndPlainSamplesGiveTheSamePicture) {
  GX_REQUIRE_TESTDATA();
  const std::string dir = Suite("giflib-pics");
  CPxPict plain;
  CPxPict interlaced;
  ASSERT_EQ(ReadWith<CPxPictCoderGif>(dir + "treescap.gif", plain), "");
  ASSERT_EQ(ReadWith<CPxPictCoderGif>(dir + "treescap-interlaced.gif", interlaced), "");
  EXPECT_EQ(RgbOf(plain), RgbOf(interlaced));
}

// Whether two pictures' bytes differ by at most one step anywhere: 16-bit
// samples become 8 bits by rounding in the library and by cutting in a
// plain high-byte reading.
::testing::AssertionResult WithinOneStep(const Bytes& a, const Bytes& b) {
  // The loop below indexes both by the length of a, so the lengths have to be equal first.
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    // The sample 0x12FF shows why one step is allowed: 4863 / 257 is about 18.9 and rounds to 19,
    // while its high byte is 18.
    if (std::abs(a[i] - b[i]) > 1) {
      return ::testing::AssertionFailure() << "byte " << i << ": " << int(a[i]) << " and " << int(b[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

// A 16-bit binary PPM as 8-bit R, G, B (the high byte of each sample).
Bytes RgbOfPpm16(const std::string& path) {
  const Bytes file = ReadBytes(path);
  // Skips the two characters of the format mark; the three numbers that follow are width, height
  // and maximum value.
  size_t at = 2;
  // The zeros matter, as the digits are accumulated in place: "640" goes 6, 64, 640.
  int numbers[3] = {};
  for (int& n : numbers) {
    // Blanks and comment lines may alternate in any number before a value, so after each comment
    // the blanks are skipped again.
    for (;;) {
      while (at < file.size() && std::isspace(file[at])) ++at;
      if (at < file.size() && file[at] == '#') {
        while (at < file.size() && file[at] != '\n') ++at;
        continue;
      }
      break;
    }
    while (at < file.size() && std::isdigit(file[at])) n = n * 10 + (file[at++] - '0');
  }
  // Exactly one blank separates the maximum value from the samples. Skipping more would swallow a
  // first sample whose byte happens to equal a blank.
  ++at;
  Bytes out;
  // PPM stores 16-bit samples high byte first, so every second byte, starting with the first, is
  // kept: 0x80 0xFF gives 128.
  for (size_t i = at; i + 1 < file.size(); i += 2) out.push_back(file[i]);
  // Taking the high byte is a fair scaling to 8 bits only when the samples span the full 16 bits.
  // This check and the next are not fatal, so the caller still gets the bytes.
  EXPECT_EQ(numbers[2], 65535);
  EXPECT_EQ(out.size(), static_cast<size_t>(numbers[0]) * static_cast<size_t>(numbers[1]) * 3);
  return out;
}

// The PNM copies go through a different coder, so an error in one reader shows up as a difference.
// The 8-bit and 1-bit pairs must agree exactly; the 16-bit picture gets a tolerance.
TEST(TiffSuite, PicturesAgreeWithTheirPnmCopies) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  const std::string dir = Suite("tiff-libtiff-tests");
  const std::pair<const char*, const char*> pairs[] = {
      {"minisblack-1c-8b.tiff", "minisblack-1c-8b.pgm"},
      {"miniswhite-1c-1b.tiff", "miniswhite-1c-1b.pbm"},
      {"rgb-3c-8b.tiff", "rgb-3c-8b.ppm"},
  };
  for (const auto& [tiff, pnm] : pairs) {
    SCOPED_TRACE(tiff);
    CPxPict fromTiff;
    CPxPict fromPnm;
    ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + tiff, fromTiff), "");
    ASSERT_EQ(ReadWith<CPxPictCoderPnm>(dir + pnm, fromPnm), "");
    EXPECT_EQ(fromTiff.GetSize(), fromPnm.GetSize());
    EXPECT_EQ(RgbOf(fromTiff), RgbOf(fromPnm));
  }
  CPxPict rgb16;
  ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + "rgb-3c-16b.tiff", rgb16), "");
  EXPECT_TRUE(WithinOneStep(RgbOf(rgb16), RgbOfPpm16(dir + "rgb-3c-16b.ppm")));

  // The 16-bit copy through our PNM reader: floor(v * 255 / 65535) against
  // libtiff's high byte, at most one step apart.
  CPxPict pnm16;
  ASSERT_EQ(ReadWith<CPxPictCoderPnm>(dir + "rgb-3c-16b.ppm", pnm16), "");
  // All three pairings are checked directly because the tolerance doesn't chain: two results each
  // one step from a third could be two steps apart.
  EXPECT_TRUE(WithinOneStep(RgbOf(pnm16), RgbOf(rgb16)));
  // The sample 256 shows the step: floor(256 * 255 / 65535) is 0, while its high byte is 1.
  EXPECT_TRUE(WithinOneStep(RgbOf(pnm16), RgbOfPpm16(dir + "rgb-3c-16b.ppm")));
}

TEST(TiffSuite, EveryDepthOfTheFlowerReadsAlike) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  const std::string dir = Suite("tiff-libtiffpic") + "depth/";
  // Contiguous and planar storage of the same depth give the same picture,
  // or the same refusal where neither the library's RGBA interface nor our
  // reading of samples takes such a depth (they take 8 and 16 bits).
  for (const char* depth : {"02", "04", "08", "10", "12", "14", "16", "24", "32"}) {
    SCOPED_TRACE(depth);
    CPxPict contig;
    CPxPict planar;
    const CString contigError = ReadWith<CPxPictCoderTiff>(dir + "flower-rgb-contig-" + depth + ".tif", contig);
    const CString planarError = ReadWith<CPxPictCoderTiff>(dir + "flower-rgb-planar-" + depth + ".tif", planar);
    // Compared for every depth, so both storage forms must succeed together or be refused with
    // identical text.
    EXPECT_EQ(contigError, planarError);
    if (std::string(depth) == "08" || std::string(depth) == "16") {
      ASSERT_EQ(contigError, "");
      EXPECT_EQ(contig.GetSize(), CSize(73, 43));
      EXPECT_EQ(RgbOf(contig), RgbOf(planar));
    } else {
      // The library's own reason follows on the next line.
      EXPECT_TRUE(StartsWith(contigError, "TIFF:この画像には対応していません。\nSorry, can not handle"))
          << ToUtf8ForTest(contigError);
    }
  }
  // Eight and sixteen bits of the same colours agree within a step.
  CPxPict rgb8;
  CPxPict rgb16;
  // The contiguous files are enough here, since the loop above already compares them with the
  // planar ones at both depths.
  ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + "flower-rgb-contig-08.tif", rgb8), "");
  ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + "flower-rgb-contig-16.tif", rgb16), "");
  EXPECT_TRUE(WithinOneStep(RgbOf(rgb8), RgbOf(rgb16)));
  // The gray flower through the scanline path (8 bits) and the RGBA path
  // (16 bits) gives the same levels within a step.
  CPxPict gray8;
  CPxPict gray16;
  ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + "flower-minisblack-08.tif", gray8), "");
  ASSERT_EQ(ReadWith<CPxPictCoderTiff>(dir + "flower-minisblack-16.tif", gray16), "");
  // The bit count reveals which path produced the picture: 8 for scanlines, 24 for RGBA. Without
  // these two checks the level comparison could pass with both files going through the same path.
  EXPECT_EQ(gray8.GetBitCount(), 8);
  EXPECT_EQ(gray16.GetBitCount(), 24);
  EXPECT_TRUE(WithinOneStep(RgbOf(gray8), RgbOf(gray16)));
}

// Every TIFF of both suites: a picture, or a refusal with a message of our
// coder or of libtiff; which one is fixed per file. The scanline path takes
// 1, 2, 4 and 8 bits; the library's RGBA interface refuses depths other
// than 8 and 16 bits of colour, floating-point samples and 16-bit palettes;
// a few files stop with the library's own error.
struct TiffSuiteCase {
  // Relative to the test data folder, with forward slashes, exactly as the test below assembles
  // the names it finds on disk.
  const char* file;
  const char* outcome;  // "ok", or the refusal text's start
};

// Must stay in the byte order std::sort gives, because entries are paired with the found files by
// index. "32bpp-None-jpeg.tiff" precedes "32bpp-None.tiff" since '-' sorts before '.', and for the
// same reason "tiff-libtiff-tests" precedes "tiff-libtiffpic", '-' being lower than 'p'.
const TiffSuiteCase kTiffSuite[] = {
    {"tiff-libtiff-tests/32bpp-None-jpeg.tiff", "ok"},
    {"tiff-libtiff-tests/32bpp-None.tiff", "ok"},
    {"tiff-libtiff-tests/custom_dir_EXIF_GPS.tiff", "ok"},
    {"tiff-libtiff-tests/deflate-last-strip-extra-data.tiff", "ok"},
    {"tiff-libtiff-tests/logluv-3c-16b.tiff", "ok"},
    {"tiff-libtiff-tests/lzw-single-strip.tiff", "ok"},
    {"tiff-libtiff-tests/minisblack-1c-16b.tiff", "ok"},
    {"tiff-libtiff-tests/minisblack-1c-8b.tiff", "ok"},
    {"tiff-libtiff-tests/minisblack-2c-8b-alpha.tiff", "ok"},
    {"tiff-libtiff-tests/miniswhite-1c-1b.tiff", "ok"},
    {"tiff-libtiff-tests/ojpeg_chewey_subsamp21_multi_strip.tiff", "ok"},
    {"tiff-libtiff-tests/ojpeg_single_strip_no_rowsperstrip.tiff", "TIFF:ファイルを読み込めませんでした。\nlibtiff error: "},
    {"tiff-libtiff-tests/ojpeg_zackthecat_subsamp22_single_strip.tiff", "ok"},
    {"tiff-libtiff-tests/palette-1c-1b.tiff", "ok"},
    {"tiff-libtiff-tests/palette-1c-4b.tiff", "ok"},
    {"tiff-libtiff-tests/palette-1c-8b.tiff", "ok"},
    {"tiff-libtiff-tests/quad-lzw-compat.tiff", "ok"},
    {"tiff-libtiff-tests/quad-tile.jpg.tiff", "ok"},
    {"tiff-libtiff-tests/rgb-3c-16b.tiff", "ok"},
    {"tiff-libtiff-tests/rgb-3c-8b.tiff", "ok"},
    {"tiff-libtiff-tests/test_float64_predictor2_be_lzw.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiff-tests/test_float64_predictor2_le_lzw.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiff-tests/test_ifd_loop_subifd.tif", "ok"},
    {"tiff-libtiff-tests/test_ifd_loop_to_first.tif", "ok"},
    {"tiff-libtiff-tests/test_ifd_loop_to_self.tif", "ok"},
    {"tiff-libtiff-tests/test_two_ifds.tif", "ok"},
    {"tiff-libtiff-tests/testfax3_bug54_1dnoEOL.tif", "TIFF:Scanlineの読み込みに途中で失敗しました。"},
    {"tiff-libtiff-tests/testfax3_bug_513.tiff", "TIFF:ファイルを読み込めませんでした。\nlibtiff error: "},
    {"tiff-libtiff-tests/testfax4.tiff", "ok"},
    {"tiff-libtiff-tests/tiff_with_subifd_chain.tif", "ok"},
    {"tiff-libtiff-tests/webp_lossless_rgba_alpha_fully_opaque.tif", "ok"},
    {"tiff-libtiffpic/caspian.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/cramps-tile.tif", "ok"},
    {"tiff-libtiffpic/cramps.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-minisblack-02.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-minisblack-04.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-minisblack-06.tif", "TIFF:6 BitsPerSampleの画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-minisblack-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-minisblack-10.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-minisblack-12.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-minisblack-14.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-minisblack-16.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-minisblack-24.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-minisblack-32.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-palette-02.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-palette-04.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-palette-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-palette-16.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-02.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-04.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-10.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-12.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-14.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-16.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-24.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-contig-32.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-02.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-04.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-10.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-12.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-14.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-16.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-24.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-rgb-planar-32.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-separated-contig-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-separated-contig-16.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/depth/flower-separated-planar-08.tif", "ok"},
    {"tiff-libtiffpic/depth/flower-separated-planar-16.tif", "TIFF:この画像には対応していません。"},
    {"tiff-libtiffpic/dscf0013.tif", "ok"},
    {"tiff-libtiffpic/fax2d.tif", "ok"},
    {"tiff-libtiffpic/g3test.tif", "ok"},
    {"tiff-libtiffpic/jello.tif", "ok"},
    {"tiff-libtiffpic/jim___ah.tif", "ok"},
    {"tiff-libtiffpic/jim___cg.tif", "ok"},
    {"tiff-libtiffpic/jim___dg.tif", "ok"},
    {"tiff-libtiffpic/jim___gg.tif", "ok"},
    {"tiff-libtiffpic/ladoga.tif", "ok"},
    {"tiff-libtiffpic/off_l16.tif", "ok"},
    {"tiff-libtiffpic/off_luv24.tif", "ok"},
    {"tiff-libtiffpic/off_luv32.tif", "ok"},
    {"tiff-libtiffpic/oxford.tif", "ok"},
    {"tiff-libtiffpic/pc260001.tif", "ok"},
    {"tiff-libtiffpic/quad-jpeg.tif", "ok"},
    {"tiff-libtiffpic/quad-lzw.tif", "ok"},
    {"tiff-libtiffpic/quad-tile.tif", "ok"},
    {"tiff-libtiffpic/smallliz.tif", "ok"},
    {"tiff-libtiffpic/strike.tif", "ok"},
    {"tiff-libtiffpic/text.tif", "TIFF:ファイルを読み込めませんでした。\nlibtiff error: "},
    {"tiff-libtiffpic/ycbcr-cat.tif", "ok"},
    {"tiff-libtiffpic/zackthecat.tif", "ok"},
};

TEST(TiffSuite, EveryFileReadsOrIsRefusedWithAMessage) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  std::vector<std::string> files;
  // The directory iterator doesn't descend into subfolders, so "depth" is listed by itself.
  for (const char* suite : {"tiff-libtiffpic", "tiff-libtiffpic/depth", "tiff-libtiff-tests"}) {
    for (const auto& entry : fs::directory_iterator(Suite(suite))) {
      const std::string ext = entry.path().extension().string();
      // The comparison is case-sensitive, and other files in the folders, such as the PNM copies,
      // are left out of the count.
      if (ext == ".tif" || ext == ".tiff") files.push_back(std::string(suite) + "/" + entry.path().filename().string());
    }
  }
  // Directory iteration has no specified order, so the pairing by index depends on this sort.
  std::sort(files.begin(), files.end());
  // Fatal because the loop uses the same index for the table; a different count could run past its
  // end.
  ASSERT_EQ(files.size(), std::size(kTiffSuite));
  for (size_t i = 0; i < files.size(); ++i) {
    const TiffSuiteCase& c = kTiffSuite[i];
    SCOPED_TRACE(c.file);
    // Stops at the first name that differs. After one missing or extra name the later pairs would
    // be shifted and their failures would mean nothing.
    ASSERT_EQ(files[i], c.file);
    CPxPict pict;
    const CString error = ReadWith<CPxPictCoderTiff>(TestDataDir() + "/" + c.file, pict);
    if (std::string(c.outcome) == "ok") {
      EXPECT_EQ(error, "");
      EXPECT_FALSE(pict.IsEmpty());
    } else {
      // Only the start is compared, as the refusals that pass on libtiff's reason continue with
      // text that the table leaves open.
      EXPECT_TRUE(StartsWith(error, c.outcome)) << ToUtf8ForTest(error);
    }
    int bitCount = 0;
    CSize size;
    CPxPictCoderTiff info;
    // Runs for refused files too, with a fresh coder. Neither the values nor the text are checked:
    // the point is that asking for the information alone also ends without a crash.
    ThrownText([&] { info.ReadInfo(CString((TestDataDir() + "/" + c.file).c_str()), &bitCount, &size); });
  }
}

}  // namespace
