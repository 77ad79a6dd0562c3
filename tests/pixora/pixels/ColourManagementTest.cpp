// What a profile is taken for (its space, its name, whether it is sRGB's),
// and the turn to sRGB over every layout that carries a profile: the rows
// of 24-bit pictures, palettes, gray levels.
#include "pixora/pixels/PxColourManagement.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <vector>

#include "tests/support/ColourFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {

PxColourProfile Shared(const Bytes& bytes) { return MakeColourProfile(bytes.data(), bytes.size()); }

// sRGB as many programs write it: its colorants rounded to four places and
// its curve tabulated at 1024 points.
Bytes TabulatedSrgb() {
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* exact = cmsBuildParametricToneCurve(nullptr, 4, parameters);
  std::vector<cmsUInt16Number> table(1024);
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<cmsUInt16Number>(std::lround(65535 * cmsEvalToneCurveFloat(exact, i / 1023.0f)));
  }
  cmsFreeToneCurve(exact);
  cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(table.size()), table.data());
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (cmsTagSignature tag : tags) {
    cmsCIEXYZ xyz = *static_cast<cmsCIEXYZ*>(cmsReadTag(profile, tag));
    xyz.X = std::round(xyz.X * 1e4) / 1e4;
    xyz.Y = std::round(xyz.Y * 1e4) / 1e4;
    xyz.Z = std::round(xyz.Z * 1e4) / 1e4;
    cmsWriteTag(profile, tag, &xyz);
  }
  return SavedProfile(profile);
}

}  // namespace

TEST(ColourManagement, ProfilesAreKnownByTheirSpaceNotTheirBytes) {
  const struct {
    const char* what;
    Bytes bytes;
    EPxProfileSpace space;
    const char* name;
    bool needsConversion;
  } cases[] = {
      {"Little CMS's sRGB", SrgbProfileBytes(), EPxProfileSpace::Rgb, "sRGB", false},
      {"tabulated sRGB", TabulatedSrgb(), EPxProfileSpace::Rgb, "sRGB", false},
      {"Display P3", DisplayP3ProfileBytes(), EPxProfileSpace::Rgb, "Display P3", true},
      {"Adobe RGB", AdobeRgbProfileBytes(), EPxProfileSpace::Rgb, "Adobe RGB (1998)", true},
      {"the library's Adobe RGB", *AdobeRgb1998Profile(), EPxProfileSpace::Rgb, "Adobe RGB (1998)", true},
      {"another space", WideProfileBytes("My camera space"), EPxProfileSpace::Rgb, "My camera space", true},
      {"gray", GrayProfileBytes(), EPxProfileSpace::Gray, "Gray 1.8", true},
      {"not a profile", BytesOf("not a profile at all, just text"), EPxProfileSpace::None, "ICC (読めません)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PxProfileDescription d = DescribeColourProfile(Shared(c.bytes));
    EXPECT_EQ(d.space, c.space);
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.isSrgb, std::string(c.name) == "sRGB");
    EXPECT_EQ(ProfileNeedsConversion(Shared(c.bytes)), c.needsConversion);
  }
  EXPECT_EQ(DescribeColourProfile(nullptr).name, "");
  EXPECT_FALSE(ProfileNeedsConversion(nullptr));
}

TEST(ColourManagement, EveryLayoutTurnsAsItsColoursDo) {
  const PxColourProfile adobe = Shared(AdobeRgbProfileBytes());
  // The palette's colours, and the same colours as the pixels of a 24-bit
  // picture: both roads give the same sRGB colours.
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 256; ++i) {
    palette[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  }
  auto indexed = MakePict(16, 16, 8, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>(y * 16 + x); }, palette);
  auto direct = MakePict(16, 16, 24, PictTypeRgb, [&](int x, int y) {
    const RGBQUAD& c = palette[y * 16 + x];
    return static_cast<DWORD>(c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue);
  });
  const Bytes before = RgbOf(*direct);
  ConvertPictToSrgb(*indexed, adobe);
  ConvertPictToSrgb(*direct, adobe);
  EXPECT_EQ(indexed->GetBitCount(), 8);
  EXPECT_EQ(RgbOf(*indexed), RgbOf(*direct));
  EXPECT_NE(RgbOf(*direct), before);
  // Adobe RGB's neutral colours stay neutral; its full green lies beyond
  // sRGB and comes out as sRGB's full green.
  auto probe = MakePict(2, 1, 24, PictTypeRgb, [](int x, int) { return x == 0 ? 0x808080u : 0x00FF00u; });
  ConvertPictToSrgb(*probe, adobe);
  const Bytes rgb = RgbOf(*probe);
  EXPECT_NEAR(rgb[0], rgb[1], 1);
  EXPECT_NEAR(rgb[1], rgb[2], 1);
  EXPECT_LE(rgb[3], 2);
  EXPECT_EQ(rgb[4], 255);
  EXPECT_LE(rgb[5], 2);

  // A gray profile: a gray picture's levels and a 24-bit picture of three
  // equal channels turn alike, and the gray picture stays gray.
  const PxColourProfile gray = Shared(GrayProfileBytes());
  auto levels = MakePict(256, 1, 8, PictTypeGray, [](int x, int) { return static_cast<DWORD>(x); });
  auto triples = MakePict(256, 1, 24, PictTypeRgb, [](int x, int) { return static_cast<DWORD>(x * 0x010101); });
  ConvertPictToSrgb(*levels, gray);
  ConvertPictToSrgb(*triples, gray);
  EXPECT_EQ(levels->GetPictType(), PictTypeGray);
  EXPECT_EQ(RgbOf(*levels), RgbOf(*triples));
  // Gamma 1.8 shown in sRGB (near 2.2): the middle level comes out lighter.
  EXPECT_GT(levels->GetLineArray()[0][128], 140);

  // sRGB's profile changes nothing; 16-bit pictures are refused.
  auto same = MakePict(3, 3, 24, PictTypeRgb, [](int x, int y) { return static_cast<DWORD>(x * 0x332211 + y * 77); });
  const Bytes unchanged = RgbOf(*same);
  ConvertPictToSrgb(*same, Shared(SrgbProfileBytes()));
  EXPECT_EQ(RgbOf(*same), unchanged);
  auto wide = MakePict(3, 3, 16, PictTypeRgb, [](int, int) { return 0x1234u; });
  EXPECT_NE(ThrownText([&] { ConvertPictToSrgb(*wide, adobe); }), "");
}
