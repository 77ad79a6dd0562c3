/*
 * Exercises the JPEG coder through real files in a scratch folder: pictures are built in memory,
 * written, then judged by their marker segments, by reading them back, or by libjpeg called
 * directly. Errors arrive as thrown texts, which ThrownText turns into values to compare, while
 * warnings and questions arrive as boxes recorded by a headless host that is alive during the
 * coder calls. The helpers at the top build pictures and take files apart, and the later ones make
 * and decode CMYK files without the coder, so that its colour rule has an independent reference.
 * Damaged input is made by cutting or flipping bytes of files the coder itself wrote.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include <jpeglib.h>

#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kLibraryErrorPrefix = "Jpeg:IJG JPEG Libraryでエラーが発生。\n\n";

// The marker segments of a JPEG file up to and including the start of scan.
struct JpegSegment {
  int marker;
  Bytes data;
};

// Hops from marker to marker by the big-endian length, which counts its own two bytes but not the
// marker. FF DB 00 43 has length 67, so 65 bytes are data and the next marker is 69 bytes on. A
// malformed or cut segment ends the walk, and the segments found before it are still returned.
std::vector<JpegSegment> JpegSegmentsOf(const Bytes& file) {
  std::vector<JpegSegment> segments;
  size_t at = 2;  // after SOI
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const int marker = file[at + 1];
    const size_t length = (size_t{file[at + 2]} << 8) | file[at + 3];
    // A length below 2 would put the end of the data before its start; the second test keeps the
    // iterators inside the file.
    if (length < 2 || at + 2 + length > file.size()) break;
    segments.push_back({marker, Bytes(file.begin() + static_cast<long>(at + 4),
                                      file.begin() + static_cast<long>(at + 2 + length))});
    // Compressed data without a length follows the start of scan, so hopping cannot go on past it.
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return segments;
}

// The number of components in the frame header (SOF0), or 0.
int FrameComponents(const Bytes& file) {
  for (const JpegSegment& segment : JpegSegmentsOf(file)) {
    // The stored data lacks the length bytes: precision takes one byte, height and width two each,
    // which puts the component count at index 5. Progressive and arithmetic files use other frame
    // markers and give 0.
    if (segment.marker == 0xC0 && segment.data.size() >= 6) return segment.data[5];
  }
  return 0;
}

// The first value (the DC step) of luminance quantisation table 0, or 0.
int LuminanceDcStep(const Bytes& file) {
  for (const JpegSegment& segment : JpegSegmentsOf(file)) {
    // A first byte of 0 means 8-bit entries and table number 0. Only the first table of a segment
    // is looked at, which is enough because libjpeg writes each table in its own segment.
    if (segment.marker == 0xDB && segment.data.size() >= 2 && segment.data[0] == 0x00) return segment.data[1];
  }
  return 0;
}

// Sets the red bytes alone, so the colour is pure only if Create hands out zeroed pixels.
std::unique_ptr<CPxPict> SolidRed(int width, int height) {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pict->GetLineArray()[y][3 * x + 2] = 255;  // blue, green, red
  }
  return pict;
}

// The same seed gives the same picture on every run, since the standard fixes the generator's
// sequence. Noise compresses badly, so most of the file is scan data and a cut at a fraction of
// its size lands there rather than in the headers.
std::unique_ptr<CPxPict> Noise(int width, int height, unsigned seed) {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(width, height, 24, PictTypeRgb);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 3 * width; ++x) pict->GetLineArray()[y][x] = static_cast<unsigned char>(random());
  }
  return pict;
}

// Leaves the file behind as written.jpg, which several tests read again through the coder. A
// second call with the same folder replaces it.
Bytes WrittenJpeg(const ScratchDir& dir, CPxPict* pict, int quality = 90) {
  CPxPictCoderJpeg coder;
  coder.SetQuality(quality);
  coder.Write(dir.File("written.jpg"), pict);
  return ReadBytes(dir.Path() + "/written.jpg");
}

// Accepts both kinds of text: errors raised inside the library and refusals worded by the coder
// itself.
bool IsJpegMessage(const CString& text) { return StartsWith(text, kLibraryErrorPrefix) || StartsWith(text, "JPEG:"); }

}  // namespace

TEST(JpegCoder, ColourAndGrayRoundTrips) {
  CHeadlessHost host;
  ScratchDir dir;
  auto gray = std::make_unique<CPxPict>();
  gray->Create(16, 8, 8, PictTypeGray);
  for (int y = 0; y < 8; ++y) {
    // The values run from 0 to 15 * 16 + 7 = 247, so none wraps around in a byte.
    for (int x = 0; x < 16; ++x) gray->GetLineArray()[y][x] = static_cast<unsigned char>(x * 16 + y);
  }
  std::unique_ptr<CPxPict> red = SolidRed(16, 16);
  struct RoundTrip {
    CPxPict* pict;
    int components;
    EPictType type;
    int bitCount;
  } cases[] = {{red.get(), 3, PictTypeRgb, 24}, {gray.get(), 1, PictTypeGray, 8}};
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.bitCount);
    // At quality 100 the quantisation steps are all 1, which is what makes the tolerance of 3
    // levels below reasonable.
    const Bytes file = WrittenJpeg(dir, c.pict, 100);
    EXPECT_EQ(FrameComponents(file), c.components);

    CPxPictCoderJpeg coder;
    CPxPict back;
    coder.Read(dir.File("written.jpg"), &back);
    // These three stop the test on failure because the loops below index rows and bytes by the
    // same format and size.
    ASSERT_EQ(back.GetPictType(), c.type);
    ASSERT_EQ(back.GetBitCount(), c.bitCount);
    ASSERT_EQ(back.GetSize(), c.pict->GetSize());
    // Rows come back blue, green, red like the picture's own (pure red is
    // 0, 0, 255), within the loss of the compression.
    const int rowBytes = c.pict->GetSize().cx * c.bitCount / 8;
    // Only pixel bytes are compared, 16 * 24 / 8 = 48 per row for the red picture; any padding
    // after them is ignored.
    for (int y = 0; y < back.GetSize().cy; ++y) {
      for (int i = 0; i < rowBytes; ++i) {
        ASSERT_LE(std::abs(back.GetLineArray()[y][i] - c.pict->GetLineArray()[y][i]), 3) << y << "," << i;
      }
    }
    int bitCount = 0;
    CSize size(0, 0);
    coder.ReadInfo(dir.File("written.jpg"), &bitCount, &size);
    EXPECT_EQ(bitCount, c.bitCount);
    EXPECT_EQ(size, c.pict->GetSize());
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(JpegCoder, ImageQualityReachesTheEncoder) {
  CHeadlessHost host;
  ScratchDir dir;
  // Luminance DC step of the standard table (16) scaled by quality.
  struct QualityCase {
    int quality;
    // From 50 upwards libjpeg scales by 200 - 2 * quality percent: 75 gives (16 * 50 + 50) / 100 =
    // 8, and 100 gives 0, which is raised to 1. The library would take 0 as the worst quality,
    // with a large step, so the expected 1 shows that 0 is turned into a high quality before it
    // gets there.
    int dcStep;
  } cases[] = {{75, 8}, {50, 16}, {0, 1}, {101, 1}, {100, 1}};
  for (const QualityCase& c : cases) {
    SCOPED_TRACE(c.quality);
    CPxImage image;
    // release() gives up the test's ownership, leaving the picture to the image.
    image.SetPict(SolidRed(8, 8).release());
    image.SetQuality(c.quality);
    ASSERT_EQ(image.WriteFile(dir.File("quality.jpeg")), 1);
    EXPECT_EQ(LuminanceDcStep(ReadBytes(dir.Path() + "/quality.jpeg")), c.dcStep);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Answers No first and Yes second with the same picture and coder, so the refusal must leave the
// file and the picture as they were and the coder usable.
TEST(JpegCoder, PalettePictureAsksBeforeConverting) {
  ScratchDir dir;
  const Bytes earlier = {'o', 'l', 'd'};
  const std::string target = dir.Path() + "/palette.jpg";
  WriteBytes(target, earlier);
  CPxPict pict;
  pict.Create(5, 4, 4, PictTypeIndex);
  CPxPictCoderJpeg coder;
  {
    // The block ends this host before the next one is made, so each answer belongs to one Write.
    CHeadlessHost host;
    // The question is asked inside Write, so the answer has to be waiting beforehand.
    host.QueueAnswer(IDNO);
    EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("palette.jpg"), &pict); }),
              CString("JPEG:ファイルの保存を中止しました。"));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, CString("JPEG:RGB 24bpp画像か,Gray 8bppのJPEGファイルしか作成できません。\n     "
                                            "RGB 24bpp画像に変換してもいいですか？"));
    // The mask drops icon and default-button bits, leaving just the kind of buttons.
    EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(pict.GetBitCount(), 4);
    EXPECT_EQ(ReadBytes(target), earlier);
  }
  CHeadlessHost host;
  host.QueueAnswer(IDYES);
  coder.Write(dir.File("palette.jpg"), &pict);
  // The conversion happens in the caller's picture, not in a private copy.
  EXPECT_EQ(pict.GetBitCount(), 24);
  EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
  EXPECT_EQ(FrameComponents(ReadBytes(target)), 3);
}

TEST(JpegCoder, PrematureEndIsAWarningBoxAndTheReadCompletes) {
  CHeadlessHost host;
  ScratchDir dir;
  std::unique_ptr<CPxPict> noise = Noise(48, 48, 1);
  const Bytes file = WrittenJpeg(dir, noise.get());
  // Multiplying before dividing keeps the cut at 60 percent to within a byte. The headers survive
  // whole, so libjpeg can supply the missing end itself and only warn.
  WriteBytes(dir.Path() + "/cut.jpg", Bytes(file.begin(), file.begin() + static_cast<long>(file.size() * 6 / 10)));
  CPxPictCoderJpeg coder;
  CPxPict pict;
  coder.Read(dir.File("cut.jpg"), &pict);
  EXPECT_EQ(pict.GetSize(), CSize(48, 48));
  // One box for the whole read, even though many blocks are missing.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].caption, CString("JPEG Library Error"));
  EXPECT_EQ(host.Boxes()[0].flags, MB_OK | MB_ICONWARNING);
  EXPECT_PRED2(StartsWith, host.Boxes()[0].text, "JPEG:ファイルの読み込み中に警告がありました。\nPremature end of JPEG file");
}

// The reader writes its rows into memory it does not clear first; a read
// stopped halfway must still leave no earlier picture's pixels in the rows
// it did not reach.
TEST(JpegCoder, ReadStoppedHalfwayLeavesTheRowsItDidNotReachCleared) {
  CHeadlessHost host;
  ScratchDir dir;
  // Starts with no spare memory from earlier tests, so that the block the last read picks up is
  // the one released below. The noise picture stays alive throughout and therefore keeps its own
  // memory.
  CPxPict::FreeSpareMemory();
  std::unique_ptr<CPxPict> noise = Noise(800, 600, 3);  // large enough for its memory to be kept
  const Bytes file = WrittenJpeg(dir, noise.get());
  WriteBytes(dir.Path() + "/cut.jpg", Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2)));
  CPxPictCoderJpeg coder;
  std::vector<unsigned char> firstRow;
  {
    CPxPict whole;
    coder.Read(dir.File("written.jpg"), &whole);
    // Taken from the decoded picture rather than from the noise, because compression has changed
    // the values; the cut file must decode to the same first row.
    firstRow.assign(whole.GetLineArray()[0], whole.GetLineArray()[0] + whole.GetLineSize());
  }  // its memory, full of noise, is what the next read gets

  // Throwing from the observer leaves Read at the moment the warning box would show, which is how
  // the read gets stopped halfway. It is set only after the complete read.
  host.SetObserver([](const RecordedBox&) { throw CString("stopped at the warning"); });
  CPxPict cut;
  EXPECT_EQ(ThrownText([&] { coder.Read(dir.File("cut.jpg"), &cut); }), CString("stopped at the warning"));
  ASSERT_EQ(cut.GetSize(), CSize(800, 600));
  EXPECT_TRUE(std::equal(firstRow.begin(), firstRow.end(), cut.GetLineArray()[0]));
  // Noise costs about the same number of bytes in every row, so half the file reaches roughly row
  // 300 of 600. Starting at 400 leaves a margin for the headers and for rows still in progress.
  for (int y = 400; y < 600; ++y) {
    const unsigned char* row = cut.GetLineArray()[y];
    ASSERT_TRUE(std::all_of(row, row + cut.GetLineSize(), [](unsigned char b) { return b == 0; })) << y;
  }
  CPxPict::FreeSpareMemory();
}

// Reads the file once for each shorter length and once for each flipped byte, which is why the
// picture is only 16 x 16. The pixels are not checked, just that a read returns or throws a known
// text.
TEST(JpegCoder, EveryTruncationAndByteFlipEndsInAPictureOrAMessage) {
  CHeadlessHost host;
  ScratchDir dir;
  std::unique_ptr<CPxPict> noise = Noise(16, 16, 2);
  const Bytes file = WrittenJpeg(dir, noise.get());
  int errors = 0;
  for (size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    WriteBytes(dir.Path() + "/cut.jpg", Bytes(file.begin(), file.begin() + static_cast<long>(length)));
    CPxPictCoderJpeg coder;
    CPxPict pict;
    const CString text = ThrownText([&] { coder.Read(dir.File("cut.jpg"), &pict); });
    // No text means the read completed, as it can when the cut falls in the scan data.
    if (text.IsEmpty()) continue;
    ++errors;
    // Stricter than for the flips below: a cut cannot alter the component count, so the coder's
    // own refusals are not expected here.
    EXPECT_PRED2(StartsWith, text, kLibraryErrorPrefix);
  }
  EXPECT_GT(errors, 0);  // at least the cuts inside the headers
  for (size_t at = 0; at < file.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes flipped = file;
    // Inverts all eight bits, so the byte is sure to change; an FF that introduces a marker
    // becomes 00.
    flipped[at] ^= 0xFF;
    WriteBytes(dir.Path() + "/flipped.jpg", flipped);
    CPxPictCoderJpeg coder;
    CPxPict pict;
    const CString text = ThrownText([&] { coder.Read(dir.File("flipped.jpg"), &pict); });
    // A flip may hit the component count, so the coder's own refusal is allowed beside the
    // library's errors.
    EXPECT_TRUE(text.IsEmpty() || IsJpegMessage(text)) << ToUtf8ForTest(text);
  }
}

// Read throws for such a file, whereas ReadInfo returns normally, fills in depth and size, and
// keeps the reason for GetInfoRefusal.
TEST(JpegCoder, FilesOfTwoComponentsAreRefusedAndInfoSaysWhy) {
  CHeadlessHost host;
  ScratchDir dir;
  WriteBytes(dir.Path() + "/odd.jpg", HeaderOnlyJpeg(2));
  CPxPictCoderJpeg coder;
  CPxPict pict;
  EXPECT_EQ(ThrownText([&] { coder.Read(dir.File("odd.jpg"), &pict); }),
            CString("JPEG:2成分のJPEGファイルには対応していません。"));
  EXPECT_TRUE(pict.IsEmpty());
  // Values no file could give, so the checks prove that ReadInfo wrote both.
  int bitCount = -7;
  CSize size(-7, -7);
  coder.ReadInfo(dir.File("odd.jpg"), &bitCount, &size);
  // Two components of 8 bits each.
  EXPECT_EQ(bitCount, 16);
  EXPECT_EQ(size, CSize(8, 8));
  EXPECT_EQ(coder.GetInfoRefusal(), CString("JPEG:2成分のJPEGファイルには対応していません。"));

  // Four components are CMYK: the header tells their size.
  WriteBytes(dir.Path() + "/cmyk.jpg", HeaderOnlyJpeg(4));
  coder.ReadInfo(dir.File("cmyk.jpg"), &bitCount, &size);
  EXPECT_EQ(bitCount, 32);
  EXPECT_EQ(size, CSize(8, 8));
  // The same coder has just refused the other file, so an empty text also shows that each ReadInfo
  // starts without the earlier refusal.
  EXPECT_EQ(coder.GetInfoRefusal(), CString());
}

// Patches of ink, each one 8 x 8 block, in a row.
struct Inks {
  // Amounts from 0, no ink, to 255, full ink, whatever form the file stores them in.
  int c, m, y, k;
};

enum class CmykForm { Adobe, WithoutAdobeMarker, Ycck };

// A CMYK file made by libjpeg at quality 100 without subsampling. Adobe's
// form stores 255 - ink, the plain one the inks; YCCK is Adobe's with the
// first three turned into luminance and chrominance.
Bytes CmykJpeg(const std::vector<Inks>& patches, CmykForm form) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The error manager has to be in place before the create call, which can already report errors.
  // The standard one ends the process on a fatal error, so a broken fixture does not go unnoticed.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // The library allocates the buffer and may replace it as it grows, so pointer and size are final
  // only after jpeg_finish_compress; freeing it is then up to the caller.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(8 * patches.size());
  info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  // Derives its defaults from in_color_space, so that must be set first.
  jpeg_set_defaults(&info);
  // Resets the component table and the marker flags, so it has to come before the two lines that
  // change them.
  if (form == CmykForm::Ycck) jpeg_set_colorspace(&info, JCS_YCCK);
  if (form == CmykForm::WithoutAdobeMarker) info.write_Adobe_marker = FALSE;
  // YCCK would otherwise store its chrominance at half resolution, and neighbouring patches would
  // bleed into each other. With factors of 1 each 8 x 8 patch fills its own block.
  for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row;
  // Builds a single scanline, 5 patches * 8 pixels * 4 samples = 160 bytes for the list used
  // below, which is then written for all eight rows.
  for (const Inks& ink : patches) {
    for (int x = 0; x < 8; ++x) {
      for (const int v : {ink.c, ink.m, ink.y, ink.k}) row.push_back(static_cast<JSAMPLE>(form == CmykForm::WithoutAdobeMarker ? v : 255 - v));
    }
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes file(out, out + size);
  std::free(out);
  return file;
}

// libjpeg's own CMYK samples of the file, whether it saw Adobe's marker.
Bytes CmykSamplesOf(const Bytes& file, bool& adobe) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  // Makes libjpeg turn YCCK back into CMYK. It does not undo Adobe's inversion, so the caller
  // needs the marker flag to interpret the samples.
  info.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&info);
  adobe = info.saw_Adobe_marker != 0;
  // The output size is valid only once decompression has started; 40 x 8 pixels need 1280 bytes.
  Bytes samples(4 * static_cast<size_t>(info.output_width) * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {samples.data() + 4 * static_cast<size_t>(info.output_width) * info.output_scanline};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return samples;
}

// Without profiles each colour is what the paper keeps under the black:
// (255 - ink) x (255 - black) / 255, rounded; not 255 - min(255, ink +
// black).
TEST(JpegCoder, CmykAndYcckReadAsWhatThePaperKeepsOfTheInks) {
  CHeadlessHost host;
  const std::vector<Inks> patches = {{0, 255, 255, 0}, {100, 0, 0, 100}, {0, 0, 0, 128}, {50, 100, 150, 25}, {0, 0, 0, 0}};
  // (255 - 100) x (255 - 100) / 255 is 94; the additive form would give 55.
  const Bytes intended = {255, 0, 0, 94, 155, 155, 127, 127, 127, 185, 140, 95, 255, 255, 255};
  for (const CmykForm form : {CmykForm::Adobe, CmykForm::WithoutAdobeMarker, CmykForm::Ycck}) {
    SCOPED_TRACE(static_cast<int>(form));
    ScratchDir dir;
    const Bytes file = CmykJpeg(patches, form);
    EXPECT_EQ(FrameComponents(file), 4);
    WriteBytes(dir.Path() + "/cmyk.jpg", file);
    CPxPictCoderJpeg coder;
    CPxPict pict;
    ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("cmyk.jpg"), &pict); }), CString());
    EXPECT_EQ(pict.GetBitCount(), 24);
    ASSERT_EQ(pict.GetSize(), CSize(40, 8));
    const Bytes rgb = RgbOf(pict);

    // Exactly the rule, on libjpeg's own samples.
    bool adobe = false;
    const Bytes samples = CmykSamplesOf(file, adobe);
    EXPECT_EQ(adobe, form != CmykForm::WithoutAdobeMarker);
    for (size_t i = 0; i < samples.size() / 4; ++i) {
      unsigned kept[4];
      // Brings both storage forms to 255 - ink: Adobe's samples are that already, plain ones are
      // inverted.
      for (size_t c = 0; c < 4; ++c) kept[c] = adobe ? samples[4 * i + c] : 255u - samples[4 * i + c];
      for (size_t c = 0; c < 3; ++c) {
        // Adding 127 before dividing rounds to the nearest level: 155 * 155 = 24025, and 24152 /
        // 255 gives 94.
        ASSERT_EQ(rgb[3 * i + c], (kept[c] * kept[3] + 127) / 255) << "pixel " << i << " channel " << c;
      }
    }
    // And near the colours meant, whichever way the inks were stored.
    for (size_t patch = 0; patch < patches.size(); ++patch) {
      // Column 3 of the patch in row 4 of a picture 40 pixels wide; for patch 1 that is 8 + 3 +
      // 160 = 171.
      const size_t pixel = 8 * patch + 3 + 4 * 40;  // inside the block
      for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(rgb[3 * pixel + c], intended[3 * patch + c], 3) << patch;
    }

    int bitCount = 0;
    CSize size;
    coder.ReadInfo(dir.File("cmyk.jpg"), &bitCount, &size);
    // Describes the file's four components, although Read delivers 24-bit pixels.
    EXPECT_EQ(bitCount, 32);
    EXPECT_EQ(size, CSize(40, 8));
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(JpegCoder, LibraryErrorWhileWritingKeepsTheEarlierFile) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes earlier = {'k', 'e', 'e', 'p'};
  const std::string target = dir.Path() + "/wide.jpg";
  WriteBytes(target, earlier);
  CPxPict pict;
  // Being 8-bit gray, the picture needs no conversion, so no question comes before the library's
  // error.
  pict.Create(70000, 1, 8, PictTypeGray);  // beyond the library's 65500 pixels
  CPxPictCoderJpeg coder;
  const CString text = ThrownText([&] { coder.Write(dir.File("wide.jpg"), &pict); });
  EXPECT_PRED2(StartsWith, text, kLibraryErrorPrefix);
  // The failed write must neither truncate nor replace what was there.
  EXPECT_EQ(ReadBytes(target), earlier);
}

TEST(JpegCoder, EmptyFileIsALibraryError) {
  CHeadlessHost host;
  ScratchDir dir;
  WriteBytes(dir.Path() + "/empty.jpg", {});
  CPxPictCoderJpeg coder;
  int bitCount = 0;
  CSize size(0, 0);
  // Without a header there is nothing to report, so ReadInfo throws here instead of recording a
  // refusal.
  EXPECT_PRED2(StartsWith, ThrownText([&] { coder.ReadInfo(dir.File("empty.jpg"), &bitCount, &size); }),
               kLibraryErrorPrefix);
}

// The fuzzer's seed files, made by the library in the encodings it offers
// (the seed maker writes them into the scratch folder).
TEST(JpegCoder, ReadsProgressiveArithmeticAndRestartFiles) {
  CHeadlessHost host;
  ScratchDir dir;
  // The quotes keep a folder name with spaces together as one argument.
  const std::string command = std::string(GX_JPEG_SEED_MAKER) + " '" + dir.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::filesystem::path folder = dir.Path();
  struct SeedCase {
    const char* name;
    // Depth of the picture after reading: gray files stay at 8, while the CMYK and YCCK ones
    // arrive converted to 24.
    int bitCount;
  } cases[] = {
      {"baseline-420-q90.jpg", 24}, {"baseline-444-q50.jpg", 24}, {"gray-q75.jpg", 8},
      {"progressive-420.jpg", 24},  {"progressive-gray.jpg", 8},  {"arithmetic-420.jpg", 24},
      {"restart-every-row.jpg", 24}, {"optimized-q20.jpg", 24},   {"cmyk.jpg", 24},
      {"ycck.jpg", 24},          {"baseline-422.jpg", 24},    {"baseline-440.jpg", 24},
      {"baseline-411.jpg", 24},  {"progressive-arithmetic-422.jpg", 24},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path((folder / c.name).string().c_str());
    CPxPictCoderJpeg coder;
    CPxPict pict;
    ASSERT_EQ(ThrownText([&] { coder.Read(path, &pict); }), CString());
    EXPECT_EQ(pict.GetBitCount(), c.bitCount);
    // A height of 30 is no multiple of 8, so the last row of blocks is only partly used and must
    // be trimmed. Pixels are not compared, only depth and size.
    EXPECT_EQ(pict.GetSize(), CSize(40, 30));
  }
  EXPECT_TRUE(host.Boxes().empty());
}
