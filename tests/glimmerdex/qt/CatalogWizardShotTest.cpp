// The catalog wizard's thumbnail page under the Qt host (offscreen), saved
// as a screenshot in tests/screenshots of the build tree: every control of
// the page inside the page, the orientation box among them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtProbe.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {
std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

TEST(CatalogWizardShot, ThumbnailPageWithTheOrientationBox) {
  QtProbe::EnsureApplication();
  ScratchDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  auto host = std::make_unique<CQtHost>();
  AfxSetAppTitle("Glimmerdex");
  CatalogSettings settings;
  settings.autoOrient = 1;
  CMakeCatalogSheet sheet("カタログの作成", nullptr, 0);
  sheet.SetSettings(&settings);
  bool shot = false;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    CPropertyPage* page = sheet.GetActivePage();
    ASSERT_NE(page, nullptr);
    CRect pageRect;
    page->GetWindowRect(&pageRect);
    CRect box;
    page->GetDlgItem(CMakeCatalogPageMagnify::kIdAutoOrient)->GetWindowRect(&box);
    EXPECT_TRUE(pageRect.PtInRect(box.TopLeft()));
    EXPECT_LE(box.right, pageRect.right);
    EXPECT_LE(box.bottom, pageRect.bottom);
    shot = QtProbe::SaveScreenshot(sheet.GetSafeHwnd(), ShotPath("catalog_wizard_thumbnails.png"));
    QtProbe::Click(sheet.GetDlgItem(IDCANCEL)->GetSafeHwnd());
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(shot);
  QtProbe::ProcessEvents();
  host.reset();
  unsetenv("XDG_CONFIG_HOME");
}
}  // namespace
