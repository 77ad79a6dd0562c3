// What a read holds beside its picture, known from the header: a JPEG of
// several scans its whole coefficient buffer, every JPEG its rows of
// samples, a TIFF read through the RGBA interface its raster and the strip
// the library decodes; every other read nothing of the picture's size.
#include <gtest/gtest.h>

#include <memory>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {
// One block of 64 two-byte coefficients.
constexpr unsigned long long kBlock = 128;

// The decompressor's rows at a width padded to 16: two iMCU rows and a row
// group of every component, and a converted row.
unsigned long long JpegRows(unsigned long long width, unsigned long long components, unsigned long long maxV) {
  const unsigned long long padded = (width + 15) / 16 * 16;
  return padded * components * (16 * maxV + maxV) + 4 * padded;
}

CString WritePicture(const ScratchDir& dir, const char* name, int bitCount, EPictType type) {
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
  CPxImage image;
  image.SetPict(MakePict(40, 30, bitCount, type, [](int x, int y) { return static_cast<DWORD>(x * 5 + y); },
                         bitCount <= 8 ? palette : nullptr)
                    .release());
  const CString path = dir.File(name);
  EXPECT_EQ(image.WriteFile(path), 1);
  return path;
}

TEST(ReadWorkingBytes, OnlySeveralScansAndTheRgbaRoadHoldTheWholePicture) {
  ScratchDir dir;
  const struct {
    const char* what;
    JpegFixture jpeg;
    unsigned long long bytes;
  } jpegs[] = {
      {"progressive colour", {40, 30, 3, true, false}, 3 * 5 * 4 * kBlock + JpegRows(40, 3, 1)},
      {"baseline colour, read after it by the same coder", {40, 30, 3, false, false}, JpegRows(40, 3, 1)},
      // Luma in 2 x 2 units: 5 x 4 blocks padded to 6 x 4; chroma 3 x 2.
      {"progressive, chroma subsampled", {40, 30, 3, true, true}, (6 * 4 + 2 * 3 * 2) * kBlock + JpegRows(40, 3, 2)},
      {"progressive grey", {40, 30, 1, true, false}, 5 * 4 * kBlock + JpegRows(40, 1, 1)},
      {"header bomb", {16, 16, 3, true, false, 16000, 16000}, 3ull * 2000 * 2000 * kBlock + JpegRows(16000, 3, 1)},
  };
  std::unique_ptr<CPxPictCoder> coder(NewCoderFor(PictFormatJpeg));
  for (const auto& c : jpegs) {
    SCOPED_TRACE(c.what);
    const CString path = WriteFixture(dir, "x.jpg", MakeJpeg(c.jpeg));
    int bits = 0;
    CSize size;
    coder->ReadInfo(path, &bits, &size);
    EXPECT_EQ(coder->GetReadWorkingBytes(), c.bytes);
    const int claimed = c.jpeg.claimedWidth != 0 ? c.jpeg.claimedWidth : c.jpeg.width;
    EXPECT_EQ(size.cx, claimed);
  }

  const struct {
    const char* name;
    int bitCount;
    EPictType type;
    unsigned long long bytes;
  } others[] = {
      // The raster, and the strip of every row.
      {"rgb.tif", 24, PictTypeRgb, 40 * 30 * 4 + 40 * 30 * 3},
      {"palette.tif", 8, PictTypeIndex, 0},
      {"rgb.png", 24, PictTypeRgb, 0},
      {"rgb.bmp", 24, PictTypeRgb, 0},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.name);
    const CString path = WritePicture(dir, c.name, c.bitCount, c.type);
    std::unique_ptr<CPxPictCoder> coder(NewCoderFor(CPxImage::FindFormat(path)));
    int bits = 0;
    CSize size;
    coder->ReadInfo(path, &bits, &size);
    EXPECT_EQ(coder->GetReadWorkingBytes(), c.bytes);
  }
}
}  // namespace
