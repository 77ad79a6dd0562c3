/*
 * Keeps one constant table with a row per file format and answers questions about formats from it.
 * A path's extension leads to a format, the format to its row, and the row's function pointer to a
 * new coder. Lookups walk the rows from the top and stop at the first match, so a format or
 * extension repeated further down would never be reached. The open dialog's filter is completed
 * from the same rows, so a new row shows up there too.
 */
#include "pixora/coders/PxFormatTable.h"

#include <algorithm>
#include <vector>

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
#include "platform/ui/CommonDialogs.h"
#include "utilora/PxFileNameSplit.h"

namespace {
// Gives each coder class a plain function of one signature, whose address a row can hold; the
// coder is made only when that function is called.
template <class Coder>
CPxPictCoder* New() {
  return new Coder;
}

// HEIF and AVIF share libheif's coder, made for the format it reads.
template <EPictFormat format>
CPxPictCoder* NewHeif() {
  return new CPxPictCoderHeif(format);
}

// The BMP, PNG, TIFF and PCX rows start from this set, the last three masking 16-bit RGB off, so a
// layout added here is at once claimed as written by all four.
constexpr unsigned kAll = PictLayoutRgb24 | PictLayoutRgb16 | PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 |
                          PictLayoutMono1;
constexpr unsigned kPalettes = PictLayoutIndex8 | PictLayoutGray8 | PictLayoutIndex4 | PictLayoutMono1;

// The four PNM extensions share one coder, which takes the kind to write
// from the extension; a .pnm file of a one-bit or gray picture is a PBM or
// PGM file, so those layouts are counted under the PBM and PGM rows. A
// flag a row leaves out is false.
const PxFormatRow kRows[] = {
    {.format = PictFormatBmp, .name = "BMP", .extensions = {"bmp", "dib"},
     .mimeType = "image/bmp", .filterLabel = "BMP (*.bmp,*.dib)",
     .browsersShow = true,
     .writtenLayouts = kAll, .newCoder = New<CPxPictCoderBmp>},
    {.format = PictFormatPng, .name = "PNG", .extensions = {"png"},
     .mimeType = "image/png", .filterLabel = "PNG (*.png)",
     .browsersShow = true, .carriesMetadata = true,
     .writtenLayouts = kAll & ~PictLayoutRgb16, .newCoder = New<CPxPictCoderPng>},
    {.format = PictFormatJpeg, .name = "JPEG", .extensions = {"jpg", "jpeg", "jif"},
     .mimeType = "image/jpeg", .filterLabel = "JPEG (*.jpg,*.jpeg,*.jif)",
     .browsersShow = true, .carriesMetadata = true,
     .writtenLayouts = PictLayoutRgb24 | PictLayoutGray8, .newCoder = New<CPxPictCoderJpeg>},
    {.format = PictFormatGif, .name = "GIF", .extensions = {"gif"},
     .mimeType = "image/gif", .filterLabel = "GIF (*.gif)",
     .browsersShow = true,
     .writtenLayouts = kPalettes, .newCoder = New<CPxPictCoderGif>},
    {.format = PictFormatPnm, .name = "PNM", .extensions = {"pnm"},
     .mimeType = "image/x-portable-anymap", .filterLabel = "PNM (*.pnm)",
     .writtenLayouts = PictLayoutRgb24, .newCoder = New<CPxPictCoderPnm>},
    {.format = PictFormatPbm, .name = "PBM", .extensions = {"pbm"},
     .mimeType = "image/x-portable-bitmap", .filterLabel = "PBM (*.pbm)",
     .writtenLayouts = PictLayoutMono1, .newCoder = New<CPxPictCoderPnm>},
    {.format = PictFormatPgm, .name = "PGM", .extensions = {"pgm"},
     .mimeType = "image/x-portable-graymap", .filterLabel = "PGM (*.pgm)",
     .writtenLayouts = PictLayoutGray8, .newCoder = New<CPxPictCoderPnm>},
    {.format = PictFormatPpm, .name = "PPM", .extensions = {"ppm"},
     .mimeType = "image/x-portable-pixmap", .filterLabel = "PPM (*.ppm)",
     .writtenLayouts = PictLayoutRgb24, .newCoder = New<CPxPictCoderPnm>},
    {.format = PictFormatTiff, .name = "TIFF", .extensions = {"tif", "tiff"},
     .mimeType = "image/tiff", .filterLabel = "TIFF (*.tif,*.tiff)",
     .carriesMetadata = true,
     .writtenLayouts = kAll & ~PictLayoutRgb16, .newCoder = New<CPxPictCoderTiff>},
    // Pixels only: no media type names them.
    {.format = PictFormatRaw, .name = "RAW", .extensions = {"raw"},
     .filterLabel = "RAW (*.raw)",
     .headerless = true,
     .writtenLayouts = PictLayoutRgb24 | PictLayoutGray8, .newCoder = New<CPxPictCoderRaw>},
    {.format = PictFormatPcx, .name = "PCX", .extensions = {"pcx"},
     .mimeType = "image/vnd.zbrush.pcx", .filterLabel = "PCX (*.pcx)",
     .writtenLayouts = kAll & ~PictLayoutRgb16, .newCoder = New<CPxPictCoderPcx>},
    // Read only: no layout is written.
    {.format = PictFormatWebp, .name = "WebP", .extensions = {"webp"},
     .mimeType = "image/webp", .filterLabel = "WebP (*.webp)",
     .browsersShow = true, .carriesMetadata = true,
     .writtenLayouts = 0, .newCoder = New<CPxPictCoderWebp>},
    {.format = PictFormatHeif, .name = "HEIF", .extensions = {"heic", "heif", "hif"},
     .mimeType = "image/heif", .filterLabel = "HEIF (*.heic,*.heif,*.hif)",
     .carriesMetadata = true,
     .writtenLayouts = 0, .newCoder = NewHeif<PictFormatHeif>},
    {.format = PictFormatAvif, .name = "AVIF", .extensions = {"avif"},
     .mimeType = "image/avif", .filterLabel = "AVIF (*.avif)",
     .browsersShow = true, .carriesMetadata = true,
     .writtenLayouts = 0, .newCoder = NewHeif<PictFormatAvif>},
    {.format = PictFormatJxl, .name = "JPEG XL", .extensions = {"jxl"},
     .mimeType = "image/jxl", .filterLabel = "JPEG XL (*.jxl)",
     .carriesMetadata = true,
     .writtenLayouts = 0, .newCoder = New<CPxPictCoderJxl>},
};
}  // namespace

