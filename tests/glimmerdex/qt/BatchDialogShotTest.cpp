// The two batch dialogs under the Qt host (offscreen): both tabs of each,
// saved as screenshots in tests/screenshots of the build tree, with the
// narrowed sheet and both its pages inside the frame that marks its area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtProbe.h"
#include "platform/ui/MessageBox.h"
#include "tests/glimmerdex/qt/DialogShotFixture.h"
#include "tests/support/TestSupport.h"

namespace {
std::string ShotPath(const char* name) { return DialogShotPath(name); }

class BatchDialogShot : public DialogShotTest {
 protected:
  // Shoots each tab of the dialog's sheet as name_<tab>.png, then cancels.
  void ShootTabs(CBatchDlg& dialog, const char* name) {
    int shots = 0;
    QtProbe::Later([&] {
      QtProbe::ProcessEvents();
      CPropertySheet& sheet = dialog.Sheet();
      WndNode* tabs = sheet.GetTabControl()->GetSafeHwnd();
      ASSERT_EQ(QtProbe::TabCount(tabs), 2);
      // The sheet sits in its frame, no wider than the dialog.
      CRect frame, sheetRect, client;
      dialog.GetDlgItem(SheetFrameId(dialog))->GetWindowRect(&frame);
      sheet.GetWindowRect(&sheetRect);
      dialog.GetWindowRect(&client);
      EXPECT_EQ(sheetRect.TopLeft(), frame.TopLeft());
      EXPECT_LE(sheetRect.right, frame.right);
      EXPECT_LE(sheetRect.right, client.right);
      for (int tab = 0; tab < 2; ++tab) {
        QtProbe::SelectTab(tabs, tab);
        QtProbe::ProcessEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), tab);
        // Each page, the second made only now, lies inside the frame.
        CRect pageRect;
        sheet.GetActivePage()->GetWindowRect(&pageRect);
        EXPECT_LE(pageRect.right, frame.right) << tab;
        for (const std::string& cut : QtProbe::ClippedControls(dialog.GetSafeHwnd())) ADD_FAILURE() << cut;
        const std::string file = std::string(name) + "_" + std::to_string(tab) + ".png";
        shots += QtProbe::SaveScreenshot(dialog.GetSafeHwnd(), ShotPath(file.c_str())) ? 1 : 0;
      }
      QtProbe::Click(dialog.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shots, 2);
  }
  static UINT SheetFrameId(const CBatchDlg& dialog) {
    return dialog.GetTemplateId() == CMagnifyDlg::IDD ? CMagnifyDlg::kIdFrame : CConvertDlg::kIdFrame;
  }
};

TEST_F(BatchDialogShot, ReductionDialog) {
  ReduceSettings settings;
  settings.folder = "/home/user/Pictures/small";
  settings.affix = "_m";
  CMagnifyDlg dialog(nullptr, settings);
  ShootTabs(dialog, "batch_reduce");
}

TEST_F(BatchDialogShot, ConversionDialog) {
  ConvertSettings settings;
  settings.format = 1;
  settings.tryIndex8 = 1;
  settings.crop = 1;
  settings.cropRight = 640;
  settings.cropBottom = 480;
  settings.sameFolder = 1;
  CConvertDlg dialog(nullptr, settings);
  ShootTabs(dialog, "batch_convert");
}
}  // namespace
