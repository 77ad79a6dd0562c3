// The file list's thumbnail view under the Qt host (offscreen): the
// pictures arrive while the event loop runs, the grid shows them, and the
// report comes back with its rows as they were. The screenshot goes to
// tests/screenshots in the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/desktop/GxFileListView.h"
#include "pixora/image/PxImage.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/qt/DesktopAppFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {
std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

void WriteSolid(const CString& path, int width, int height, DWORD rgb) {
  CPxImage image;
  image.SetPict(MakePict(width, height, 24, PictTypeRgb, [rgb](int, int) { return rgb; }).release());
  ASSERT_EQ(image.WriteFile(path), 1);
}

bool IsNear(DWORD pixel, DWORD rgb) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > 24) return false;
  }
  return true;
}

class ThumbnailViewShot : public DesktopAppTest {
 protected:
  void SetUp() override {
    setenv("XDG_CACHE_HOME", (m_dir.Path() + "/cache").c_str(), 1);
    DesktopAppTest::SetUp();
    if (HasFatalFailure()) return;
    m_view = dynamic_cast<CGxFileListView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }
  void TearDown() override {
    DesktopAppTest::TearDown();
    unsetenv("XDG_CACHE_HOME");
  }

  ScratchDir m_dir;
  CGxFileListView* m_view = nullptr;
};

TEST_F(ThumbnailViewShot, PicturesArriveInTheGrid) {
  // Pixels are 0x00RRGGBB.
  const struct {
    const char* name;
    int width, height;
    DWORD rgb;
  } pictures[] = {{"赤い夕焼け.png", 300, 150, 0xD02010}, {"sky.jpg", 120, 160, 0x2040E0},
                  {"leaf.bmp", 64, 64, 0x20B040},        {"long name of a picture.tif", 200, 200, 0xE0C020}};
  for (const auto& p : pictures) {
    const CString path = m_dir.File(p.name);
    WriteSolid(path, p.width, p.height, p.rgb);
    m_view->AddPath(path);
  }
  WndNode* list = m_view->GetSafeHwnd();
  QtProbe::Resize(m_frame->GetSafeHwnd(), 760, 420);
  QtProbe::Later([] {});
  QtProbe::ProcessEvents();
  ASSERT_TRUE(UserInput::ListSetSelection(list, {1}, 1));
  ASSERT_TRUE(UserInput::Command(m_frame->GetSafeHwnd(), GxId::kThumbnailView));
  EXPECT_TRUE(m_frame->IsCommandChecked(GxId::kThumbnailView));
  // The window goes on running while the pictures are made; the host's
  // idle timer hands them over (bounded at about a minute).
  for (int spins = 0; spins < 6000 && m_view->HasPendingIcons(); ++spins) {
    QtProbe::ProcessEvents();
    usleep(10000);
  }
  ASSERT_FALSE(m_view->HasPendingIcons());
  QtProbe::ProcessEvents();
  EXPECT_TRUE(QtProbe::SaveScreenshot(m_frame->GetSafeHwnd(), ShotPath("main_window_thumbnails.png")));

  // Each cell shows its picture in the middle of its icon's square (the
  // selected one tinted by the selection).
  const CSize cell = m_view->GetListCtrl().Data().iconCell;
  const int perLine = m_view->GetListCtrl().GetIconsPerLine();
  ASSERT_GE(perLine, 4);
  for (int row : {0, 2, 3}) {
    const DWORD expected = pictures[row].rgb;
    const DWORD shown = QtProbe::PixelAt(list, row * cell.cx + cell.cx / 2, 2 + 64);
    const DWORD rgb = ((shown & 0xFF) << 16) | (shown & 0xFF00) | ((shown >> 16) & 0xFF);
    EXPECT_TRUE(IsNear(rgb, expected)) << row << ": " << std::hex << rgb;
  }

  // The user selects in the grid, and a key moves the selected picture.
  ASSERT_EQ(QtProbe::IconTexts(list).size(), 4u);
  EXPECT_EQ(QtProbe::SelectedIcons(list), std::vector<int>{1});
  QtProbe::ClickIcon(list, 2);
  QtProbe::ProcessEvents();
  EXPECT_EQ(m_view->GetListCtrl().GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(m_view->GetListCtrl().GetSelectedCount(), 1u);
  QtProbe::Key(list, VK_UP, FCONTROL);
  QtProbe::ProcessEvents();
  EXPECT_EQ(QtProbe::IconTexts(list)[1], "leaf.bmp");
  EXPECT_EQ(QtProbe::SelectedIcons(list), std::vector<int>{1});
  ASSERT_TRUE(UserInput::Command(m_frame->GetSafeHwnd(), GxId::kMoveDown));
  QtProbe::ProcessEvents();

  // Back in the report, rows and selection are as they were.
  ASSERT_TRUE(UserInput::Command(m_frame->GetSafeHwnd(), GxId::kReportView));
  QtProbe::ProcessEvents();
  ASSERT_EQ(QtProbe::RowCount(list), 4);
  EXPECT_EQ(QtProbe::Cell(list, 1, 0), "sky.jpg");
  EXPECT_EQ(m_view->GetListCtrl().GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(QtProbe::Cell(list, 2, 0), "leaf.bmp");
}
}  // namespace
