#include "pixora/coders/PxFormatTable.h"

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderHeif.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderJxl.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderRaw.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "pixora/coders/PxPictCoderWebp.h"
#include "utilora/PxFileNameSplit.h"

namespace {
template <class Coder>
CPxPictCoder* New() {
  return new Coder;
}

// HEIF and AVIF share libheif's coder, made for the format it reads.
template <EPictFormat format>
CPxPictCoder* NewHeif() {
  return new CPxPictCoderHeif(format);
}

constexpr unsigned kAll = PictLayoutRgb24 | PictLayoutRgb16 | PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 |
                          PictLayoutMono1;
constexpr unsigned kPalettes = PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 | PictLayoutMono1;

// The four PNM extensions share one coder, which takes the kind to write
// from the extension; a .pnm file of a one-bit or gray picture is a PBM or
// PGM file, so those layouts are counted under the PBM and PGM rows.
const PxFormatRow kRows[] = {
    {PictFormatBmp, "BMP", {"bmp", "dib"}, false, kAll, New<CPxPictCoderBmp>},
    {PictFormatPng, "PNG", {"png"}, false, kAll & ~PictLayoutRgb16, New<CPxPictCoderPng>},
    {PictFormatJpeg, "JPEG", {"jpg", "jpeg", "jif"}, false, PictLayoutRgb24 | PictLayoutGray8, New<CPxPictCoderJpeg>},
    {PictFormatGif, "GIF", {"gif"}, false, kPalettes, New<CPxPictCoderGif>},
    {PictFormatPnm, "PNM", {"pnm"}, false, PictLayoutRgb24, New<CPxPictCoderPnm>},
    {PictFormatPbm, "PBM", {"pbm"}, false, PictLayoutMono1, New<CPxPictCoderPnm>},
    {PictFormatPgm, "PGM", {"pgm"}, false, PictLayoutGray8, New<CPxPictCoderPnm>},
    {PictFormatPpm, "PPM", {"ppm"}, false, PictLayoutRgb24, New<CPxPictCoderPnm>},
    {PictFormatTiff, "TIFF", {"tif", "tiff"}, false, kAll & ~PictLayoutRgb16, New<CPxPictCoderTiff>},
    {PictFormatRaw, "RAW", {"raw"}, true, PictLayoutRgb24 | PictLayoutGray8, New<CPxPictCoderRaw>},
    {PictFormatPcx, "PCX", {"pcx"}, false, kAll & ~PictLayoutRgb16, New<CPxPictCoderPcx>},
    // Read only: no layout is written.
    {PictFormatWebp, "WebP", {"webp"}, false, 0, New<CPxPictCoderWebp>},
    {PictFormatHeif, "HEIF", {"heic", "heif", "hif"}, false, 0, NewHeif<PictFormatHeif>},
    {PictFormatAvif, "AVIF", {"avif"}, false, 0, NewHeif<PictFormatAvif>},
    {PictFormatJxl, "JPEG XL", {"jxl"}, false, 0, New<CPxPictCoderJxl>},
};
}  // namespace

std::span<const PxFormatRow> PxFormatRows() { return kRows; }

const PxFormatRow* PxFormatRowOf(EPictFormat format) {
  for (const PxFormatRow& row : kRows) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

EPictFormat PxFormatOfPath(const CString& path) {
  CString ext = CPxFileNameSplit(path).GetExt();
  ext.MakeLower();
  for (const PxFormatRow& row : kRows) {
    for (const char* candidate : row.extensions) {
      if (candidate && ext == candidate) return row.format;
    }
  }
  return PictFormatUnknown;
}

CPxPictCoder* NewCoderFor(EPictFormat format) {
  const PxFormatRow* row = PxFormatRowOf(format);
  return row ? row->newCoder() : nullptr;
}
