// The desktop program's main window and its two about boxes, started as
// the program starts them under the Qt host (offscreen) with a few rows of
// real pictures. Screenshots go to tests/screenshots in the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "pixora/image/PxImage.h"
#include "pixora/dialogs/PxAboutPixoraDlg.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/qt/DesktopAppFixture.h"
#include "tests/support/TestSupport.h"

namespace {
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

// A 24-bit picture of a colour gradient, written by the coder of the
// name's extension.
void WriteGradient(const CString& path, int width, int height) {
  auto* pict = new CPxPict;
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = pict->GetLineArray()[y] + 3 * x;
      pixel[0] = static_cast<unsigned char>(255 * x / width);
      pixel[1] = static_cast<unsigned char>(255 * y / height);
      pixel[2] = 128;
    }
  }
  CPxImage image;
  image.SetPict(pict);
  ASSERT_EQ(image.WriteFile(path), 1);
}

class MainWindowShot : public DesktopAppTest {
 protected:
  void SetUp() override {
    DesktopAppTest::SetUp();
    if (HasFatalFailure()) return;
    m_view = dynamic_cast<CGxFileListView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }
  // Runs command id of the main window; a modal box it opens is shot to
  // name (and the text of edit editId read) and closed with OK.
  void ShootModal(UINT id, const char* name, std::string* editText = nullptr, UINT editId = 0) {
    bool shot = false;
    QtProbe::Later([&] {
      WndNode* box = UiCore::ActiveWindow();
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box, m_frame->GetSafeHwnd());
      QtProbe::ProcessEvents();
      shot = QtProbe::SaveScreenshot(box, ShotPath(name));
      for (const std::string& cut : QtProbe::ClippedControls(box)) ADD_FAILURE() << name << ": " << cut;
      if (editText) *editText = QtProbe::Text(box->FindChild(editId));
      QtProbe::Click(box->FindChild(IDOK));
    });
    ASSERT_TRUE(UserInput::Command(m_frame->GetSafeHwnd(), id));
    EXPECT_TRUE(shot) << name;
  }

  ScratchDir m_dir;
  CGxFileListView* m_view = nullptr;
};

// The list's columns fit the window: an empty list needs no horizontal
// scroll bar, and a narrow window keeps the format column in sight.
TEST_F(MainWindowShot, ColumnsFitTheWindow) {
  WndNode* list = m_view->GetSafeHwnd();
  QtProbe::Resize(m_frame->GetSafeHwnd(), 760, 320);
  QtProbe::ProcessEvents();
  EXPECT_FALSE(QtProbe::ShowsHorizontalScrollBar(list));
  for (int i = 0; i < 30; ++i) {
    const CString path = m_dir.File((std::to_string(i) + ".bmp").c_str());
    WriteGradient(path, 4, 4);
    m_view->AddPath(path);
  }
  for (int width : {760, 480}) {
    QtProbe::Resize(m_frame->GetSafeHwnd(), width, 320);
    QtProbe::ProcessEvents();
    EXPECT_FALSE(QtProbe::ShowsHorizontalScrollBar(list)) << width;
  }
  EXPECT_TRUE(QtProbe::SaveScreenshot(m_frame->GetSafeHwnd(), ShotPath("main_window_narrow.png")));
}

TEST_F(MainWindowShot, MainWindowWithRows) {
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {{"猫.png", 64, 48}, {"夕焼け.jpg", 80, 60}, {"scan.tif", 40, 30}, {"Logo.bmp", 32, 32}};
  for (const auto& p : pictures) {
    const CString path = m_dir.File(p.name);
    WriteGradient(path, p.width, p.height);
    m_view->AddPath(path);
  }
  WndNode* list = m_view->GetSafeHwnd();
  QtProbe::ProcessEvents();
  ASSERT_EQ(QtProbe::RowCount(list), 4);
  EXPECT_EQ(QtProbe::Cell(list, 0, 0), U8(u8"猫.png"));
  EXPECT_EQ(QtProbe::Cell(list, 1, 3), "JPEG");
  EXPECT_EQ(QtProbe::Cell(list, 2, 2), "(40,30) 24 ");
  EXPECT_EQ(QtProbe::Heading(list, 1), "File Path");
  EXPECT_EQ(QtProbe::MenuCount(m_frame->GetSafeHwnd()), 5);
  EXPECT_EQ(QtProbe::Text(m_frame->GetSafeHwnd()), "Glimmerdex");

  // A row selected in the widget enables the row commands.
  QtProbe::SelectRow(list, 1);
  QtProbe::ProcessEvents();
  EXPECT_TRUE(m_frame->IsCommandEnabled(GxId::kRemoveSelected));
  EXPECT_TRUE(m_frame->IsCommandEnabled(GxId::kMoveUp));

  QtProbe::Resize(m_frame->GetSafeHwnd(), 760, 320);
  QtProbe::ProcessEvents();
  EXPECT_TRUE(QtProbe::SaveScreenshot(m_frame->GetSafeHwnd(), ShotPath("main_window.png")));

  // Ctrl+Up in the widget moves the selected row.
  QtProbe::Key(list, VK_UP, FCONTROL);
  QtProbe::ProcessEvents();
  EXPECT_EQ(QtProbe::Cell(list, 0, 0), U8(u8"夕焼け.jpg"));
}

// Files and folders dragged from a file manager onto the list join it as
// the add commands add them; the frame itself (toolbar, status bar) takes
// none, so the cursor does not promise a drop that would do nothing.
TEST_F(MainWindowShot, DroppedFilesAndFoldersJoinTheList) {
  std::filesystem::create_directory(m_dir.Path() + "/sub");
  WriteGradient(m_dir.File("a.png"), 8, 8);
  WriteGradient(m_dir.File("sub/b.bmp"), 8, 8);
  WriteGradient(m_dir.File("sub/c.jpg"), 8, 8);
  WndNode* list = m_view->GetSafeHwnd();
  QtProbe::ProcessEvents();
  ASSERT_TRUE(QtProbe::DropFiles(list, {m_dir.Path() + "/a.png", m_dir.Path() + "/sub"}));
  QtProbe::ProcessEvents();
  ASSERT_EQ(QtProbe::RowCount(list), 3);
  EXPECT_EQ(QtProbe::Cell(list, 0, 0), "a.png");
  EXPECT_EQ(QtProbe::Cell(list, 1, 0), "b.bmp");
  EXPECT_EQ(QtProbe::Cell(list, 2, 0), "c.jpg");

  EXPECT_FALSE(QtProbe::DropFiles(m_frame->GetSafeHwnd(), {m_dir.Path() + "/sub/b.bmp"}));
  QtProbe::ProcessEvents();
  EXPECT_EQ(QtProbe::RowCount(list), 3);
  EXPECT_FALSE(QtProbe::DropFiles(list, {}));  // nothing to take
}

TEST_F(MainWindowShot, AboutBoxes) {
  ShootModal(ID_APP_ABOUT, "about_glimmerdex.png");
  std::string libraries;
  ShootModal(GxId::kAboutPixora, "about_pixora.png", &libraries, CPxAboutPixoraDlg::kIdLibraries);
  EXPECT_NE(libraries.find(U8(u8"・JPEGファイルを読み書きするためにJpeg libraryを使用しています。")), std::string::npos);
  // The desktop host names its toolkit and version.
  EXPECT_NE(libraries.find("  Qt 6."), std::string::npos) << libraries;
}
}  // namespace
