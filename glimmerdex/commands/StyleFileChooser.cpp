/*
 * Lets the user pick a .gxs file and passes its path to the style file object, which does the
 * reading or writing. Neither function catches anything, so a message thrown there goes on to the
 * caller.
 */
#include "glimmerdex/commands/StyleFileChooser.h"

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "platform/ui/MessageBox.h"
#include "utilora/PxFileDlg.h"

namespace {
const char kDefaultExtension[] = "gxs";
const char kFilter[] = "Glimmerdex Style Files(*.gxs)|*.gxs||";
}  // namespace

void SaveChosenStyleFile(CGxStyleFile& styleFile) {
  CPxFileDlg dialog(FALSE, kDefaultExtension, nullptr, 0, kFilter);
  if (dialog.DoModal() != IDOK) return;
  styleFile.SaveTo(dialog.GetPathName());
}

void LoadChosenStyleFile(CGxStyleFile& styleFile) {
  CPxFileDlg dialog(TRUE, kDefaultExtension, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    kFilter);
  if (dialog.DoModal() != IDOK) return;
  styleFile.LoadFrom(dialog.GetPathName(), BoxMessages());
}
