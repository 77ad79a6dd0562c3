// Reading with the reduction: ReadFileZoomedOut against today's road
// (ReadFile, the conversion to RGB 24, EffectZoom with area averaging) over
// generated JPEG files, cut and damaged copies of them, and every file of
// the public suites. Both roads must give the same pixels, the same boxes
// and the same failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/OrientationFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WebpFixture.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JxlFixture.h"

namespace {

namespace fs = std::filesystem;

const PxZoomRequest kRequests[] = {ByRatio(1, 5), ByRatio(2, 3), ByBox(160, 120, true), ByBox(300, 20, false)};

// What one road made of a file: its result, the boxes it showed, a text it
// threw and the pixels.
struct Outcome {
  int result = -1;
  std::vector<CString> boxes;
  CString thrown;
  CSize size;
  Bytes rgb;
};

Outcome Finish(CHeadlessHost& host, CPxImage& image, int result, const CString& thrown) {
  Outcome outcome;
  // A thrown text ends the road before its result is known.
  outcome.result = thrown.IsEmpty() ? result : -1;
  for (const auto& box : host.Boxes()) outcome.boxes.push_back(box.text);
  host.ClearBoxes();
  outcome.thrown = thrown;
  if (result != 0 && thrown.IsEmpty() && !image.IsEmpty()) {
    outcome.size = image.GetSize();
    outcome.rgb = RgbOf(*image.GetPict());
  }
  return outcome;
}

Outcome FullRoad(CHeadlessHost& host, const CString& path, const PxZoomRequest& v, bool autoOrient) {
  CPxImage image;
  image.SetAutoOrient(autoOrient);
  int result = 0;
  const CString thrown = ThrownText([&] {
    result = image.ReadFile(path);
    if (!result) return;
    image.Effect(CPxImage::EffectToRgb24);
    image.EffectZoom(v);
  });
  return Finish(host, image, result, thrown);
}

Outcome RowRoad(CHeadlessHost& host, const CString& path, const PxZoomRequest& v, bool autoOrient) {
  CPxImage image;
  image.SetAutoOrient(autoOrient);
  int result = 0;
  const CString thrown = ThrownText([&] {
    // As the thumbnail maker takes it.
    const CPxImage::ReadResult read = image.ReadFileZoomedOut(path, v);
    result = read == CPxImage::ReadFailed ? 0 : 1;
    if (read == CPxImage::ReadWhole) {
      image.Effect(CPxImage::EffectToRgb24);
      image.EffectZoom(v);
    }
  });
  return Finish(host, image, result, thrown);
}

// Compares the roads for every value; returns today's outcome for the
// first.
Outcome ExpectSameRoads(CHeadlessHost& host, const CString& path, bool autoOrient = false) {
  Outcome first;
  for (const PxZoomRequest& v : kRequests) {
    SCOPED_TRACE(testing::Message() << ToUtf8ForTest(path) << " with " << v.width << "x" << v.height << " "
                                    << v.numerator << "/" << v.denominator << " by size " << v.bySize);
    const Outcome full = FullRoad(host, path, v, autoOrient);
    const Outcome rows = RowRoad(host, path, v, autoOrient);
    EXPECT_EQ(rows.result, full.result);
    EXPECT_EQ(rows.boxes, full.boxes);
    EXPECT_EQ(rows.thrown, full.thrown);
    EXPECT_EQ(rows.size, full.size);
    EXPECT_TRUE(rows.rgb == full.rgb) << "the pixels differ";
    if (&v == &kRequests[0]) first = full;
  }
  return first;
}

TEST(ReadZoomedOut, GeneratedPhotosGiveTodaysThumbnails) {
  const JpegFixture forms[] = {
      {1, 1, 3, false, true},     {17, 9, 3, false, true},     {640, 481, 3, false, true},
      {641, 479, 3, true, false}, {333, 517, 3, false, false}, {1201, 803, 3, true, true},
      {250, 171, 1, false},       {251, 170, 1, true},
      // A header that claims more than the scans hold: the data ends early.
      {64, 48, 3, true, false, 600, 400},
  };
  ScratchDir dir;
  CHeadlessHost host;
  for (const JpegFixture& form : forms) {
    const Bytes file = MakeJpeg(form);
    const std::string name = std::to_string(form.width) + "x" + std::to_string(form.height) + "-" +
                             std::to_string(form.components) + (form.progressive ? "p" : "b") +
                             std::to_string(form.claimedWidth);
    ExpectSameRoads(host, WriteFixture(dir, (name + ".jpg").c_str(), file));
    // Cut short: for a baseline file the library warns, fills the rest of
    // the picture and the reading goes on; a damaged scan ends it with an
    // error.
    const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 3 / 5));
    const Outcome cutOutcome = ExpectSameRoads(host, WriteFixture(dir, (name + "-cut.jpg").c_str(), cut));
    if (!form.progressive && form.width > 100) {
      EXPECT_EQ(cutOutcome.result, 1) << name;
      EXPECT_FALSE(cutOutcome.boxes.empty()) << name;
    }
    Bytes damaged = file;
    for (size_t i = damaged.size() / 2; i < damaged.size() && i < damaged.size() / 2 + 64; ++i) damaged[i] = 0xFF;
    ExpectSameRoads(host, WriteFixture(dir, (name + "-damaged.jpg").c_str(), damaged));
  }
}

