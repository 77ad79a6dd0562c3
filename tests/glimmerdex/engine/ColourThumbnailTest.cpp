// Colours by the picture's profile on the thumbnail road and in batch
// conversion: the thumbnail of an Adobe RGB or Display P3 photo against the
// colour-correct rendering (Little CMS's jpgicc over the full picture, then
// the same reduction), pictures without a profile or with sRGB's made byte
// for byte as with colour management off, and a conversion that keeps the
// stored values and the profile (PNG, JPEG) or turns them to sRGB (BMP).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The thumbnail (one fifth, PNG) of the file, as R, G, B bytes.
Bytes Thumbnail(const ScratchDir& dir, const CString& source, bool colourProfile) {
  CMakeThumbnail maker;
  maker.zoom = ByRatio(1, 5);
  maker.SetFormat(1);
  maker.colourProfile = colourProfile ? 1 : 0;
  CPxImage image;
  const CImageFile entry(source);
  const CString out = dir.File("thumbnail.png");
  if (!maker.ReduceAndWrite(image, entry, out, [] {}, BoxMessages())) return Bytes();
  CPxImage written;
  if (!written.ReadFile(out)) return Bytes();
  return RgbOf(*written.GetPict());
}

// What the program writes for the source: a conversion to the format of
// path's extension.
bool Convert(const CString& source, const CString& path, bool colourProfile) {
  CMakeThumbnail maker;
  maker.colourProfile = colourProfile ? 1 : 0;
  CPxImage image;
  const CImageFile entry(source);
  return maker.ReadSource(image, entry, BoxMessages()) && maker.WriteResult(image, entry, path, BoxMessages());
}

Bytes PixelsOf(const CString& path) {
  CPxImage image;
  if (!image.ReadFile(path)) return Bytes();
  return RgbOf(*image.GetPict());
}

// jpgicc's colour-managed rendering of the whole picture, as a JPEG file.
CString JpgiccRendering(const ScratchDir& dir, const CString& source) {
  const CString out = dir.File("jpgicc.jpg");
  const std::string command =
      JpgiccPath() + " -t1 -b -q100 '" + dir.Path() + "/" + source.Mid(source.ReverseFind('/') + 1).Str() + "' '" +
      dir.Path() + "/jpgicc.jpg' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return CString();
  return out;
}

}  // namespace

TEST(ColourThumbnail, WideGamutPhotosMatchTheColourManagedRendering) {
  if (JpgiccPath().empty()) GTEST_SKIP() << "jpgicc (liblcms2-utils) is not installed";
  CHeadlessHost host;
  const Bytes photo = PhotoLikeBgr(kWidth, kHeight);
  const struct {
    const char* name;
    Bytes profile;
  } cases[] = {{"Adobe RGB", AdobeRgbProfileBytes()}, {"Display P3", DisplayP3ProfileBytes()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const CString source = WriteFixture(dir, "photo.jpg", EncodeJpeg(photo, kWidth, kHeight, 95, c.profile));
    const CString rendering = JpgiccRendering(dir, source);
    ASSERT_FALSE(rendering.IsEmpty());
    // The rendering has no profile: its thumbnail is its stored values
    // reduced by the same area average.
    const Bytes reference = Thumbnail(dir, rendering, true);
    const Bytes managed = Thumbnail(dir, source, true);
    const Bytes unmanaged = Thumbnail(dir, source, false);
    ASSERT_EQ(managed.size(), static_cast<size_t>(kWidth / 5 * kHeight / 5 * 3));
    ASSERT_EQ(reference.size(), managed.size());
    const double managedDb = Psnr(managed, reference);
    const double unmanagedDb = Psnr(unmanaged, reference);
    RecordProperty(std::string(c.name) + " dB", std::to_string(managedDb));
    std::printf("%s: managed %.1f dB, unmanaged %.1f dB\n", c.name, managedDb, unmanagedDb);
    EXPECT_GE(managedDb, 40.0);
    EXPECT_LT(unmanagedDb, 36.0);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(ColourThumbnail, NoProfileAndSrgbProfilesGiveTheBytesOfColourManagementOff) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes photo = PhotoLikeBgr(kWidth, kHeight);
  const CString plain = WriteFixture(dir, "plain.jpg", EncodeJpeg(photo, kWidth, kHeight, 90, Bytes()));
  const CString srgb = WriteFixture(dir, "srgb.jpg", EncodeJpeg(photo, kWidth, kHeight, 90, SrgbProfileBytes()));
  const Bytes off = Thumbnail(dir, plain, false);
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(Thumbnail(dir, plain, true), off);
  EXPECT_EQ(Thumbnail(dir, srgb, true), off);
  // So are conversions: no profile is written for sRGB's.
  ASSERT_TRUE(Convert(srgb, dir.File("srgb.png"), true));
  ASSERT_TRUE(Convert(plain, dir.File("plain.png"), false));
  EXPECT_EQ(ReadFixture(dir.File("srgb.png")), ReadFixture(dir.File("plain.png")));
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(ColourConversion, PngAndJpegKeepTheValuesAndTheProfileBmpTurnsThemToSrgb) {
  CHeadlessHost host;
  ScratchDir dir;
  const Bytes photo = PhotoLikeBgr(kWidth / 4, kHeight / 4);
  const Bytes profile = AdobeRgbProfileBytes();
  const CString source = WriteFixture(dir, "adobe.jpg", EncodeJpeg(photo, kWidth / 4, kHeight / 4, 95, profile));
  const Bytes stored = PixelsOf(source);

  for (const char* name : {"adobe.png", "again.jpg"}) {
    SCOPED_TRACE(name);
    const CString path = dir.File(name);
    ASSERT_TRUE(Convert(source, path, true));
    CPxImage image;
    image.SetColourManaged(true);
    ASSERT_TRUE(image.ReadFile(path));
    ASSERT_NE(image.GetColourProfile(), nullptr);
    EXPECT_TRUE(*image.GetColourProfile() == profile);
    if (std::string(name) == "adobe.png") EXPECT_EQ(RgbOf(*image.GetPict()), stored);
  }

  // BMP: the values turned to sRGB, as Little CMS turns the stored ones;
  // off, the stored values.
  ASSERT_TRUE(Convert(source, dir.File("srgb.bmp"), true));
  CPxImage reference;
  reference.SetColourManaged(true);
  ASSERT_TRUE(reference.ReadFile(source));
  ASSERT_TRUE(reference.ConvertToSrgb());
  const Bytes turned = PixelsOf(dir.File("srgb.bmp"));
  EXPECT_EQ(turned, RgbOf(*reference.GetPict()));
  EXPECT_NE(turned, stored);
  ASSERT_TRUE(Convert(source, dir.File("stored.bmp"), false));
  EXPECT_EQ(PixelsOf(dir.File("stored.bmp")), stored);
  if (!JpgiccPath().empty()) {
    const CString rendering = JpgiccRendering(dir, source);
    ASSERT_FALSE(rendering.IsEmpty());
    EXPECT_GE(Psnr(turned, PixelsOf(rendering)), 40.0);
  }
  EXPECT_TRUE(host.Boxes().empty());
}
