// Reading with auto-orient: a picture comes out turned to the orientation
// its file stores, all eight values, JPEG and TIFF, every layout the TIFF
// coder reads; without it every picture reads as it always has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pixora/pixels/PxOrientation.h"
#include "pixora/coders/PxRawDlg.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/OrientationFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

namespace {

// A pattern that no mirror or turn maps onto itself.
DWORD Colour(int x, int y) { return static_cast<DWORD>(((x * 37 + y * 91) & 0xFF) << 16 | (x * 53) << 8 | (y * 29)); }

// The pixels of stored once turned to orientation.
Bytes UprightRgb(const CPxPict& stored, int orientation) {
  CPxPict copy(const_cast<CPxPict*>(&stored));
  ApplyOrientation(&copy, orientation);
  return RgbOf(copy);
}
std::vector<int> UprightIndexes(const CPxPict& stored, int orientation) {
  CPxPict copy(const_cast<CPxPict*>(&stored));
  ApplyOrientation(&copy, orientation);
  return IndexesOf(copy);
}

CSize UprightSize(CSize stored, int orientation) {
  return OrientationTransposes(orientation) ? CSize(stored.cy, stored.cx) : stored;
}

// The file at path, which stores orientation for the 24 x 16 picture
// stored, reads as stored without auto-orient and turned with it.
void ExpectTurnedOnlyWithAutoOrient(const CString& path, const CPxPict& stored, int orientation) {
  CPxImage off;
  ASSERT_EQ(off.ReadFile(path), 1);
  EXPECT_EQ(RgbOf(*off.GetPict()), RgbOf(stored)) << "without auto-orient the block changes nothing";

  CPxImage on;
  on.SetAutoOrient(true);
  ASSERT_EQ(on.ReadFile(path), 1);
  EXPECT_EQ(on.GetSize(), UprightSize(CSize(24, 16), orientation));
  EXPECT_EQ(RgbOf(*on.GetPict()), UprightRgb(stored, orientation));
}

// Only formats whose files carry EXIF blocks are looked at: headerless
// pixels that begin as a TIFF file with an Orientation tag does stay as
// they are, on both reading roads.
TEST(AutoOrient, HeaderlessPixelsThatLookLikeATiffAreNotTurned) {
  CHeadlessHost host;
  ScratchDir dir;
  CPxImage writer;
  writer.SetPict(MakePict(7, 5, 24, PictTypeRgb, Colour).release());
  ASSERT_EQ(writer.WriteFile(dir.File("tagged.tif")), 1);
  Bytes file = ReadFixture(dir.File("tagged.tif"));
  SetTiffOrientation(file, 6);
  const CString path = WriteFixture(dir, "pixels.raw", file);
  // As 8-bit gray pixels, 16 a row: every byte of the file is a pixel.
  const int width = 16;
  const int height = static_cast<int>(file.size()) / width;
  auto answer = [&] {
    host.QueueDialog([&](CWindowDriver& d) {
      d.Type(CPxPictCoderRawOpenDlg::kIdWidth, std::to_string(width).c_str());
      d.Type(CPxPictCoderRawOpenDlg::kIdHeight, std::to_string(height).c_str());
      d.Click(CPxPictCoderRawOpenDlg::kIdGray);
      d.Type(CPxPictCoderRawOpenDlg::kIdHeaderSize, "0");
      if (d.Check(CPxPictCoderRawOpenDlg::kIdUpsideDown) == BST_CHECKED) d.Click(CPxPictCoderRawOpenDlg::kIdUpsideDown);
      d.Ok();
    });
  };
  CPxImage off;
  answer();
  ASSERT_EQ(off.ReadFile(path), 1);
  ASSERT_EQ(off.GetSize(), CSize(width, height));
  CPxImage on;
  on.SetAutoOrient(true);
  answer();
  ASSERT_EQ(on.ReadFile(path), 1);
  EXPECT_EQ(on.GetSize(), CSize(width, height));
  EXPECT_EQ(RgbOf(*on.GetPict()), RgbOf(*off.GetPict()));
  CPxImage reduced;
  reduced.SetAutoOrient(true);
  answer();
  PxZoomRequest request;
  request.bySize = true;
  request.width = width / 2;
  request.height = height / 2;
  ASSERT_NE(reduced.ReadFileZoomedOut(path, request), CPxImage::ReadFailed);
  EXPECT_EQ(reduced.GetSize(), CSize(width / 2, height / 2));
  EXPECT_EQ(host.PendingDialogScripts(), 0u);
}

}  // namespace

