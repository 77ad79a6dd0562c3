// The status-bar progress bar in the desktop program's main window under
// the Qt host (offscreen): the bar where the layer placed it, right of the
// text in the first pane, following the window's width and its colours.
// Screenshots go to tests/screenshots in the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "tests/glimmerdex/qt/DesktopAppFixture.h"
#include "tests/support/TestSupport.h"
#include "utilora/PxProgressBar.h"

namespace {
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

class ProgressBarShot : public DesktopAppTest {
 protected:
  // The host answers a repaint of the status bar once its current work is done.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QtProbe::ProcessEvents();
  }
  WndNode* Status() { return m_frame->StatusBar().GetSafeHwnd(); }
  CRect LayerPane() {
    CRect pane;
    EXPECT_TRUE(m_frame->StatusBar().GetItemRect(0, &pane));
    return pane;
  }
  // The bar is shown where the layer keeps it, inside the first pane right
  // of its text, size percent of the room there.
  void ExpectPlaced(const CPxProgressBar& bar, int size) {
    const CRect place = bar.GetSafeHwnd()->rect;
    const CRect pane = LayerPane();
    EXPECT_EQ(QtProbe::Geometry(bar.GetSafeHwnd()), place);
    EXPECT_EQ(QtProbe::PaneGeometry(Status(), 0), pane);
    EXPECT_GT(place.left, pane.left);
    EXPECT_EQ(place.right, place.left + (pane.right - place.left) * size / 100);
    EXPECT_GT(place.top, pane.top);
    EXPECT_LT(place.bottom, pane.bottom);
  }
};

TEST_F(ProgressBarShot, BarAtFortyPercentInTheMainWindowsStatusBar) {
  QtProbe::Resize(m_frame->GetSafeHwnd(), 760, 320);
  Settle();
  EXPECT_EQ(QtProbe::PaneText(Status(), 0), U8(u8"ﾚﾃﾞｨ"));
  EXPECT_EQ(QtProbe::PaneText(Status(), 2), "CAP");

  CPxProgressBar bar("変換中 4/10", 50, 100, 1);
  ASSERT_TRUE(bar.GetSafeHwnd());
  bar.SetPos(40);
  Settle();
  EXPECT_TRUE(QtProbe::IsVisible(bar.GetSafeHwnd()));
  EXPECT_EQ(QtProbe::Value(bar.GetSafeHwnd()), 40);
  EXPECT_EQ(QtProbe::PaneText(Status(), 0), U8(u8"変換中 4/10"));
  ExpectPlaced(bar, 50);
  EXPECT_TRUE(QtProbe::SaveScreenshot(m_frame->GetSafeHwnd(), ShotPath("progress_bar.png")));

  // A wider window: the status bar's repaint lays the bar out again.
  QtProbe::Resize(m_frame->GetSafeHwnd(), 900, 320);
  Settle();
  EXPECT_EQ(LayerPane().Width(), QtProbe::PaneGeometry(Status(), 0).Width());
  ExpectPlaced(bar, 50);

  // A green bar on white is drawn so.
  bar.SetBarColour(RGB(0, 160, 0));
  bar.SetBkColour(RGB(255, 255, 255));
  Settle();
  const CRect place = bar.GetSafeHwnd()->rect;
  const DWORD filled = QtProbe::PixelAt(bar.GetSafeHwnd(), place.Width() / 5, place.Height() / 2);
  const DWORD empty = QtProbe::PixelAt(bar.GetSafeHwnd(), place.Width() * 4 / 5, place.Height() / 2);
  EXPECT_GT(GetGValue(filled), GetRValue(filled) + 60) << std::hex << filled;
  EXPECT_GT(GetGValue(filled), GetBValue(filled) + 60) << std::hex << filled;
  EXPECT_GT(GetRValue(empty), 200) << std::hex << empty;
  EXPECT_GT(GetBValue(empty), 200) << std::hex << empty;
  EXPECT_TRUE(QtProbe::SaveScreenshot(m_frame->GetSafeHwnd(), ShotPath("progress_bar_colours.png")));

  // A prompt shown meanwhile stays: only a resize lays the bar out again.
  m_frame->SetMessageText("prompt");
  Settle();
  EXPECT_EQ(QtProbe::PaneText(Status(), 0), "prompt");

  bar.UnVisible();
  Settle();
  EXPECT_FALSE(QtProbe::IsVisible(bar.GetSafeHwnd()));
  EXPECT_EQ(QtProbe::PaneText(Status(), 0), U8(u8"ﾚﾃﾞｨ"));
}
}  // namespace
