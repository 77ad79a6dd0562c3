// The picture file dialog under the Qt host (offscreen): the preview panel
// beside the file list follows a selection in the list. The screenshot
// goes to tests/screenshots in the build tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pixora/image/PxImage.h"
#include "pixora/dialogs/PxFilePictDlg.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "tests/support/TestSupport.h"

namespace {
using Dlg = CPxFilePictDlg;

std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

// A 24-bit picture of a colour gradient with a blue disc in the middle.
void WritePicture(const CString& path, int width, int height) {
  auto* pict = new CPxPict;
  pict->Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = pict->GetLineArray()[y] + 3 * x;
      const int dx = x - width / 2;
      const int dy = y - height / 2;
      const bool disc = dx * dx + dy * dy < height * height / 16;
      pixel[0] = disc ? 255 : 0;
      pixel[1] = disc ? 0 : static_cast<unsigned char>(255 * y / height);
      pixel[2] = disc ? 0 : static_cast<unsigned char>(255 * x / width);
    }
  }
  CPxImage image;
  image.SetPict(pict);
  ASSERT_EQ(image.WriteFile(path), 1);
}

TEST(PictFileDlgShot, PanelPreviewsTheSelectedPicture) {
  QtProbe::EnsureApplication();
  auto host = std::make_unique<CQtHost>();
  ScratchDir dir;
  const CString path = dir.File("gradient.bmp");
  WritePicture(path, 160, 120);
  WriteBytes(dir.Path() + "/notes.txt", {'x'});
  Dlg::m_bShowPreview = 1;

  Dlg dlg(1);
  CString folder(dir.Path().c_str());
  dlg.SetDir(folder);
  bool selected = false;
  bool shot = false;
  std::string width;
  std::string colours;
  std::string offWidth = "unset";
  std::string onWidth;
  CPxImage panelShot;
  CRect frame;
  QtProbe::Later([&] {
    WndNode* panel = dlg.GetSafeHwnd();
    ASSERT_NE(panel, nullptr);
    frame = panel->FindChild(Dlg::kIdPreview)->rect;
    EXPECT_TRUE(QtProbe::IsVisible(panel));
    EXPECT_TRUE(QtProbe::IsChecked(panel->FindChild(Dlg::kIdShowPreview)));
    selected = QtProbe::SelectInFileChooser(dir.Path() + "/gradient.bmp");
    QtProbe::ProcessEvents();
    width = QtProbe::Text(panel->FindChild(Dlg::kIdWidth));
    colours = QtProbe::Text(panel->FindChild(Dlg::kIdColors));
    shot = QtProbe::SaveFileChooserScreenshot(ShotPath("pict_file_dialog.png"));
    // The panel alone, to look at the frame's pixels.
    const std::string panelPath = ShotPath("pict_file_dialog_panel.png");
    if (QtProbe::SaveScreenshot(panel, panelPath)) panelShot.ReadFile(CString(panelPath.c_str()));
    // The check box's clicks reach the dialog: off empties, on reads again.
    WndNode* box = panel->FindChild(Dlg::kIdShowPreview);
    QtProbe::Click(box);
    offWidth = QtProbe::Text(panel->FindChild(Dlg::kIdWidth));
    QtProbe::Click(box);
    onWidth = QtProbe::Text(panel->FindChild(Dlg::kIdWidth));
    QtProbe::AcceptOpenBoxes();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(selected);
  EXPECT_TRUE(shot);
  EXPECT_EQ(dlg.GetPathName(), path);
  EXPECT_EQ(width, "Width: 160 pixels");
  EXPECT_EQ(colours, "Colors: 16 millions");
  EXPECT_EQ(offWidth, "");
  EXPECT_EQ(onWidth, "Width: 160 pixels");
  EXPECT_EQ(Dlg::m_bShowPreview, 1);
  EXPECT_TRUE(Dlg::m_Image.IsEmpty());  // OK let the picture go

  // The picture is drawn in the frame: its blue disc sits in the middle.
  ASSERT_FALSE(panelShot.IsEmpty());
  ASSERT_EQ(dlg.GetSafeHwnd(), nullptr);
  CPxPict* pict = panelShot.GetPict();
  ASSERT_EQ(pict->GetBitCount(), 24);
  const int x = (frame.left + frame.right) / 2;
  const int y = (frame.top + frame.bottom) / 2;
  ASSERT_LT(y, pict->GetSize().cy);
  const unsigned char* centre = pict->GetLineArray()[y] + 3 * x;
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 0);
  host.reset();
}
}  // namespace