// WebP files, lossless with and without alpha and lossy, in odd sizes, and
// copies cut short, which fail on both roads alike.
TEST(ReadZoomedOut, WebpFilesGiveTodaysThumbnails) {
  ScratchDir dir;
  CHeadlessHost host;
  const struct {
    int width;
    int height;
    int channels;  // 0: lossy
  } forms[] = {{1, 1, 3}, {17, 9, 4}, {641, 479, 3}, {333, 517, 0}, {250, 171, 4}, {1201, 803, 0}};
  for (const auto& form : forms) {
    const int channels = form.channels ? form.channels : 3;
    const WebpBytes pixels = WebpPattern(form.width, form.height, channels);
    const WebpBytes file = form.channels ? EncodeWebpLossless(pixels, form.width, form.height, channels)
                                         : EncodeWebpLossy(pixels, form.width, form.height, 75.0f);
    const std::string name =
        std::to_string(form.width) + "x" + std::to_string(form.height) + "-" + std::to_string(form.channels);
    const Outcome whole = ExpectSameRoads(host, WriteFixture(dir, (name + ".webp").c_str(), file));
    // A fifth of a picture narrower than five pixels has no size.
    if (form.width >= 5 && form.height >= 5) {
      EXPECT_EQ(whole.result, 1) << name;
    }
    const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 3 / 5));
    const Outcome cutOutcome = ExpectSameRoads(host, WriteFixture(dir, (name + "-cut.webp").c_str(), cut));
    EXPECT_NE(cutOutcome.result, 1) << name;
  }
}

