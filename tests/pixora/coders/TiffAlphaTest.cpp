// TIFF files with extra samples (alpha), written by libtiff in each layout
// the reader takes, read back through the coder and checked against the
// samples written and against libtiff's own RGBA reading of the file.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pixora/coders/PxPictCoderTiff.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

struct AlphaLayout {
  const char* name;
  uint16_t photometric;  // PHOTOMETRIC_RGB or a gray one
  uint16_t bitsPerSample;
  uint16_t extraSample;  // EXTRASAMPLE_UNASSALPHA, _ASSOCALPHA or _UNSPECIFIED
  int extraCount;
  uint16_t planar;
  bool tiled;
  uint16_t compression;
  uint16_t orientation;
  // libtiff's RGBA reading of 16-bit gray with alpha in tiles or planes
  // gives other levels than its reading of the same in strips (planes are
  // taken as colour ones: 16 bits rounded, min-is-white not turned round);
  // there only the stored samples are checked.
  bool rgbaReadingAgrees = true;
};

constexpr int kWidth = 21;  // two tiles of 16 across, the second cut
constexpr int kHeight = 18;

int ColorCount(const AlphaLayout& l) { return l.photometric == PHOTOMETRIC_RGB ? 3 : 1; }

// Sample s of pixel (x, y) at full scale of the depth. The first extra
// sample is 0 (fully transparent), full (opaque) or in between, by pixel.
uint32_t SampleOf(const AlphaLayout& l, int x, int y, int s) {
  const uint32_t full = l.bitsPerSample == 16 ? 65535u : 255u;
  if (s == ColorCount(l)) {
    const int kind = (x + 2 * y) % 3;
    return kind == 0 ? 0 : kind == 1 ? full : full / 3;
  }
  if (s > ColorCount(l)) return full / 2;
  const uint32_t level = static_cast<uint32_t>((x * 37 + y * 11 + s * 90) % 256);
  // Sixteen bits: not a multiple of 257 for most, so that their scaling
  // to 8 bits is seen.
  return l.bitsPerSample == 16 ? level * 257 - (level > 0 ? static_cast<uint32_t>(x % 7) * 20 : 0) : level;
}

// Puts the samples of pixels x0.. of row y for one plane (or all samples
// when plane < 0) into out, in the machine's order as libtiff takes them.
void PackSamples(const AlphaLayout& l, int y, int x0, int count, int plane, unsigned char* out) {
  const int samples = ColorCount(l) + l.extraCount;
  size_t at = 0;
  for (int x = x0; x < x0 + count; ++x) {
    for (int s = 0; s < samples; ++s) {
      if (plane >= 0 && s != plane) continue;
      const uint32_t v = x < kWidth && y < kHeight ? SampleOf(l, x, y, s) : 0;
      if (l.bitsPerSample == 16) {
        const uint16_t wide = static_cast<uint16_t>(v);
        std::memcpy(out + at, &wide, 2);
        at += 2;
      } else {
        out[at++] = static_cast<unsigned char>(v);
      }
    }
  }
}

bool WriteWithLibtiff(const std::string& path, const AlphaLayout& l) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  const int samples = ColorCount(l) + l.extraCount;
  std::vector<uint16_t> extras(static_cast<size_t>(l.extraCount), EXTRASAMPLE_UNSPECIFIED);
  extras[0] = l.extraSample;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, l.extraCount, extras.data());
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
  const bool separate = l.planar == PLANARCONFIG_SEPARATE;
  const int planes = separate ? samples : 1;
  bool ok = true;
  if (l.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
    std::vector<unsigned char> tile(static_cast<size_t>(TIFFTileSize(tif)));
    const size_t rowBytes = tile.size() / 16;
    for (int plane = 0; plane < planes; ++plane) {
      for (int y0 = 0; y0 < kHeight; y0 += 16) {
        for (int x0 = 0; x0 < kWidth; x0 += 16) {
          for (int j = 0; j < 16; ++j) PackSamples(l, y0 + j, x0, 16, separate ? plane : -1, tile.data() + j * rowBytes);
          ok = ok && TIFFWriteTile(tif, tile.data(), static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), 0,
                                   static_cast<uint16_t>(plane)) != -1;
        }
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
    std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    for (int plane = 0; plane < planes; ++plane) {
      for (int y = 0; y < kHeight; ++y) {
        PackSamples(l, y, 0, kWidth, separate ? plane : -1, row.data());
        ok = ok && TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(plane)) != -1;
      }
    }
  }
  TIFFClose(tif);
  return ok;
}

