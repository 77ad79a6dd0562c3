// The four parameter input dialogs of the drawing effects under the Qt
// host (offscreen): each is opened with values preset, checked in its
// widgets, shot, and closed. Screenshots go to tests/screenshots in the
// build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "pixora/effects/PxInputDlg.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "tests/support/TestSupport.h"

namespace {
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

class InputDialogShot : public ::testing::Test {
 protected:
  void SetUp() override {
    QtProbe::EnsureApplication();
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    m_host = std::make_unique<CQtHost>();
  }
  void TearDown() override {
    m_host.reset();
    unsetenv("XDG_CONFIG_HOME");
  }
  static WndNode* Node(CWnd& parent, UINT id) { return parent.GetDlgItem(id)->GetSafeHwnd(); }

  // Opens dlg, runs check on its widgets, shoots it to name and cancels.
  void Shoot(CDialog& dlg, const char* name, const std::function<void()>& check) {
    bool shot = false;
    QtProbe::Later([&] {
      QtProbe::ProcessEvents();
      check();
      shot = QtProbe::SaveScreenshot(dlg.GetSafeHwnd(), ShotPath(name));
      QtProbe::Click(Node(dlg, IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(shot) << name;
  }

  ScratchDir m_config;
  std::unique_ptr<CQtHost> m_host;
};

TEST_F(InputDialogShot, ADialog) {
  CPxInputADlg dlg;
  dlg.m_a = 200;
  Shoot(dlg, "input_a.png", [&] {
    EXPECT_EQ(QtProbe::Text(dlg.GetSafeHwnd()), U8(u8"Aを指定してください"));
    EXPECT_EQ(QtProbe::Text(Node(dlg, CPxInputADlg::kIdEditA)), "200");
    EXPECT_EQ(QtProbe::Value(Node(dlg, CPxInputADlg::kIdSliderA)), 200);
    // Typing in the widget moves the slider widget.
    QtProbe::Type(Node(dlg, CPxInputADlg::kIdEditA), "64");
    EXPECT_EQ(QtProbe::Value(Node(dlg, CPxInputADlg::kIdSliderA)), 64);
  });
}

TEST_F(InputDialogShot, PointDialogWithAPrompt) {
  CPxInputPointDlg dlg;
  dlg.m_prompt = "Lineを開始するＸ、Ｙ座標を入力してください。";
  dlg.m_x = -5;
  dlg.m_y = 120;
  Shoot(dlg, "input_point.png", [&] {
    EXPECT_EQ(QtProbe::Text(dlg.GetSafeHwnd()), U8(u8"Lineを開始するＸ、Ｙ座標を入力してください。"));
    EXPECT_EQ(QtProbe::Text(Node(dlg, CPxInputPointDlg::kIdEditX)), "-5");
    EXPECT_EQ(QtProbe::Text(Node(dlg, CPxInputPointDlg::kIdEditY)), "120");
  });
}

TEST_F(InputDialogShot, RgbDialog) {
  CPxInputRgbDlg dlg;
  dlg.m_red = 255;
  dlg.m_green = 128;
  dlg.m_blue = 0;
  Shoot(dlg, "input_rgb.png", [&] {
    EXPECT_EQ(QtProbe::Text(dlg.GetSafeHwnd()), U8(u8"RGBを指定してください"));
    // The widget shows the line ends as plain line breaks.
    EXPECT_EQ(QtProbe::Text(Node(dlg, CPxInputRgbDlg::kIdSwatch)), "r:FF\ng:80\nb:0\n");
    EXPECT_EQ(QtProbe::Value(Node(dlg, CPxInputRgbDlg::kIdSliderGreen)), 128);
    EXPECT_EQ(QtProbe::Text(Node(dlg, CPxInputRgbDlg::kIdFromWindows)), U8(u8"Winodwsから"));
  });
}

TEST_F(InputDialogShot, RgbaDialogWithAOnAndOff) {
  CPxInputRgbaDlg off;
  off.m_red = 20;
  off.m_green = 40;
  off.m_blue = 160;
  Shoot(off, "input_rgba_a_off.png", [&] {
    EXPECT_EQ(QtProbe::Text(off.GetSafeHwnd()), U8(u8"RGBAを指定してください"));
    EXPECT_FALSE(QtProbe::IsEnabled(Node(off, CPxInputRgbaDlg::kIdSliderA)));
    EXPECT_FALSE(QtProbe::IsEnabled(Node(off, CPxInputRgbaDlg::kIdEditA)));
  });

  CPxInputRgbaDlg on;
  on.m_red = 250;
  on.m_green = 230;
  on.m_blue = 90;
  on.m_a = 128;
  on.m_enableA = true;
  Shoot(on, "input_rgba_a_on.png", [&] {
    EXPECT_TRUE(QtProbe::IsChecked(Node(on, CPxInputRgbaDlg::kIdEnableA)));
    EXPECT_TRUE(QtProbe::IsEnabled(Node(on, CPxInputRgbaDlg::kIdSliderA)));
    EXPECT_EQ(QtProbe::Value(Node(on, CPxInputRgbaDlg::kIdSliderA)), 128);
    // Clearing the box in the widget disables A again.
    QtProbe::Click(Node(on, CPxInputRgbaDlg::kIdEnableA));
    EXPECT_FALSE(QtProbe::IsEnabled(Node(on, CPxInputRgbaDlg::kIdEditA)));
    QtProbe::Click(Node(on, CPxInputRgbaDlg::kIdEnableA));
  });
}

}  // namespace
