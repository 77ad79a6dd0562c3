// The two batch dialogs under the Qt host (offscreen): both tabs of each,
// saved as screenshots in tests/screenshots of the build tree, with the
// narrowed sheet and both its pages inside the frame that marks its area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiCore.h"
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

// The controls Tab should reach in window, in the layer's order: the usable
// ones that take the focus, a group of radio buttons once (its checked one).
std::vector<WndNode*> ExpectedTabStops(WndNode* window) {
  std::vector<WndNode*> stops;
  std::function<void(WndNode*)> walk = [&](WndNode* node) {
    for (auto& child : node->children) {
      WndNode* n = child.get();
      if (!UiCore::IsUsable(n)) continue;
      switch (n->kind) {
        case WndKind::RadioButton:
          if (n->check == BST_CHECKED) stops.push_back(n);
          break;
        case WndKind::Edit:
        case WndKind::PushButton:
        case WndKind::CheckBox:
        case WndKind::ComboBox:
        case WndKind::TabCtrl:
          stops.push_back(n);
          break;
        default:
          break;
      }
      walk(n);
    }
  };
  walk(window);
  return stops;
}

// Tab goes once round every control, the sheet's where its frame stands
// (before the folder), whatever order the windows were made in.
TEST_F(BatchDialogShot, TabReachesEveryControlOfTheReductionDialogInItsPlace) {
  ReduceSettings settings;
  CMagnifyDlg dialog(nullptr, settings);
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    EXPECT_TRUE(QtProbe::Activate(dialog.GetSafeHwnd()));
    const std::vector<WndNode*> expected = ExpectedTabStops(dialog.GetSafeHwnd());
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(expected.front(), dialog.Sheet().GetTabControl()->GetSafeHwnd());
    dialog.Sheet().GetTabControl()->SetFocus();
    QtProbe::ProcessEvents();
    std::vector<WndNode*> reached;
    for (size_t press = 0; press < expected.size(); ++press) {
      for (WndNode* n : expected) {
        if (QtProbe::HasFocus(n)) reached.push_back(n);
      }
      QtProbe::Key(reached.empty() ? expected.front() : reached.back(), VK_TAB);
      QtProbe::ProcessEvents();
    }
    auto ids = [](const std::vector<WndNode*>& nodes) {
      std::vector<UINT> out;
      for (WndNode* n : nodes) out.push_back(n->id);
      return out;
    };
    EXPECT_EQ(ids(reached), ids(expected));
    EXPECT_TRUE(QtProbe::HasFocus(expected.front())) << "round to the first";
    QtProbe::Click(dialog.GetDlgItem(IDCANCEL)->GetSafeHwnd());
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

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