// The true colours, as 8-bit R, G, B rows top to bottom, before the
// stored orientation: associated alpha divided out of the stored samples
// (rounded, held at full; a pixel of no alpha keeps its samples), then
// 16-bit gray keeps its high byte, 16-bit colour is scaled with rounding,
// min-is-white gray is turned round.
Bytes StoredColours(const AlphaLayout& l) {
  const uint32_t full = l.bitsPerSample == 16 ? 65535u : 255u;
  Bytes out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t alpha = SampleOf(l, x, y, ColorCount(l));
      for (int c = 0; c < 3; ++c) {
        uint32_t v = SampleOf(l, x, y, ColorCount(l) == 1 ? 0 : c);
        if (l.extraSample == EXTRASAMPLE_ASSOCALPHA && alpha != 0) {
          v = std::min<uint32_t>(full, static_cast<uint32_t>((uint64_t{v} * full + alpha / 2) / alpha));
        }
        if (l.bitsPerSample == 16) v = ColorCount(l) == 1 ? v >> 8 : (v * 255 + 32767) / 65535;
        if (l.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
        out.push_back(static_cast<unsigned char>(v));
      }
    }
  }
  return out;
}

// libtiff's RGBA reading of the file as R, G, B, top row first.
bool ReadRgbaWithLibtiff(const std::string& path, Bytes& rgb) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  std::vector<uint32_t> raster(static_cast<size_t>(kWidth) * kHeight);
  const bool ok = TIFFReadRGBAImageOriented(tif, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
  TIFFClose(tif);
  for (const uint32_t p : raster) {
    rgb.insert(rgb.end(), {static_cast<unsigned char>(TIFFGetR(p)), static_cast<unsigned char>(TIFFGetG(p)),
                           static_cast<unsigned char>(TIFFGetB(p))});
  }
  return ok;
}

// 1 for the pixels whose alpha is full, three times each like R, G, B.
Bytes OpaqueMask(const AlphaLayout& l) {
  const uint32_t full = l.bitsPerSample == 16 ? 65535u : 255u;
  Bytes out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) out.insert(out.end(), 3, SampleOf(l, x, y, ColorCount(l)) == full ? 1 : 0);
  }
  return out;
}

// Mirrors R, G, B rows as the reader does for orientations 2 to 4 (and 6
// to 8, which it takes as 2 to 4).
Bytes Oriented(const Bytes& rgb, uint16_t orientation) {
  const int o = orientation > 4 ? orientation - 4 : orientation;
  Bytes out(rgb.size());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int sx = (o == 2 || o == 3) ? kWidth - 1 - x : x;
      const int sy = (o == 3 || o == 4) ? kHeight - 1 - y : y;
      for (int c = 0; c < 3; ++c) out[3 * static_cast<size_t>(y * kWidth + x) + c] = rgb[3 * static_cast<size_t>(sy * kWidth + sx) + c];
    }
  }
  return out;
}

