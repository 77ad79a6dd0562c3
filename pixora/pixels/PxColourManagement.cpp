#include "pixora/pixels/PxColourManagement.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Closes a profile or a transform of Little CMS on every path.
struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

ProfilePtr OpenProfile(const PxColourProfile& profile) {
  if (!profile || profile->empty()) return nullptr;
  return ProfilePtr(cmsOpenProfileFromMem(profile->data(), static_cast<cmsUInt32Number>(profile->size())));
}

EPxProfileSpace SpaceOf(cmsHPROFILE profile) {
  const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
  if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass) {
    return EPxProfileSpace::Other;
  }
  switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
      return EPxProfileSpace::Rgb;
    case cmsSigGrayData:
      return EPxProfileSpace::Gray;
    case cmsSigCmykData:
      return EPxProfileSpace::Cmyk;
    default:
      return EPxProfileSpace::Other;
  }
}

// An RGB space known by name: its colorants as a profile holds them
// (adapted to D50) and its tone curve sampled at kCurvePoints points.
constexpr int kCurvePoints = 33;
struct KnownSpace {
  const char* name;
  std::array<cmsCIEXYZ, 3> colorants;
  std::array<float, kCurvePoints> curve;
};

cmsToneCurve* SrgbCurve() {
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

cmsHPROFILE CreateRgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  cmsToneCurve* const curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  return profile;
}

const cmsCIExyYTRIPLE kSrgbPrimaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
const cmsCIExyYTRIPLE kDisplayP3Primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
const cmsCIExyYTRIPLE kAdobeRgbPrimaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
constexpr double kAdobeRgbGamma = 563.0 / 256.0;

bool Colorants(cmsHPROFILE profile, std::array<cmsCIEXYZ, 3>& out) {
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  for (int i = 0; i < 3; ++i) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[i]));
    if (!xyz) return false;
    out[static_cast<size_t>(i)] = *xyz;
  }
  return true;
}

bool SampledCurve(cmsHPROFILE profile, cmsTagSignature tag, std::array<float, kCurvePoints>& out) {
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
  if (!curve) return false;
  for (int i = 0; i < kCurvePoints; ++i) {
    out[static_cast<size_t>(i)] = cmsEvalToneCurveFloat(curve, static_cast<float>(i) / (kCurvePoints - 1));
  }
  return true;
}

KnownSpace MakeKnownSpace(const char* name, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  KnownSpace space{name, {}, {}};
  const ProfilePtr profile(CreateRgbProfile(primaries, curve));
  if (profile) {
    Colorants(profile.get(), space.colorants);
    SampledCurve(profile.get(), cmsSigRedTRCTag, space.curve);
  }
  return space;
}

const std::vector<KnownSpace>& KnownSpaces() {
  static const std::vector<KnownSpace> spaces = {
      MakeKnownSpace("sRGB", kSrgbPrimaries, SrgbCurve()),
      MakeKnownSpace("Display P3", kDisplayP3Primaries, SrgbCurve()),
      MakeKnownSpace("Adobe RGB (1998)", kAdobeRgbPrimaries, cmsBuildGamma(nullptr, kAdobeRgbGamma)),
  };
  return spaces;
}

// Profiles of one space written by different programs differ in the last
// digits of their colorants and in how finely they tabulate the curve;
// these bounds take those differences and no other space (the nearest
// primaries of two known spaces differ by more than 0.05).
constexpr double kColorantTolerance = 0.003;
constexpr double kCurveTolerance = 0.004;

