#include "glimmerdex/engine/ImageFile.h"

#include <memory>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/image/PxImage.h"
#include "platform/ui/MessageBox.h"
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

void CImageFile::SetHeader(int bits, CSize pixels) {
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  bitCount = bits;
  size = pixels;
  format = row->format;
  propertiesText.Format("(%d,%d) %d ", size.cx, size.cy, bitCount);
  formatName = row->name;
}

bool CImageFile::ReadHeaderQuietly(const CString& path, int& bits, CSize& pixels) {
  if (!IsListedType(path)) return false;
  // A library's warning is a box too: a header that raises one is read
  // again where it is shown.
  const CUnshownBoxScope unshown;
  try {
    const std::unique_ptr<CPxPictCoder> coder(NewCoderFor(PxFormatOfPath(path)));
    if (!coder) return false;
    coder->ReadInfo(path, &bits, &pixels);
  } catch (...) {
    return false;
  }
  return unshown.Unshown() == 0 && pixels.cx > 0 && pixels.cy > 0;
}

// Files of other types are never opened, nor files that hold no header:
// their reader would ask for their layout.
bool CImageFile::IsListedType(const CString& path) {
  const PxFormatRow* row = PxFormatRowOf(PxFormatOfPath(path));
  return row && !row->headerless;
}

CImageFile::~CImageFile() { delete thumbnail; }

void CImageFile::SetThumbnail(CImageFile* entry) {
  if (entry == thumbnail) return;
  delete thumbnail;
  thumbnail = entry;
}
