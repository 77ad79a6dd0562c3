/*
 * Builds ICC profiles, pixels and JPEG files in memory, so a test can get its input as byte
 * vectors with no picture files on disk. The RGB profiles made from primaries pass through
 * RgbProfile, and SavedProfile turns a finished Little CMS handle into bytes and closes it. Those
 * bytes can go to EncodeJpeg as the embedded profile, and WithJpegSegment can then splice a
 * further block, such as the one from ExifColourBlock, into the result. Psnr and JpgiccPath serve
 * the comparing side. No state is kept between calls.
 */
#include "tests/support/ColourFixture.h"

#include <lcms2.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Takes over curve: it is freed here once the profile holds its own copy, so callers pass a
// freshly built curve and must not use it again.
ColourBytes RgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve, const char* description) {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  return SavedProfile(profile, description);
}

// Parametric type 4 is (a*x + b)^g from x = d upwards and c*x below, with the parameters in the
// order g, a, b, c, d.
cmsToneCurve* SrgbCurve() {
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

void Put16(ColourBytes& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(ColourBytes& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// One 12-byte directory entry. A two-byte value may go through Put32 because in little-endian
// order it fills the first half of the field.
void Entry(ColourBytes& out, unsigned tag, unsigned type, unsigned count, unsigned value) {
  Put16(out, tag);
  Put16(out, type);
  Put32(out, count);
  Put32(out, value);
}

}  // namespace

ColourBytes SavedProfile(void* profile, const char* description) {
  if (description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
  }
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second call fills the vector.
  cmsSaveProfileToMem(profile, nullptr, &size);
  ColourBytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

ColourBytes DisplayP3ProfileBytes() {
  return RgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, SrgbCurve(), "Display P3");
}

ColourBytes AdobeRgbProfileBytes() {
  return RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256.0),
                    "Adobe RGB (1998)");
}

ColourBytes SrgbProfileBytes() { return SavedProfile(cmsCreate_sRGBProfile()); }

ColourBytes GrayProfileBytes() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return SavedProfile(profile, "Gray 1.8");
}

ColourBytes WideProfileBytes(const char* description, size_t padTo) {
  std::string text = description;
  if (text.size() < padTo) text += std::string(padTo - text.size(), '.');
  return RgbProfile({{0.70, 0.29, 1}, {0.17, 0.80, 1}, {0.13, 0.04, 1}}, cmsBuildGamma(nullptr, 2.2), text.c_str());
}

ColourBytes PhotoLikeBgr(int width, int height) {
  ColourBytes out(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      // Texture follows pixel coordinates while the broad waves follow u and v, so its grain stays
      // equally fine at any picture size.
      const double texture = 10 * std::sin(x * 0.9) * std::cos(y * 0.7);
      const double r = 128 + 120 * std::sin(6.0 * u + 1.0) * std::cos(2.0 * v) + texture;
      const double g = 120 + 110 * std::cos(4.0 * v + 3.0 * u) + texture;
      const double b = 110 + 100 * std::sin(5.0 * (u + v)) - texture;
      unsigned char* p = &out[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, b))));
      p[1] = static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, g))));
      // Red can leave the byte range, as its terms add up to between -2 and 258, so values are
      // clamped before the cast.
      p[2] = static_cast<unsigned char>(std::lround(std::fmin(255, std::fmax(0, r))));
    }
  }
  return out;
}

ColourBytes EncodeJpeg(const ColourBytes& pixels, int width, int height, int quality, const ColourBytes& profile,
                       int components) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_EXT_BGR;
  // The defaults depend on in_color_space and also set a quality, so this call comes after the
  // former and before jpeg_set_quality.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // The profile's markers must follow jpeg_start_compress and precede the first scanline.
  if (!profile.empty()) jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // buffer and size are final only after jpeg_finish_compress. The library allocated the memory,
  // and it is the caller's to free.
  ColourBytes bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

ColourBytes WithJpegSegment(const ColourBytes& jpeg, unsigned char marker, const ColourBytes& payload) {
  ColourBytes out(jpeg.begin(), jpeg.begin() + 2);
  // The length counts its own two bytes and is stored high byte first: a 300-byte payload gives
  // 302, written 01 2E. Two bytes limit the payload to 65533.
  const size_t length = payload.size() + 2;
  out.insert(out.end(), {0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

ColourBytes ExifColourBlock(unsigned colorSpace, const char* index) {
  // Offsets from the TIFF header: IFD0 at 8 (one entry), the EXIF
  // directory at 26 (two entries), the interoperability directory at 56.
  ColourBytes tiff = {'I', 'I', 42, 0};
  // Each directory takes 2 + 12 * entries + 4 bytes, hence 8 + 18 = 26 and 26 + 30 = 56. Adding an
  // entry moves the later offsets.
  Put32(tiff, 8);
  Put16(tiff, 1);
  Entry(tiff, 0x8769, 4, 1, 26);
  Put32(tiff, 0);
  Put16(tiff, 2);
  Entry(tiff, 0xA001, 3, 1, colorSpace);
  Entry(tiff, 0xA005, 4, 1, 56);
  Put32(tiff, 0);
  Put16(tiff, 1);
  Put16(tiff, 0x0001);
  Put16(tiff, 2);
  // Three letters and a NUL make four bytes, which fit in the entry itself, so no offset is
  // needed.
  Put32(tiff, 4);
  tiff.insert(tiff.end(), {static_cast<unsigned char>(index[0]), static_cast<unsigned char>(index[1]),
                           static_cast<unsigned char>(index[2]), 0});
  Put32(tiff, 0);
  // The prefix is joined last because offsets count from the TIFF header, not from "Exif".
  ColourBytes block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

// Unequal lengths or empty input give 0, which fails a minimum check. If all bytes differ by 5,
// the mean square is 25 and the result about 34.2 dB.
double Psnr(const ColourBytes& a, const ColourBytes& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

std::string JpgiccPath() {
  for (const char* path : {"/usr/bin/jpgicc", "/usr/local/bin/jpgicc"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return std::string();
}