const KnownSpace* FindKnownSpace(cmsHPROFILE profile) {
  if (!cmsIsMatrixShaper(profile)) return nullptr;
  std::array<cmsCIEXYZ, 3> colorants;
  if (!Colorants(profile, colorants)) return nullptr;
  std::array<std::array<float, kCurvePoints>, 3> curves;
  const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    if (!SampledCurve(profile, curveTags[c], curves[static_cast<size_t>(c)])) return nullptr;
  }
  for (const KnownSpace& space : KnownSpaces()) {
    bool same = true;
    for (size_t c = 0; c < 3 && same; ++c) {
      const cmsCIEXYZ& a = colorants[c];
      const cmsCIEXYZ& b = space.colorants[c];
      same = std::fabs(a.X - b.X) <= kColorantTolerance && std::fabs(a.Y - b.Y) <= kColorantTolerance &&
             std::fabs(a.Z - b.Z) <= kColorantTolerance;
      for (int i = 0; i < kCurvePoints && same; ++i) {
        same = std::fabs(curves[c][static_cast<size_t>(i)] - space.curve[static_cast<size_t>(i)]) <= kCurveTolerance;
      }
    }
    if (same) return &space;
  }
  return nullptr;
}

// The profile's description in printable ASCII, which every text of the
// program can hold.
CString DescriptionOf(cmsHPROFILE profile) {
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  std::string kept;
  for (const char* c = text; *c; ++c) {
    if (*c >= 0x20 && *c < 0x7F) kept += *c;
  }
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return CString(kept.empty() ? "ICC" : kept.c_str());
}

TransformPtr ToSrgbTransform(cmsHPROFILE from, cmsUInt32Number inFormat) {
  const ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (!srgb) return nullptr;
  return TransformPtr(cmsCreateTransform(from, inFormat, srgb.get(), TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION));
}

const char kCannotApply[] = "色プロファイルを適用できませんでした。";

// What each of the 256 levels of the profile's space is in sRGB, as blue,
// green, red: the levels of a gray profile, or the neutral colours of an
// RGB one.
std::vector<unsigned char> LevelTable(cmsHPROFILE profile, EPxProfileSpace space) {
  const bool gray = space == EPxProfileSpace::Gray;
  const TransformPtr transform = ToSrgbTransform(profile, gray ? TYPE_GRAY_8 : TYPE_BGR_8);
  if (!transform) throw CString(kCannotApply);
  std::vector<unsigned char> levels(gray ? 256 : 3 * 256);
  for (int v = 0; v < 256; ++v) {
    if (gray) {
      levels[static_cast<size_t>(v)] = static_cast<unsigned char>(v);
    } else {
      std::fill_n(levels.begin() + 3 * v, 3, static_cast<unsigned char>(v));
    }
  }
  std::vector<unsigned char> table(3 * 256);
  cmsDoTransform(transform.get(), levels.data(), table.data(), 256);
  return table;
}

// The palette picture with its palette turned; the pixels stay.
void ConvertPalette(CPxPict& pict, cmsHPROFILE profile, EPxProfileSpace space) {
  const int count = pict.GetTableColors();
  const RGBQUAD* colours = pict.GetRgbquad();
  std::vector<unsigned char> bgr(3 * static_cast<size_t>(count));
  std::vector<unsigned char> out(bgr.size());
  if (space == EPxProfileSpace::Gray) {
    const std::vector<unsigned char> table = LevelTable(profile, space);
    for (int i = 0; i < count; ++i) std::copy_n(&table[3 * static_cast<size_t>(colours[i].rgbBlue)], 3, &out[3 * i]);
  } else {
    const TransformPtr transform = ToSrgbTransform(profile, TYPE_BGR_8);
    if (!transform) throw CString(kCannotApply);
    for (int i = 0; i < count; ++i) {
      bgr[3 * i] = colours[i].rgbBlue;
      bgr[3 * i + 1] = colours[i].rgbGreen;
      bgr[3 * i + 2] = colours[i].rgbRed;
    }
    cmsDoTransform(transform.get(), bgr.data(), out.data(), static_cast<cmsUInt32Number>(count));
  }
  std::vector<RGBQUAD> palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) palette[static_cast<size_t>(i)] = RGBQUAD{out[3 * i], out[3 * i + 1], out[3 * i + 2], 0};
  CPxPict result;
  const CSize size = pict.GetSize();
  result.Create(size.cx, size.cy, pict.GetBitCount(), pict.GetPictType(), palette.data(), nullptr, PixelsToBeWritten);
  for (int y = 0; y < size.cy; ++y) {
    std::memcpy(result.GetLineArray()[y], pict.GetLineArray()[y], result.GetLineSize());
  }
  pict.MoveFrom(&result);
}

