#include "pixora/coders/PxFormatTable.h"

#include <algorithm>
#include <vector>

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderRaw.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "pixora/coders/PxPictCoderWebp.h"
#include "platform/ui/CommonDialogs.h"
#include "utilora/PxFileNameSplit.h"

namespace {
template <class Coder>
CPxPictCoder* New() {
  return new Coder;
}

constexpr unsigned kAll = PictLayoutRgb24 | PictLayoutRgb16 | PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 |
                          PictLayoutMono1;
constexpr unsigned kPalettes = PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 | PictLayoutMono1;

// The four PNM extensions share one coder, which takes the kind to write
// from the extension; a .pnm file of a one-bit or gray picture is a PBM or
// PGM file, so those layouts are counted under the PBM and PGM rows.
// Columns: format, name, extensions, media type, filter entry, headerless,
// browsers show it, carries EXIF or a profile, written layouts, coder.
const PxFormatRow kRows[] = {
    {PictFormatBmp, "BMP", {"bmp", "dib"}, "image/bmp", "BMP (*.bmp,*.dib)", false, true, false, kAll,
     New<CPxPictCoderBmp>},
    {PictFormatPng, "PNG", {"png"}, "image/png", "PNG (*.png)", false, true, true, kAll & ~PictLayoutRgb16,
     New<CPxPictCoderPng>},
    {PictFormatJpeg, "JPEG", {"jpg", "jpeg", "jif"}, "image/jpeg", "JPEG (*.jpg,*.jpeg,*.jif)", false, true, true,
     PictLayoutRgb24 | PictLayoutGray8, New<CPxPictCoderJpeg>},
    {PictFormatGif, "GIF", {"gif"}, "image/gif", "GIF (*.gif)", false, true, false, kPalettes, New<CPxPictCoderGif>},
    {PictFormatPnm, "PNM", {"pnm"}, "image/x-portable-anymap", "PNM (*.pnm)", false, false, false, PictLayoutRgb24,
     New<CPxPictCoderPnm>},
    {PictFormatPbm, "PBM", {"pbm"}, "image/x-portable-bitmap", "PBM (*.pbm)", false, false, false, PictLayoutMono1,
     New<CPxPictCoderPnm>},
    {PictFormatPgm, "PGM", {"pgm"}, "image/x-portable-graymap", "PGM (*.pgm)", false, false, false, PictLayoutGray8,
     New<CPxPictCoderPnm>},
    {PictFormatPpm, "PPM", {"ppm"}, "image/x-portable-pixmap", "PPM (*.ppm)", false, false, false, PictLayoutRgb24,
     New<CPxPictCoderPnm>},
    {PictFormatTiff, "TIFF", {"tif", "tiff"}, "image/tiff", "TIFF (*.tif,*.tiff)", false, false, true,
     kAll & ~PictLayoutRgb16, New<CPxPictCoderTiff>},
    // Pixels only: no media type names them.
    {PictFormatRaw, "RAW", {"raw"}, nullptr, "RAW (*.raw)", true, false, false, PictLayoutRgb24 | PictLayoutGray8,
     New<CPxPictCoderRaw>},
    {PictFormatPcx, "PCX", {"pcx"}, "image/vnd.zbrush.pcx", "PCX (*.pcx)", false, false, false,
     kAll & ~PictLayoutRgb16, New<CPxPictCoderPcx>},
    // Read only: no layout is written.
    {PictFormatWebp, "WebP", {"webp"}, "image/webp", "WebP (*.webp)", false, true, true, 0, New<CPxPictCoderWebp>},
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

CString PxOpenFilterWith(const char* given) {
  std::vector<FileFilter> entries = ParseFileFilter(given);
  if (entries.size() < 2) return CString(given);
  auto named = [&entries](const CString& pattern) {
    return std::any_of(entries.begin(), entries.end(), [&pattern](const FileFilter& entry) {
      return std::find(entry.patterns.begin(), entry.patterns.end(), pattern) != entry.patterns.end();
    });
  };
  std::vector<FileFilter> added;
  std::vector<CString> supported;
  for (const PxFormatRow& row : kRows) {
    FileFilter own{row.filterLabel, {}};
    bool formatNamed = false;
    for (const char* ext : row.extensions) {
      if (!ext) continue;
      const CString pattern = CString("*.") + ext;
      own.patterns.push_back(pattern);
      if (named(pattern)) {
        formatNamed = true;
      } else {
        supported.push_back(pattern);
      }
    }
    if (!formatNamed) added.push_back(own);
  }
  std::vector<CString>& all = entries.front().patterns;
  all.insert(all.end(), supported.begin(), supported.end());
  entries.insert(entries.end() - 1, added.begin(), added.end());
  CString filter;
  for (const FileFilter& entry : entries) {
    filter += entry.description + "|";
    for (size_t i = 0; i < entry.patterns.size(); ++i) filter += (i ? ";" : "") + entry.patterns[i];
    filter += "|";
  }
  return filter + "|";
}