TEST(TiffAlpha, StoredColoursComeOutInEveryLayoutTheAlphaDropped) {
  CHeadlessHost host;
  const AlphaLayout layouts[] = {
      {"RGBA 8, strips", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false, COMPRESSION_NONE, 1},
      {"RGBA 8, planes, LZW", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_SEPARATE, false,
       COMPRESSION_LZW, 1},
      {"RGBA 8 associated, tiles", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_ASSOCALPHA, 1, PLANARCONFIG_CONTIG, true,
       COMPRESSION_NONE, 1},
      {"RGBA 16, tiles, deflate", PHOTOMETRIC_RGB, 16, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, true,
       COMPRESSION_ADOBE_DEFLATE, 1},
      {"RGBA 16, tiled planes", PHOTOMETRIC_RGB, 16, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_SEPARATE, true,
       COMPRESSION_NONE, 1},
      {"RGBA 16 associated, planes", PHOTOMETRIC_RGB, 16, EXTRASAMPLE_ASSOCALPHA, 1, PLANARCONFIG_SEPARATE, false,
       COMPRESSION_PACKBITS, 1},
      {"RGB and two extra samples", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 2, PLANARCONFIG_CONTIG, false,
       COMPRESSION_NONE, 1},
      {"gray and alpha 8", PHOTOMETRIC_MINISBLACK, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false,
       COMPRESSION_NONE, 1},
      {"min-is-white and alpha 8", PHOTOMETRIC_MINISWHITE, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG,
       false, COMPRESSION_NONE, 1},
      {"min-is-white and alpha 16, tiles", PHOTOMETRIC_MINISWHITE, 16, EXTRASAMPLE_UNASSALPHA, 1,
       PLANARCONFIG_CONTIG, true, COMPRESSION_NONE, 1, false},
      {"gray and alpha 16, tiled planes", PHOTOMETRIC_MINISBLACK, 16, EXTRASAMPLE_UNASSALPHA, 1,
       PLANARCONFIG_SEPARATE, true, COMPRESSION_NONE, 1, false},
      {"gray and alpha 16", PHOTOMETRIC_MINISBLACK, 16, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false,
       COMPRESSION_NONE, 1},
      {"gray and alpha 16, tiles", PHOTOMETRIC_MINISBLACK, 16, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, true,
       COMPRESSION_NONE, 1, false},
      {"gray and alpha 8, planes", PHOTOMETRIC_MINISBLACK, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_SEPARATE,
       false, COMPRESSION_NONE, 1},
      {"RGB and an unspecified extra sample", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNSPECIFIED, 1, PLANARCONFIG_CONTIG,
       false, COMPRESSION_NONE, 1},
      {"RGBA 8, bottom right", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false,
       COMPRESSION_NONE, ORIENTATION_BOTRIGHT},
      {"RGBA 8 tiles, top right", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, true,
       COMPRESSION_NONE, ORIENTATION_TOPRIGHT},
      {"RGBA 8, left bottom", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false,
       COMPRESSION_NONE, ORIENTATION_LEFTBOT},
  };
  for (const AlphaLayout& l : layouts) {
    SCOPED_TRACE(l.name);
    ScratchDir dir;
    const std::string path = dir.Path() + "/alpha.tif";
    ASSERT_TRUE(WriteWithLibtiff(path, l));
    CPxPict pict;
    CPxPictCoderTiff coder;
    ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("alpha.tif"), &pict); }), "");
    ASSERT_EQ(pict.GetSize(), CSize(kWidth, kHeight));
    EXPECT_EQ(pict.GetBitCount(), 24);
    const Bytes got = RgbOf(pict);
    EXPECT_EQ(got, Oriented(StoredColours(l), l.orientation));

    // The header gives the file's own bits; the read holds a scanline or a
    // tile beside the picture, no raster of it: a tile is counted, and the
    // alpha plane of associated alpha in planes.
    int bitCount = 0;
    CSize size;
    coder.ReadInfo(dir.File("alpha.tif"), &bitCount, &size);
    EXPECT_EQ(bitCount, (ColorCount(l) + l.extraCount) * l.bitsPerSample);
    EXPECT_EQ(size, CSize(kWidth, kHeight));
    unsigned long long tile = 0;
    if (l.tiled) {
      TIFF* tif = TIFFOpen(path.c_str(), "r");
      ASSERT_NE(tif, nullptr);
      tile = TIFFTileSize64(tif);
      TIFFClose(tif);
    }
    const bool alphaPlane = l.extraSample == EXTRASAMPLE_ASSOCALPHA && l.planar == PLANARCONFIG_SEPARATE;
    EXPECT_EQ(coder.GetReadWorkingBytes(), tile + (alphaPlane ? kWidth * kHeight * l.bitsPerSample / 8u : 0u));
    EXPECT_EQ(coder.GetInfoRefusal(), CString());
    if (!l.rgbaReadingAgrees) continue;

    // Where the pixel is opaque, libtiff's RGBA reading gives the same
    // colour; an unspecified extra sample it never changes.
    Bytes rgba;
    ASSERT_TRUE(ReadRgbaWithLibtiff(path, rgba));
    const Bytes opaque = Oriented(OpaqueMask(l), l.orientation);
    const bool unspecified = l.extraSample == EXTRASAMPLE_UNSPECIFIED;
    int compared = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (!opaque[i] && !unspecified) continue;
      ++compared;
      ASSERT_EQ(got[i], rgba[i]) << "byte " << i;
    }
    EXPECT_GT(compared, kWidth * kHeight / 4);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(TiffAlpha, AFullyTransparentPixelKeepsItsStoredColour) {
  ScratchDir dir;
  const AlphaLayout l = {"", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, false,
                         COMPRESSION_NONE, 1};
  ASSERT_TRUE(WriteWithLibtiff(dir.Path() + "/a.tif", l));
  CPxPict pict;
  CPxPictCoderTiff coder;
  ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("a.tif"), &pict); }), "");
  // Pixel (0, 0) has alpha 0 and the colour (0, 90, 180); the RGBA
  // interface would give black.
  ASSERT_EQ(SampleOf(l, 0, 0, 3), 0u);
  const Bytes rgb = RgbOf(pict);
  EXPECT_EQ((Bytes(rgb.begin(), rgb.begin() + 3)), (Bytes{0, 90, 180}));
}