TEST(AutoOrient, JpegIsTurnedByItsExifBlockInBothByteOrders) {
  CHeadlessHost host;
  ScratchDir dir;
  CPxImage writer;
  // Blocks of flat colour, so that the decoded pixels are the same in
  // every read of the file.
  writer.SetPict(MakePict(24, 16, 24, PictTypeRgb, [](int x, int y) { return Colour(x / 8, y / 8); }).release());
  writer.SetQuality(100);
  ASSERT_EQ(writer.WriteFile(dir.File("plain.jpg")), 1);
  const Bytes plain = ReadFixture(dir.File("plain.jpg"));

  CPxImage stored;
  ASSERT_EQ(stored.ReadFile(dir.File("plain.jpg")), 1);
  for (const bool little : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << (little ? "II " : "MM ") << orientation);
      const CString path = WriteFixture(dir, "tagged.jpg", WithExifOrientation(plain, orientation, little));
      ExpectTurnedOnlyWithAutoOrient(path, *stored.GetPict(), orientation);
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(AutoOrient, WebpIsTurnedByItsExifChunk) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes plain = EncodeWebpLossless(WebpPattern(24, 16, 3), 24, 16, 3);
  CPxImage stored;
  ASSERT_EQ(stored.ReadFile(WriteFixture(dir, "plain.webp", plain)), 1);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const CString path = WriteFixture(dir, "tagged.webp", WithWebpExifOrientation(plain, 24, 16, orientation));
    ExpectTurnedOnlyWithAutoOrient(path, *stored.GetPict(), orientation);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Each layout through the road the coder takes for it: RGB through the
// library's RGBA interface, one-sample palette and gray files through the
// scanlines. Off, RGB files keep the library's half turn (flips for 2 to 4,
// and 5 to 8 read as 1 to 4) and palette files are never turned, as ever.
TEST(AutoOrient, TiffOfEveryLayoutIsTurnedOnceWholeAndOffStaysAsItWas) {
  CHeadlessHost host;
  ScratchDir dir;
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(3 * i), 200, 0};
  struct Layout {
    const char* what;
    int bits;
    EPictType type;
    bool rgbaRoad;
  };
  const Layout layouts[] = {
      {"rgb", 24, PictTypeRgb, true},
      {"palette 8", 8, PictTypeIndex, false},
      {"palette 4", 4, PictTypeIndex, false},
      {"black and white", 1, PictTypeIndex, false},
  };
  for (const Layout& layout : layouts) {
    // Odd sizes, so that packed rows end inside a byte.
    const int width = 7;
    const int height = 5;
    const int colours = 1 << std::min(layout.bits, 8);
    CPxImage writer;
    writer.SetPict(MakePict(width, height, layout.bits, layout.type,
                            [&](int x, int y) {
                              return layout.rgbaRoad ? Colour(x, y) : static_cast<DWORD>((x * 3 + y * 5) % colours);
                            },
                            palette)
                       .release());
    ASSERT_EQ(writer.WriteFile(dir.File("plain.tif")), 1);
    Bytes file = ReadFixture(dir.File("plain.tif"));
    const CPxPict& stored = *writer.GetPict();

    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << layout.what << " " << orientation);
      SetTiffOrientation(file, orientation);
      const CString path = WriteFixture(dir, "tagged.tif", file);

      CPxImage on;
      on.SetAutoOrient(true);
      ASSERT_EQ(on.ReadFile(path), 1);
      EXPECT_EQ(on.GetSize(), UprightSize(CSize(width, height), orientation));
      EXPECT_EQ(on.GetBitCount(), layout.rgbaRoad ? 24 : layout.bits);
      if (layout.rgbaRoad) {
        EXPECT_EQ(RgbOf(*on.GetPict()), UprightRgb(stored, orientation));
      } else {
        EXPECT_EQ(IndexesOf(*on.GetPict()), UprightIndexes(stored, orientation));
      }

      CPxImage off;
      ASSERT_EQ(off.ReadFile(path), 1);
      EXPECT_EQ(off.GetSize(), CSize(width, height));
      if (layout.rgbaRoad) {
        EXPECT_EQ(RgbOf(*off.GetPict()), UprightRgb(stored, orientation > 4 ? orientation - 4 : orientation));
      } else {
        EXPECT_EQ(IndexesOf(*off.GetPict()), IndexesOf(stored));
      }
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Files that store no orientation, or formats that have none, read as
// they are.
TEST(AutoOrient, PicturesWithoutAStoredOrientationReadAsTheyAre) {
  CHeadlessHost host;
  ScratchDir dir;
  for (const char* name : {"a.png", "a.bmp", "a.jpg", "a.tif"}) {
    SCOPED_TRACE(name);
    CPxImage writer;
    writer.SetPict(MakePict(6, 3, 24, PictTypeRgb, [](int x, int y) { return Colour(x / 2, y); }).release());
    writer.SetQuality(100);
    ASSERT_EQ(writer.WriteFile(dir.File(name)), 1);
    CPxImage off;
    ASSERT_EQ(off.ReadFile(dir.File(name)), 1);
    CPxImage on;
    on.SetAutoOrient(true);
    ASSERT_EQ(on.ReadFile(dir.File(name)), 1);
    EXPECT_EQ(RgbOf(*on.GetPict()), RgbOf(*off.GetPict()));
  }
  EXPECT_TRUE(host.Boxes().empty());
}
