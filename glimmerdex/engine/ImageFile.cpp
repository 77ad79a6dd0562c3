#include "glimmerdex/engine/ImageFile.h"

#include "pixora/image/PxImage.h"
#include "utilora/PxFileNameSplit.h"

namespace {
// The extensions the list accepts. The library reads a few more (gif, pnm,
// raw, jif, dib); the list leaves those out.
const char* const kAcceptedExtensions[] = {"bmp", "png", "jpg", "jpeg", "pbm", "pgm", "ppm", "tif", "pcx"};

bool IsAcceptedExtension(const CString& extension) {
  CString lower = extension;
  lower.MakeLower();
  for (const char* accepted : kAcceptedExtensions) {
    if (lower == accepted) return true;
  }
  return false;
}

const char* FormatNameOf(int format) {
  switch (format) {
    case PictFormatBmp:
      return "BMP";
    case PictFormatPng:
      return "PNG";
    case PictFormatJpeg:
      return "JPEG";
    case PictFormatPbm:
      return "PBM";
    case PictFormatPgm:
      return "PGM";
    case PictFormatPpm:
      return "PPM";
    case PictFormatTiff:
      return "TIFF";
    case PictFormatPcx:
      return "PCX";
    default:
      return "?";
  }
}
}  // namespace

CImageFile::CImageFile(CString givenPath) : path(std::move(givenPath)), propertiesText("?"), formatName("?") {
  const CPxFileNameSplit split(path);
  fileName = split.GetFileName();
  directory = split.GetDir();
  extension = split.GetExt();
  fileTitle = split.GetTitle();

  // Files of other types are never opened.
  if (extension.IsEmpty() || !IsAcceptedExtension(extension)) return;

  int bits = 0;
  CSize pixels;
  CPxImage image;
  // ReadFileInfo shows its own message when the file cannot be read.
  if (!image.ReadFileInfo(path, &bits, &pixels)) return;

  bitCount = bits;
  size = pixels;
  format = CPxImage::FindFormat(path);
  propertiesText.Format("(%d,%d) %d ", size.cx, size.cy, bitCount);
  formatName = FormatNameOf(format);
}

CImageFile::~CImageFile() { delete thumbnail; }

void CImageFile::SetThumbnail(CImageFile* entry) {
  if (entry == thumbnail) return;
  delete thumbnail;
  thumbnail = entry;
}
