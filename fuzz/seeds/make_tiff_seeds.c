/* Writes the TIFF seed files of fuzz_tiff into a folder with libtiff's own
 * writer: small pictures on every road of the reader. Palette and gray
 * scanlines (1 to 8 bits, CCITT G3 and G4, orientations); gray and RGB with
 * alpha, 8 and 16 bits, in strips, tiles and planes, turned; and what only
 * the library's RGBA interface reads: RGB without alpha in strips, tiles
 * and planes, tiled palette and gray, YCbCr in JPEG strips and tiles, CMYK,
 * float samples, every orientation, big-endian files and two pages; and
 * the other codecs of the library (WebP, ZSTD, LZMA, LERC).
 *
 * The build makes and runs it (fuzz/CMakeLists.txt); by hand:
 *   cc fuzz/seeds/make_tiff_seeds.c -ltiff -o /tmp/make_tiff_seeds
 *   /tmp/make_tiff_seeds FOLDER
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tiffio.h>

#include "SeedMaker.h"

enum { kWidth = 37, kHeight = 21, kTile = 16 };

enum Alpha { kNoAlpha, kAssociated, kUnassociated };

struct Seed {
  const char* name;
  uint16_t photometric;
  uint16_t colours; /* colour samples: 1 or 3 (4 for CMYK) */
  uint16_t bits;
  enum Alpha alpha;
  int planes; /* PLANARCONFIG_SEPARATE */
  int tiled;
  uint16_t compression;
  uint16_t orientation; /* 0: no tag */
  int bigEndian;
  int floats;
  int pages;
};

