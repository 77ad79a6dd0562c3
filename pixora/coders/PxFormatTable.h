// The one table of the file formats: for each, its name, the extensions
// that select it, its media type and filter entry, whether its files
// describe themselves, whether browsers show them and whether they carry
// metadata, the pixel layouts its writer stores as they are, and the coder
// that reads and writes it. The image facade, the coders, the programs
// built on the library and the installed files that list formats (the
// desktop entry, the AppStream data, the manual's table) all take their
// formats from here.
#pragma once

#include <span>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictFormat.h"
#include "platform/base/CString.h"

class CPxPictCoder;

// Pixel layouts, as bits of a set.
enum EPictLayout : unsigned {
  PictLayoutRgb24 = 1u << 0,
  PictLayoutRgb16 = 1u << 1,
  PictLayoutIndex8 = 1u << 2,
  PictLayoutGray8 = 1u << 3,
  PictLayoutIndex4 = 1u << 4,
  PictLayoutMono1 = 1u << 5,
};

struct PxFormatRow {
  EPictFormat format;
  const char* name;  // "BMP", "PNG", ...
  // Lower case, without the dot; the first is the one the format's files
  // are usually written under. Unused places are null.
  const char* extensions[3];
  // The registered media type ("image/png"), under which the desktop and
  // the metadata of the installed program name the files it opens; null
  // for a format that has none.
  const char* mimeType = nullptr;
  // The format's entry in an open dialog's filter, "JPEG (*.jpg,*.jpeg,*.jif)".
  const char* filterLabel;
  // The file holds pixels only: its reader asks the user for the size and
  // layout, so a file of the format cannot be read or inspected unattended.
  bool headerless = false;
  // Web browsers show its files in a page.
  bool browsersShow = false;
  // Its files may carry an EXIF block or an embedded colour profile; no
  // reader looks for either in the files of the other formats.
  bool carriesMetadata = false;
  // The layouts (EPictLayout bits) the writer stores without converting.
  unsigned writtenLayouts = 0;
  CPxPictCoder* (*newCoder)();  // a new coder, owned by the caller
};

// Every format, in the order of EPictFormat; PictFormatUnknown has no row.
PIXORA_API std::span<const PxFormatRow> PxFormatRows();

// The row of format; null for PictFormatUnknown and any value without one.
PIXORA_API const PxFormatRow* PxFormatRowOf(EPictFormat format);
// True when web browsers show files of format (its row says so).
PIXORA_API bool PxBrowsersShow(EPictFormat format);

// The format the extension of path selects, compared in lower case
// (the part after the last dot, as CPxFileNameSplit gives it);
// PictFormatUnknown for any other extension and for none.
PIXORA_API EPictFormat PxFormatOfPath(const CString& path);

// A new coder for format (owned by the caller), or null when the format has
// no row.
PIXORA_API CPxPictCoder* NewCoderFor(EPictFormat format);

// An open dialog's filter in the bar-separated form CPxFileDlg takes, made
// of given (the same form) and the table: given's entries come first and
// as they are; every extension of the table that given's entries leave out
// joins its first entry (the one of all supported files), and each format
// none of given's entries names gets an entry of its own, in table order,
// before given's last (the one of all files).
PIXORA_API CString PxOpenFilterWith(const char* given);