// The span views the table itself, without a copy, so it stays valid as long as the program runs.
std::span<const PxFormatRow> PxFormatRows() { return kRows; }

// The pointer leads into the static table and must not be deleted; a format without a row, such as
// PictFormatUnknown, gives null, which callers have to check.
const PxFormatRow* PxFormatRowOf(EPictFormat format) {
  for (const PxFormatRow& row : kRows) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

EPictFormat PxFormatOfPath(const CString& path) {
  CString ext = CPxFileNameSplit(path).GetExt();
  // The table's extensions are in lower case and the comparison is exact, so "JPG" has to become
  // "jpg" to find the JPEG row.
  ext.MakeLower();
  for (const PxFormatRow& row : kRows) {
    for (const char* candidate : row.extensions) {
      // An extension slot may be null, so it is tested before the comparison.
      if (candidate && ext == candidate) return row.format;
    }
  }
  return PictFormatUnknown;
}

bool PxBrowsersShow(EPictFormat format) {
  const PxFormatRow* row = PxFormatRowOf(format);
  return row && row->browsersShow;
}

// Each call makes a new coder through the row's function.
CPxPictCoder* NewCoderFor(EPictFormat format) {
  const PxFormatRow* row = PxFormatRowOf(format);
  return row ? row->newCoder() : nullptr;
}

// Completes a dialog filter with the formats it lacks. The first entry is taken as the one for all
// pictures and the last as the one that must stay last. Given "Pictures|*.bmp|All|*.*||", the BMP
// row adds only "*.dib" to the first entry, while PNG adds "*.png" there and gets an entry of its
// own before "All".
CString PxOpenFilterWith(const char* given) {
  std::vector<FileFilter> entries = ParseFileFilter(given);
  // With fewer than two entries there is no separate first and last to work between, so the text
  // goes back unchanged.
  if (entries.size() < 2) return CString(given);
  // Looks for the exact pattern in every given entry; "*.*" does not count as naming "*.png". The
  // entries are not changed until the loop over the rows is done, so the answers depend on the
  // given filter alone.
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
        // One known extension is enough to keep the format from getting a second entry; its other
        // extensions still go to the first entry.
        formatNamed = true;
      } else {
        supported.push_back(pattern);
      }
    }
    if (!formatNamed) added.push_back(own);
  }
  std::vector<CString>& all = entries.front().patterns;
  // This must come before the insertion into entries below, which may move the entries and leave
  // the reference all dangling.
  all.insert(all.end(), supported.begin(), supported.end());
  // Inserting before the last entry keeps that one at the end, with the new ones in table order.
  entries.insert(entries.end() - 1, added.begin(), added.end());
  CString filter;
  for (const FileFilter& entry : entries) {
    filter += entry.description + "|";
    for (size_t i = 0; i < entry.patterns.size(); ++i) filter += (i ? ";" : "") + entry.patterns[i];
    filter += "|";
  }
  // Every entry already ends in "|", so one more gives the closing "||".
  return filter + "|";
}
