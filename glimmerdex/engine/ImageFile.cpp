/*
 * Both constructors split the path first and reach SetHeader only for a listed type whose bit
 * count and size are known, read from the file or given by the caller. An entry that stops earlier
 * keeps format 0 and its "?" texts. The quiet reads make no entry; they hand back the values that
 * the second constructor takes.
 */
#include "glimmerdex/engine/ImageFile.h"

#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"
#include "utilora/PxFileNameSplit.h"

CImageFile::CImageFile(CString givenPath) : path(std::move(givenPath)), propertiesText("?"), formatName("?") {
  SplitPath();
  if (!IsListedType(path)) return;
  int bits = 0;
  CSize pixels;
  CPxImage image;
  // ReadFileInfo shows its own message when the file cannot be read.
  if (!image.ReadFileInfo(path, &bits, &pixels)) return;
  SetHeader(bits, pixels);
}

CImageFile::CImageFile(CString givenPath, int bits, CSize pixels)
    : path(std::move(givenPath)), propertiesText("?"), formatName("?") {
  SplitPath();
  if (IsListedType(path)) SetHeader(bits, pixels);
}

void CImageFile::SplitPath() {
  const CPxFileNameSplit split(path);
  fileName = split.GetFileName();
  directory = split.GetDir();
  extension = split.GetExt();
  fileTitle = split.GetTitle();
}

// Needs a path for which IsListedType holds, since row is used unchecked. A 640 by 480 picture of
// 24 bits gives "(640,480) 24 ".
void CImageFile::SetHeader(int bits, CSize pixels) {
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  bitCount = bits;
  size = pixels;
  format = row->format;
  propertiesText.Format("(%d,%d) %d ", size.cx, size.cy, bitCount);
  formatName = row->name;
}

bool CImageFile::ReadHeaderQuietly(const CString& path, int& bits, CSize& pixels) {
  return IsListedType(path) && CPxImage::ReadFileInfoQuietly(path, &bits, &pixels);
}

bool CImageFile::ReadHeaderQuietly(const CString& path, int& bits, CSize& pixels, ReadMemory& memory) {
  // Cleared first, so that a failed read leaves known false even in a reused record.
  memory = ReadMemory{};
  if (!IsListedType(path) ||
      !CPxImage::ReadFileInfoQuietly(path, &bits, &pixels, &memory.workingBytes, &memory.rowsInOrder)) {
    return false;
  }
  memory.known = true;
  return true;
}

// Files of other types are never opened, nor files that hold no header:
// their reader would ask for their layout.
bool CImageFile::IsListedType(const CString& path) {
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  return row && !row->headerless;
}

CImageFile::~CImageFile() { delete thumbnail; }

void CImageFile::SetThumbnail(CImageFile* entry) {
  // Setting the same entry again must not delete it, or thumbnail would point to freed memory.
  if (entry == thumbnail) return;
  delete thumbnail;
  thumbnail = entry;
}