// HEIC, AVIF and JPEG XL files (gray among them), whole, turned (by the
// file's own boxes, or with auto-orient by the stored orientation) and cut
// short.
TEST(ReadZoomedOut, HeifAndJpegXlFilesGiveTodaysThumbnails) {
  ScratchDir dir;
  CHeadlessHost host;
  struct Form {
    const char* name;
    Bytes file;
  };
  std::vector<Form> forms;
  for (const int orientation : {1, 3, 6}) {
    HeifSpec heic;
    heic.width = 161;
    heic.height = 97;
    heic.bits = orientation == 3 ? 10 : 8;
    heic.orientation = orientation;
    forms.push_back({orientation == 1 ? "plain.heic" : orientation == 3 ? "turned3.heic" : "turned6.heic", EncodeHeif(heic)});
    JxlSpec jxl;
    jxl.width = 203;
    jxl.height = 121;
    jxl.orientation = orientation;
    jxl.lossless = orientation != 3;
    jxl.gray = orientation == 6;
    forms.push_back({orientation == 1 ? "plain.jxl" : orientation == 3 ? "turned3.jxl" : "turned6.jxl", EncodeJxl(jxl)});
  }
  HeifSpec avif;
  avif.width = 120;
  avif.height = 80;
  avif.alpha = true;
  avif.av1 = true;
  forms.push_back({"alpha.avif", EncodeHeif(avif)});
  for (const Form& form : forms) {
    for (const bool autoOrient : {false, true}) {
      const Outcome whole = ExpectSameRoads(host, WriteFixture(dir, form.name, form.file), autoOrient);
      EXPECT_EQ(whole.result, 1) << form.name;
      EXPECT_TRUE(whole.boxes.empty()) << form.name;
    }
    const Bytes cut(form.file.begin(), form.file.begin() + static_cast<long>(form.file.size() * 3 / 5));
    const Outcome cutOutcome = ExpectSameRoads(host, WriteFixture(dir, (std::string("cut-") + form.name).c_str(), cut));
    EXPECT_NE(cutOutcome.result, 1) << form.name;
  }
}

// The size the catalog's fifth makes of a picture of size stored turned by
// orientation.
CSize FifthOfUpright(CSize stored, int orientation) {
  const CSize upright = orientation >= 5 ? CSize(stored.cy, stored.cx) : stored;
  return CSize(upright.cx / 5, upright.cy / 5);
}

// With auto-orient, the turns that keep rows rows (2 to 4) are made as the
// rows are reduced, without the whole picture; those that swap width and
// height (5 to 8) on the whole picture, before the reduction. Both as
// today's road makes them, for odd sizes whose grid leaves rows and columns
// unused at the turned picture's end, a header that claims more rows than
// the scans hold, files cut short and files whose scan is damaged half-way.
TEST(ReadZoomedOut, PicturesTurnedToTheirStoredOrientationGiveTodaysThumbnails) {
  ScratchDir dir;
  CHeadlessHost host;
  const JpegFixture forms[] = {
      {203, 97, 3, false, true}, {37, 23, 1, false}, {161, 121, 3, true, false}, {64, 48, 3, false, false, 90, 70}};
  for (const JpegFixture& form : forms) {
    const CSize stored = form.claimedWidth ? CSize(form.claimedWidth, form.claimedHeight) : CSize(form.width, form.height);
    const Bytes upright = MakeJpeg(form);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << form.width << "x" << form.height << " turned " << orientation);
      const std::string name = std::to_string(form.width) + "-" + std::to_string(orientation);
      const Bytes file = WithExifOrientation(upright, orientation);
      const CString path = WriteFixture(dir, (name + ".jpg").c_str(), file);
      const Outcome outcome = ExpectSameRoads(host, path, true);
      EXPECT_EQ(outcome.size, FifthOfUpright(stored, orientation));
      CPxImage image;
      image.SetAutoOrient(true);
      EXPECT_EQ(image.ReadFileZoomedOut(path, ByRatio(1, 5)),
                orientation <= 4 ? CPxImage::ReadReduced : CPxImage::ReadWhole);
      host.ClearBoxes();
      const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 3 / 5));
      ExpectSameRoads(host, WriteFixture(dir, (name + "-cut.jpg").c_str(), cut), true);
      Bytes damaged = file;
      std::fill_n(damaged.begin() + static_cast<long>(damaged.size() / 2), 64, static_cast<unsigned char>(0xFF));
      ExpectSameRoads(host, WriteFixture(dir, (name + "-damaged.jpg").c_str(), damaged), true);
    }
  }
}

// WebP files store theirs in an EXIF chunk.
TEST(ReadZoomedOut, WebpTurnedToItsStoredOrientationGivesTodaysThumbnail) {
  ScratchDir dir;
  CHeadlessHost host;
  const Bytes plain = EncodeWebpLossless(WebpPattern(53, 31, 3), 53, 31, 3);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const CString path = WriteFixture(dir, ("turned" + std::to_string(orientation) + ".webp").c_str(),
                                      WithWebpExifOrientation(plain, 53, 31, orientation, orientation % 2 == 0));
    const Outcome outcome = ExpectSameRoads(host, path, true);
    EXPECT_EQ(outcome.size, FifthOfUpright(CSize(53, 31), orientation));
    EXPECT_TRUE(outcome.boxes.empty());
  }
}

