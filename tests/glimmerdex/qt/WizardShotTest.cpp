// The catalog wizard under the Qt host: each of its five pages saved as a
// screenshot in tests/screenshots of the build tree, with no control cut
// off; and the question after a catalog run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "tests/glimmerdex/qt/DialogShotFixture.h"

namespace {
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

using WizardShot = DialogShotTest;

TEST_F(WizardShot, EveryPageShowsWholeControls) {
  CatalogSettings settings;
  settings.pagerKind = 1;  // the pager's fields enabled
  CMakeCatalogSheet sheet("カタログの作成", nullptr, 0);
  sheet.SetSettings(&settings);
  int shots = 0;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    WndNode* tabs = sheet.GetTabControl()->GetSafeHwnd();
    ASSERT_EQ(QtProbe::TabCount(tabs), 5);
    for (int tab = 0; tab < 5; ++tab) {
      QtProbe::SelectTab(tabs, tab);
      QtProbe::ProcessEvents();
      EXPECT_EQ(sheet.GetActiveIndex(), tab);
      EXPECT_EQ(Joined(QtProbe::ClippedControls(sheet.GetSafeHwnd())), "") << tab;
      shots += QtProbe::SaveScreenshot(sheet.GetSafeHwnd(), DialogShotPath("wizard_" + std::to_string(tab) + ".png")) ? 1 : 0;
    }
    QtProbe::Click(sheet.GetDlgItem(IDCANCEL)->GetSafeHwnd());
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(shots, 5);
}

TEST_F(WizardShot, TheQuestionAfterARun) {
  bool shot = false;
  QtProbe::Later([&] {
    shot = QtProbe::SaveOpenBoxScreenshot(DialogShotPath("open_catalog_question.png"));
    QtProbe::AcceptOpenBoxes();
  });
  AfxMessageBox("カタログをブラウザで開きますか？", MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(shot);
}
}  // namespace