#define P(x) PHOTOMETRIC_##x
#define C(x) COMPRESSION_##x
static const struct Seed kSeeds[] = {
    /* Scanlines: one sample of up to 8 bits, gray or palette, in strips. */
    {"bilevel-g3.tif", P(MINISWHITE), 1, 1, kNoAlpha, 0, 0, C(CCITTFAX3), 0, 0, 0, 1},
    {"bilevel-g4.tif", P(MINISWHITE), 1, 1, kNoAlpha, 0, 0, C(CCITTFAX4), 0, 0, 0, 1},
    {"bilevel-packbits.tif", P(MINISBLACK), 1, 1, kNoAlpha, 0, 0, C(PACKBITS), 0, 0, 0, 1},
    {"gray2.tif", P(MINISBLACK), 1, 2, kNoAlpha, 0, 0, C(NONE), 0, 0, 0, 1},
    {"gray4-miniswhite.tif", P(MINISWHITE), 1, 4, kNoAlpha, 0, 0, C(LZW), 0, 0, 0, 1},
    {"gray8-lzw.tif", P(MINISBLACK), 1, 8, kNoAlpha, 0, 0, C(LZW), 0, 0, 0, 1},
    {"gray8-bottomleft.tif", P(MINISBLACK), 1, 8, kNoAlpha, 0, 0, C(ADOBE_DEFLATE), ORIENTATION_BOTLEFT, 0, 0, 1},
    {"palette4.tif", P(PALETTE), 1, 4, kNoAlpha, 0, 0, C(PACKBITS), 0, 0, 0, 1},
    {"palette8.tif", P(PALETTE), 1, 8, kNoAlpha, 0, 0, C(LZW), 0, 0, 0, 1},
    {"palette8-bigendian.tif", P(PALETTE), 1, 8, kNoAlpha, 0, 0, C(NONE), 0, 1, 0, 1},
    /* The stored colours: gray or RGB with alpha, 8 or 16 bits. */
    {"graya8-strips.tif", P(MINISBLACK), 1, 8, kUnassociated, 0, 0, C(NONE), 0, 0, 0, 1},
    {"graya16-tiles.tif", P(MINISBLACK), 1, 16, kAssociated, 0, 1, C(ADOBE_DEFLATE), 0, 0, 0, 1},
    {"graya8-planes.tif", P(MINISBLACK), 1, 8, kUnassociated, 1, 0, C(LZW), 0, 0, 0, 1},
    {"rgba8-strips.tif", P(RGB), 3, 8, kAssociated, 0, 0, C(LZW), 0, 0, 0, 1},
    {"rgba16-strips-bigendian.tif", P(RGB), 3, 16, kUnassociated, 0, 0, C(NONE), 0, 1, 0, 1},
    {"rgba8-tiles.tif", P(RGB), 3, 8, kUnassociated, 0, 1, C(PACKBITS), 0, 0, 0, 1},
    {"rgba16-tiles.tif", P(RGB), 3, 16, kAssociated, 0, 1, C(NONE), 0, 0, 0, 1},
    {"rgba8-planes.tif", P(RGB), 3, 8, kUnassociated, 1, 0, C(ADOBE_DEFLATE), 0, 0, 0, 1},
    {"rgba8-tiled-planes.tif", P(RGB), 3, 8, kAssociated, 1, 1, C(LZW), 0, 0, 0, 1},
    {"rgba8-botright.tif", P(RGB), 3, 8, kUnassociated, 0, 0, C(NONE), ORIENTATION_BOTRIGHT, 0, 0, 1},
    {"rgba8-tiles-lefttop.tif", P(RGB), 3, 8, kAssociated, 0, 1, C(NONE), ORIENTATION_LEFTTOP, 0, 0, 1},
    {"graya16-planes-topright.tif", P(MINISBLACK), 1, 16, kUnassociated, 1, 0, C(NONE), ORIENTATION_TOPRIGHT, 0, 0, 1},
    /* The RGBA interface. */
    {"rgb8-strips.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(LZW), 0, 0, 0, 1},
    {"rgb16-strips.tif", P(RGB), 3, 16, kNoAlpha, 0, 0, C(ADOBE_DEFLATE), 0, 0, 0, 1},
    {"rgb8-tiles.tif", P(RGB), 3, 8, kNoAlpha, 0, 1, C(NONE), 0, 0, 0, 1},
    {"rgb8-planes.tif", P(RGB), 3, 8, kNoAlpha, 1, 0, C(PACKBITS), 0, 0, 0, 1},
    {"rgb8-tiled-planes-bigendian.tif", P(RGB), 3, 8, kNoAlpha, 1, 1, C(LZW), 0, 1, 0, 1},
    {"rgb4.tif", P(RGB), 3, 4, kNoAlpha, 0, 0, C(NONE), 0, 0, 0, 1},
    {"palette8-tiles.tif", P(PALETTE), 1, 8, kNoAlpha, 0, 1, C(LZW), 0, 0, 0, 1},
    {"palette2-tiles.tif", P(PALETTE), 1, 2, kNoAlpha, 0, 1, C(NONE), 0, 0, 0, 1},
    {"gray8-tiles.tif", P(MINISBLACK), 1, 8, kNoAlpha, 0, 1, C(ADOBE_DEFLATE), 0, 0, 0, 1},
    {"gray16.tif", P(MINISBLACK), 1, 16, kNoAlpha, 0, 0, C(NONE), 0, 0, 0, 1},
    {"ycbcr-jpeg-strips.tif", P(YCBCR), 3, 8, kNoAlpha, 0, 0, C(JPEG), 0, 0, 0, 1},
    {"ycbcr-jpeg-tiles.tif", P(YCBCR), 3, 8, kNoAlpha, 0, 1, C(JPEG), 0, 0, 0, 1},
    {"gray-jpeg.tif", P(MINISBLACK), 1, 8, kNoAlpha, 0, 0, C(JPEG), 0, 0, 0, 1},
    {"rgb-jpeg.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(JPEG), 0, 0, 0, 1},
    {"cmyk8.tif", P(SEPARATED), 4, 8, kNoAlpha, 0, 0, C(LZW), 0, 0, 0, 1},
    {"float32-gray.tif", P(MINISBLACK), 1, 32, kNoAlpha, 0, 0, C(NONE), 0, 0, 1, 1},
    {"rgb8-two-pages.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(PACKBITS), 0, 0, 0, 2},
    {"rgb8-topright.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(NONE), ORIENTATION_TOPRIGHT, 0, 0, 1},
    {"rgb8-botright.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(NONE), ORIENTATION_BOTRIGHT, 0, 0, 1},
    {"rgb8-botleft.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(NONE), ORIENTATION_BOTLEFT, 0, 0, 1},
    {"rgb8-lefttop.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(NONE), ORIENTATION_LEFTTOP, 0, 0, 1},
    {"rgb8-righttop.tif", P(RGB), 3, 8, kNoAlpha, 0, 1, C(NONE), ORIENTATION_RIGHTTOP, 0, 0, 1},
    {"rgb8-rightbot.tif", P(RGB), 3, 8, kNoAlpha, 0, 0, C(LZW), ORIENTATION_RIGHTBOT, 0, 0, 1},
    {"rgb8-leftbot.tif", P(RGB), 3, 8, kNoAlpha, 1, 0, C(NONE), ORIENTATION_LEFTBOT, 0, 0, 1},
    /* The library's other codecs, on both roads: WebP (lossy in strips,
     * lossless in tiles), ZSTD, LZMA and LERC. */
    {"rgba8-webp-strips.tif", P(RGB), 3, 8, kUnassociated, 0, 0, C(WEBP), 0, 0, 0, 1},
    {"rgb8-webp-lossless-tiles.tif", P(RGB), 3, 8, kNoAlpha, 0, 1, C(WEBP), 0, 0, 0, 1},
    {"rgb16-zstd.tif", P(RGB), 3, 16, kNoAlpha, 0, 0, C(ZSTD), 0, 0, 0, 1},
    {"gray8-lzma-tiles.tif", P(MINISBLACK), 1, 8, kNoAlpha, 0, 1, C(LZMA), 0, 0, 0, 1},
    {"rgba8-lerc.tif", P(RGB), 3, 8, kUnassociated, 0, 0, C(LERC), 0, 0, 0, 1},
};
#undef P
#undef C

static uint32_t Sample(int x, int y, int s, int bits) {
  const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  const uint32_t value = (uint32_t)(x * 7 + y * 13 + s * 61 + ((x * y + s) % 5) * 17);
  if (bits == 16) return (value * 257u) & max;
  return value & max;
}

/* Puts a sample of bits bits at sample index i of a packed row. */
static void Put(unsigned char* row, size_t i, int bits, uint32_t value, int floats) {
  if (floats) {
    const float f = (float)value / 255.0f;
    memcpy(row + 4 * i, &f, 4);
  } else if (bits == 16) {
    const uint16_t v = (uint16_t)value;
    memcpy(row + 2 * i, &v, 2); /* the library swaps for a big-endian file */
  } else if (bits == 8) {
    row[i] = (unsigned char)value;
  } else {
    const size_t bit = i * (size_t)bits;
    row[bit / 8] |= (unsigned char)(value << (8 - bits - bit % 8));
  }
}

static int Samples(const struct Seed* s) { return s->colours + (s->alpha != kNoAlpha); }

/* Fills a buffer of width x height pixels (rows of rowBytes) of the seed:
 * all samples of a pixel together, or sample `plane` alone. The picture's
 * pixel (x0 + x, y0 + y) comes at (x, y); past the picture, zeros. */
static void Fill(const struct Seed* s, unsigned char* buffer, size_t rowBytes, int x0, int y0, int width,
                 int height, int plane) {
  const int perPixel = s->planes ? 1 : Samples(s);
  const int bits = s->floats ? 8 : s->bits;
  memset(buffer, 0, rowBytes * (size_t)height);
  for (int y = 0; y < height && y0 + y < kHeight; ++y) {
    for (int x = 0; x < width && x0 + x < kWidth; ++x) {
      for (int k = 0; k < perPixel; ++k) {
        const int sample = s->planes ? plane : k;
        uint32_t value = Sample(x0 + x, y0 + y, sample, bits);
        if (sample == s->colours) value = (x0 + x) < kWidth / 2 ? (bits == 16 ? 0xFFFF : 0xFF) : value;
        Put(buffer + rowBytes * (size_t)y, (size_t)x * (size_t)perPixel + (size_t)k, s->bits, value, s->floats);
      }
    }
  }
}

static int WritePage(TIFF* tif, const struct Seed* s, int page) {
  const int samples = Samples(s);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s->bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s->photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s->planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, s->compression);
  if (s->floats) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  if (s->orientation) TIFFSetField(tif, TIFFTAG_ORIENTATION, s->orientation);
  if (s->photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  if (s->alpha != kNoAlpha) {
    const uint16_t type = s->alpha == kAssociated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &type);
  }
  if (s->compression == COMPRESSION_LZW || s->compression == COMPRESSION_ADOBE_DEFLATE) {
    if (s->bits == 8 || s->bits == 16) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  }
  if (s->compression == COMPRESSION_WEBP && s->tiled) TIFFSetField(tif, TIFFTAG_WEBP_LOSSLESS, 1);
  if (s->compression == COMPRESSION_JPEG) {
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 80);
    /* YCbCr from RGB rows, subsampled 2 x 2 by the library. */
    if (s->photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  if (s->pages > 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, (uint16_t)page, (uint16_t)s->pages);
  }
  if (s->photometric == PHOTOMETRIC_PALETTE) {
    const size_t n = (size_t)1 << s->bits;
    uint16_t* map = calloc(3 * n, sizeof *map);
    if (!map) return 0;
    for (size_t i = 0; i < n; ++i) {
      map[i] = (uint16_t)(i * 65535 / (n - 1));
      map[n + i] = (uint16_t)((i * 37 % n) * 65535 / (n - 1));
      map[2 * n + i] = (uint16_t)(65535 - map[i]);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map, map + n, map + 2 * n);
    free(map);
  }
  const int planes = s->planes ? samples : 1;
  int ok = 1;
  if (s->tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, (uint32_t)kTile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, (uint32_t)kTile);
    const size_t rowBytes = (size_t)(TIFFTileRowSize(tif));
    unsigned char* tile = malloc(rowBytes * kTile);
    if (!tile) return 0;
    for (int plane = 0; plane < planes && ok; ++plane) {
      for (int y = 0; y < kHeight && ok; y += kTile) {
        for (int x = 0; x < kWidth && ok; x += kTile) {
          Fill(s, tile, rowBytes, x, y, kTile, kTile, plane);
          ok = TIFFWriteTile(tif, tile, (uint32_t)x, (uint32_t)y, 0, (uint16_t)plane) != -1;
        }
      }
    }
    free(tile);
  } else {
    /* Several strips, a multiple of the JPEG block rows. */
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, (uint32_t)(s->compression == COMPRESSION_JPEG ? 16 : 6));
    const size_t rowBytes = (size_t)TIFFScanlineSize(tif);
    const size_t fillBytes = s->photometric == PHOTOMETRIC_YCBCR ? (size_t)kWidth * 3 : rowBytes;
    unsigned char* row = malloc(fillBytes > rowBytes ? fillBytes : rowBytes);
    if (!row) return 0;
    for (int plane = 0; plane < planes && ok; ++plane) {
      for (int y = 0; y < kHeight && ok; ++y) {
        Fill(s, row, fillBytes, 0, y, kWidth, 1, plane);
        ok = TIFFWriteScanline(tif, row, (uint32_t)y, (uint16_t)plane) != -1;
      }
    }
    free(row);
  }
  return ok && TIFFWriteDirectory(tif);
}

static int WriteSeed(const char* folder, const struct Seed* s) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, s->name);
  TIFF* tif = TIFFOpen(path, s->bigEndian ? "wb" : "wl");
  if (!tif) return 0;
  int ok = 1;
  for (int page = 0; page < s->pages && ok; ++page) ok = WritePage(tif, s, page);
  TIFFClose(tif);
  return ok;
}

static int WriteSeedAt(const char* folder, size_t index) { return WriteSeed(folder, &kSeeds[index]); }

int main(int argc, char** argv) { return SeedMakerMain(argc, argv, sizeof kSeeds / sizeof kSeeds[0], WriteSeedAt); }
