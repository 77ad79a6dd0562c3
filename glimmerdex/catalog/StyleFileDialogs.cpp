/*
 * Asks for a style file name through one shared dialog routine and hands it to the style file
 * object, which does the reading or writing; a cancelled dialog leaves that object untouched.
 */
#include "glimmerdex/catalog/StyleFileDialogs.h"

#include "glimmerdex/catalog/GxStyleFile.h"
#include "platform/ui/CommonDialogs.h"

const char kStyleFileFilter[] = "Glimmerdex Style Files(*.gxs)|*.gxs||";

namespace {
const char kStyleFileExtension[] = "gxs";

bool Choose(BOOL open, DWORD flags, CString& path) {
  CFileDialog dialog(open, kStyleFileExtension, nullptr, flags, kStyleFileFilter);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  // OK with an empty name counts as a cancel, so callers get true only with a usable path.
  return !path.IsEmpty();
}
}  // namespace

bool ChooseStyleFileToSave(CString& path) { return Choose(FALSE, 0, path); }

bool ChooseStyleFileToLoad(CString& path) {
  return Choose(TRUE, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, path);
}

void SaveStyleFile(CGxStyleFile& styleFile) {
  CString path;
  if (ChooseStyleFileToSave(path)) styleFile.SaveTo(path);
}

void LoadStyleFile(CGxStyleFile& styleFile) {
  CString path;
  if (ChooseStyleFileToLoad(path)) styleFile.LoadFrom(path);
}