PxProfileDescription Describe(cmsHPROFILE opened) {
  PxProfileDescription description;
  if (!opened) {
    description.name = "ICC (読めません)";
    return description;
  }
  description.space = SpaceOf(opened);
  const KnownSpace* known = description.space == EPxProfileSpace::Rgb ? FindKnownSpace(opened) : nullptr;
  description.name = known ? CString(known->name) : DescriptionOf(opened);
  description.isSrgb = known == &KnownSpaces().front();
  return description;
}

// A profile met lately, what it is and, once asked for, its turn of
// blue, green, red rows to sRGB.
struct RecentEntry {
  PxColourProfile profile;
  PxProfileDescription description;
  TransformPtr rowsToSrgb;
  bool rowsTried = false;
};

// The profiles the calling thread met last, the latest first. The photos
// of a folder mostly share one, and working out what a profile is and
// building its transform cost more than turning a thumbnail's pixels; a
// thread of its own keeps the transforms' one-colour caches unshared.
constexpr size_t kRecentProfiles = 4;

RecentEntry& RecentProfile(const PxColourProfile& profile) {
  thread_local std::deque<RecentEntry> recent;
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    if (it->profile != profile && *it->profile != *profile) continue;
    if (it != recent.begin()) {
      RecentEntry found = std::move(*it);
      recent.erase(it);
      recent.push_front(std::move(found));
    }
    return recent.front();
  }
  RecentEntry entry;
  entry.profile = profile;
  entry.description = Describe(OpenProfile(profile).get());
  recent.push_front(std::move(entry));
  if (recent.size() > kRecentProfiles) recent.pop_back();
  return recent.front();
}

}  // namespace

PxProfileDescription DescribeColourProfile(const PxColourProfile& profile) {
  if (!profile) return PxProfileDescription();
  return RecentProfile(profile).description;
}

bool ProfileNeedsConversion(const PxColourProfile& profile) {
  if (!profile) return false;
  const PxProfileDescription description = DescribeColourProfile(profile);
  return (description.space == EPxProfileSpace::Rgb && !description.isSrgb) ||
         description.space == EPxProfileSpace::Gray;
}

void ConvertPictToSrgb(CPxPict& pict, const PxColourProfile& profile) {
  if (pict.IsEmpty() || !ProfileNeedsConversion(profile)) return;
  RecentEntry& recent = RecentProfile(profile);
  const EPxProfileSpace space = recent.description.space;
  const int bitCount = pict.GetBitCount();
  if (bitCount == 16 || bitCount == 32) throw CString("色プロファイルは 16, 32 bpp の画像には適用できません。");
  const CSize size = pict.GetSize();
  const size_t width = static_cast<size_t>(size.cx);
  unsigned char** lines = pict.GetLineArray();
  const bool gray = pict.GetPictType() == PictTypeGray && bitCount == 8;
  if (bitCount == 24 && space == EPxProfileSpace::Rgb) {
    if (!recent.rowsTried) {
      recent.rowsToSrgb = ToSrgbTransform(OpenProfile(profile).get(), TYPE_BGR_8);
      recent.rowsTried = true;
    }
    if (!recent.rowsToSrgb) throw CString(kCannotApply);
    // In place: input and output have the same layout.
    for (int y = 0; y < size.cy; ++y) {
      cmsDoTransform(recent.rowsToSrgb.get(), lines[y], lines[y], static_cast<cmsUInt32Number>(width));
    }
    return;
  }
  const ProfilePtr opened = OpenProfile(profile);
  if (!opened) throw CString(kCannotApply);
  if (bitCount <= 8 && !gray) {
    ConvertPalette(pict, opened.get(), space);
    return;
  }
  // Levels: a gray picture's through a gray or an RGB profile (sRGB's
  // neutral colours have three equal channels, of which green is taken),
  // or the first channel of a 24-bit picture through a gray profile.
  const std::vector<unsigned char> table = LevelTable(opened.get(), space);
  for (int y = 0; y < size.cy; ++y) {
    unsigned char* row = lines[y];
    if (gray) {
      for (size_t x = 0; x < width; ++x) row[x] = table[3 * static_cast<size_t>(row[x]) + 1];
    } else {
      for (size_t x = 0; x < width; ++x) std::copy_n(&table[3 * static_cast<size_t>(row[3 * x])], 3, row + 3 * x);
    }
  }
}