// TIFF files store their orientation too: RGB read through the library's
// RGBA interface, palette and black-and-white pictures by scanlines (their
// packed rows mirrored as pixels).
TEST(ReadZoomedOut, TiffTurnedToItsStoredOrientationGivesTodaysThumbnails) {
  ScratchDir dir;
  CHeadlessHost host;
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i * 5), static_cast<BYTE>(255 - i), 77, 0};
  for (const int bits : {24, 4, 1}) {
    const int colours = bits == 24 ? 0 : 1 << bits;
    CPxImage writer;
    writer.SetPict(MakePict(
                       37, 23, bits, bits == 24 ? PictTypeRgb : PictTypeIndex,
                       [&](int x, int y) {
                         return bits == 24 ? static_cast<DWORD>((x * 7) << 16 | (y * 11) << 8 | ((x * y) & 0xFF))
                                           : static_cast<DWORD>((x * 3 + y * 5 + x / 4) % colours);
                       },
                       palette)
                       .release());
    const CString plain = dir.File(("plain" + std::to_string(bits) + ".tif").c_str());
    ASSERT_EQ(writer.WriteFile(plain), 1);
    Bytes file = ReadFixture(plain);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << bits << " bits turned " << orientation);
      SetTiffOrientation(file, orientation);
      const std::string name = std::to_string(bits) + "-" + std::to_string(orientation);
      const Outcome outcome = ExpectSameRoads(host, WriteFixture(dir, (name + ".tif").c_str(), file), true);
      EXPECT_EQ(outcome.size, FifthOfUpright(CSize(37, 23), orientation));
    }
  }
}

// A picture whose 24-bit copy would be too wide to make (a bilevel one
// of 90,000 pixels a row, whose own rows are small) fails its conversion on
// today's road; read with the reduction it is held whole and fails alike.
TEST(ReadZoomedOut, APictureTooWideForItsCopyAt24BitsFailsAsToday) {
  ScratchDir dir;
  CHeadlessHost host;
  const std::string header = "P4\n90000 3\n";
  Bytes file(header.begin(), header.end());
  file.resize(file.size() + 3 * (90000 / 8), 0x5A);
  const Outcome outcome = ExpectSameRoads(host, WriteFixture(dir, "wide.pbm", file));
  EXPECT_EQ(outcome.result, -1);
  EXPECT_FALSE(outcome.boxes.empty());
}

TEST(ReadZoomedOut, EveryFileOfTheSuitesGivesTodaysThumbnail) {
  GX_REQUIRE_TESTDATA();
  CHeadlessHost host;
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TestDataDir())) {
    if (!entry.is_regular_file()) continue;
    const CString path(entry.path().string().c_str());
    const EPictFormat format = CPxImage::FindFormat(path);
    // Headerless files ask for their layout in a dialog.
    if (format == PictFormatUnknown || format == PictFormatRaw) continue;
    ExpectSameRoads(host, path);
    ++compared;
  }
  EXPECT_GT(compared, 300);
}


// The photographs of the benchmarks, where they were configured: real
// cameras' files, baseline and progressive, several megapixels each.
TEST(ReadZoomedOut, EveryPhotoOfTheBenchmarkCorpusGivesTodaysThumbnail) {
  GX_REQUIRE_BENCH_CORPUS();
  CHeadlessHost host;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(BenchCorpusDir())) {
    const CString path(entry.path().string().c_str());
    if (!entry.is_regular_file() || CPxImage::FindFormat(path) == PictFormatUnknown) continue;
    const Outcome outcome = ExpectSameRoads(host, path);
    EXPECT_EQ(outcome.result, 1) << entry.path();
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
