/*
 * Answers three questions about a picture format, its name, sample extension and sample layouts,
 * from one constant table, so that the answers agree. A format without a row is treated as
 * unknown.
 */
#include "glimmerdex/cli/PictureFormats.h"

namespace {
struct FormatRow {
  EPictFormat format;
  const char* name;
  const char* sampleExtension;
  unsigned sampleLayouts;
};

// Each layout is one bit, so a row can take single layouts out with & ~.
constexpr unsigned kAll = kLayoutRgb24 | kLayoutRgb16 | kLayoutIndex8 | kLayoutGray8 | kLayoutIndex4 | kLayoutMono1;
constexpr unsigned kPalettes = kLayoutIndex8 | kLayoutGray8 | kLayoutIndex4 | kLayoutMono1;

// RAW files hold no header, so a sample of them could not be inspected.
const FormatRow kFormats[] = {
    {PictFormatUnknown, "unknown", nullptr, 0},
    {PictFormatBmp, "BMP", "bmp", kAll},
    {PictFormatPng, "PNG", "png", kAll & ~kLayoutRgb16},
    {PictFormatJpeg, "JPEG", "jpg", kLayoutRgb24 | kLayoutGray8},
    {PictFormatGif, "GIF", "gif", kPalettes},
    {PictFormatPnm, "PNM", "pnm", kLayoutRgb24},
    {PictFormatPbm, "PBM", "pbm", kLayoutMono1},
    {PictFormatPgm, "PGM", "pgm", kLayoutGray8},
    {PictFormatPpm, "PPM", "ppm", kLayoutRgb24},
    {PictFormatTiff, "TIFF", "tif", kAll & ~kLayoutRgb16},
    {PictFormatRaw, "RAW", nullptr, 0},
    {PictFormatPcx, "PCX", "pcx", kAll & ~kLayoutRgb16},
};

const FormatRow& RowOf(EPictFormat format) {
  for (const FormatRow& row : kFormats) {
    if (row.format == format) return row;
  }
  // The first row must stay the unknown one, as it is the fallback.
  return kFormats[0];
}
}  // namespace

const char* FormatName(EPictFormat format) { return RowOf(format).name; }

// Null for the unknown format and RAW, whose layouts are 0; callers must test it.
const char* SampleExtension(EPictFormat format) { return RowOf(format).sampleExtension; }

unsigned SampleLayouts(EPictFormat format) { return RowOf(format).sampleLayouts; }