namespace {
// The bytes of a profile built here, with its description.
PxColourProfile SavedProfile(const ProfilePtr& built, const char* description) {
  if (!built) return PxColourProfile();
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", description);
  cmsWriteTag(built.get(), cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(built.get(), nullptr, &size) || size == 0) return PxColourProfile();
  std::vector<unsigned char> bytes(size);
  if (!cmsSaveProfileToMem(built.get(), bytes.data(), &size)) return PxColourProfile();
  return MakeColourProfile(bytes.data(), size);
}

// The transfer function of ITU-T H.273 BT.709 (also BT.601 and BT.2020's
// 10- and 12-bit forms), decoded: the inverse of its camera curve.
cmsToneCurve* Bt709Curve() {
  const cmsFloat64Number parameters[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}
}  // namespace

PxColourProfile AdobeRgb1998Profile() {
  static const PxColourProfile profile = SavedProfile(
      ProfilePtr(CreateRgbProfile(kAdobeRgbPrimaries, cmsBuildGamma(nullptr, kAdobeRgbGamma))), "Adobe RGB (1998)");
  return profile;
}

PxColourProfile ProfileFromColourCodes(int primaries, int transfer) {
  // ITU-T H.273 code points: 1 BT.709, 2 unspecified, 9 BT.2020, 12 SMPTE
  // EG 432-1 (Display P3); transfer 13 sRGB, 1, 6, 14 and 15 BT.709's.
  // Other primaries (DCI's white point) and the HDR transfers (PQ, HLG)
  // are not described here: such pictures keep their stored values.
  const bool srgbCurve = transfer == 13 || transfer == 2;
  const bool bt709Curve = transfer == 1 || transfer == 6 || transfer == 14 || transfer == 15;
  if (!srgbCurve && !bt709Curve) return PxColourProfile();
  static const cmsCIExyYTRIPLE kBt2020Primaries = {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
  const cmsCIExyYTRIPLE* space = nullptr;
  const char* name = nullptr;
  switch (primaries) {
    case 1:
    case 2:
      if (srgbCurve) return PxColourProfile();  // sRGB itself
      space = &kSrgbPrimaries;
      name = "ITU-R BT.709";
      break;
    case 9:
      space = &kBt2020Primaries;
      name = "ITU-R BT.2020";
      break;
    case 12:
      space = &kDisplayP3Primaries;
      name = "Display P3";
      break;
    default:
      return PxColourProfile();
  }
  return SavedProfile(ProfilePtr(CreateRgbProfile(*space, srgbCurve ? SrgbCurve() : Bt709Curve())),
                      srgbCurve && primaries == 12 ? "Display P3" : name);
}

CPxCmykToSrgb::CPxCmykToSrgb(const PxColourProfile& profile, bool inverted) {
  const ProfilePtr opened = OpenProfile(profile);
  if (!opened || SpaceOf(opened.get()) != EPxProfileSpace::Cmyk) return;
  m_transform = ToSrgbTransform(opened.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8).release();
}

CPxCmykToSrgb::~CPxCmykToSrgb() {
  if (m_transform) cmsDeleteTransform(m_transform);
}

void CPxCmykToSrgb::Convert(const unsigned char* cmyk, unsigned char* bgr, unsigned width) const {
  cmsDoTransform(m_transform, cmyk, bgr, width);
}