// WebP strips and tiles, the last ones cut by the picture's edge: each
// holds a picture of its own size (the strip's rows, the whole tile), which
// the reader's check of their sizes lets through. Where the pixel is
// opaque, the colours are those of libtiff's own RGBA reading.
TEST(TiffAlpha, WebpStripsAndTilesCutByTheEdgeRead) {
  if (!TIFFIsCODECConfigured(COMPRESSION_WEBP)) GTEST_SKIP() << "libtiff without WebP";
  CHeadlessHost host;
  for (const bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiles" : "strips");
    const AlphaLayout l{"", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG, tiled,
                        COMPRESSION_WEBP, 1};
    ScratchDir dir;
    const std::string path = dir.Path() + "/webp.tif";
    ASSERT_TRUE(WriteWithLibtiff(path, l));
    CPxPict pict;
    CPxPictCoderTiff coder;
    ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("webp.tif"), &pict); }), "");
    Bytes rgba;
    ASSERT_TRUE(ReadRgbaWithLibtiff(path, rgba));
    const Bytes got = RgbOf(pict);
    const Bytes opaque = OpaqueMask(l);
    ASSERT_EQ(got.size(), rgba.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (opaque[i]) {
        ASSERT_EQ(got[i], rgba[i]) << "byte " << i;
      }
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

}  // namespace

// Asked for the stored layout, the coder flips nothing: the caller turns
// the picture once, whole.
TEST(TiffAlpha, StoredLayoutIsDeliveredUnflippedForEveryOrientation) {
  CHeadlessHost host;
  for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const AlphaLayout l{"RGBA 8, strips", PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, 1, PLANARCONFIG_CONTIG,
                        orientation % 2 == 0, COMPRESSION_NONE, orientation};
    ScratchDir dir;
    ASSERT_TRUE(WriteWithLibtiff(dir.Path() + "/alpha.tif", l));
    CPxPict pict;
    CPxPictCoderTiff coder;
    coder.SetStoredLayout(true);
    ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("alpha.tif"), &pict); }), "");
    EXPECT_EQ(RgbOf(pict), StoredColours(l));
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Layouts the library's RGBA interface reads (here 8-bit samples marked
// signed): associated alpha is divided out of its colours too, while
// unassociated alpha stays multiplied in, as the interface gives it.
TEST(TiffAlpha, TheRgbaInterfaceRoadDividesAssociatedAlphaOut) {
  CHeadlessHost host;
  for (const uint16_t extra : {uint16_t{EXTRASAMPLE_ASSOCALPHA}, uint16_t{EXTRASAMPLE_UNASSALPHA}}) {
    SCOPED_TRACE(extra);
    ScratchDir dir;
    const std::string path = dir.Path() + "/signed.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
    uint16_t extras[] = {extra};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extras);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Half alpha over colours stored at half strength, then an opaque pixel.
    unsigned char row[] = {50, 25, 100, 128, 10, 20, 30, 255};
    ASSERT_NE(TIFFWriteScanline(tif, row, 0, 0), -1);
    TIFFClose(tif);

    CPxPict pict;
    CPxPictCoderTiff coder;
    ASSERT_EQ(ThrownText([&] { coder.Read(dir.File("signed.tif"), &pict); }), "");
    const Bytes rgb = RgbOf(pict);
    if (extra == EXTRASAMPLE_ASSOCALPHA) {
      EXPECT_EQ(rgb, (Bytes{100, 50, 199, 10, 20, 30}));
    } else {
      // libtiff's own reading of unassociated alpha: the colours times alpha.
      EXPECT_EQ(rgb, (Bytes{25, 13, 50, 10, 20, 30}));
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}
