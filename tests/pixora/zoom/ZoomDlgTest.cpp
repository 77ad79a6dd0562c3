// The zoom dialog driven by control ids, and the zoom through it.
#include <gtest/gtest.h>

#include <memory>

#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxPictEffectZoomDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/WindowDriver.h"
#include "tests/support/TestSupport.h"

namespace {

// The zoom dialog is run without a screen: a script queued on the headless host gets a window
// driver, works the controls by id, checks what they show and closes the dialog with OK or Cancel.
// The script has to be queued before the modal call, because that call does not return until the
// dialog has ended. Most tests share a fixture and read the dialog's members afterwards; the last
// one goes through the zoom effect and the image class and checks the size of the resulting
// picture.
enum : UINT {
  kKeepAspect = 1020,
  kDenominator = 1021,
  kNumerator = 1022,
  kNumeratorSpin = 1023,
  kMethod = 1025,
  kBySize = 1026,
  kByRatio = 1027,
  kCurrentWidth = 1028,
  kCurrentHeight = 1029,
  kWidth = 1030,
  kHeight = 1031,
};

// Gives a test its own host and dialog, so values left behind by one script cannot reach the next
// test.
class ZoomDlg : public testing::Test {
 protected:
  // Runs the dialog for a 640 x 480 picture with script; returns the
  // dialog's end.
  INT_PTR RunDialog(CHeadlessHost::DialogScript script) {
    // Queued first, since DoModal below blocks until the script has closed the dialog.
    m_host.QueueDialog(std::move(script));
    // Set as text before opening: the dialog takes its starting target size and the base of its
    // ratios from these two.
    m_dialog.m_strCurrentWidth = "640";
    m_dialog.m_strCurrentHeight = "480";
    return m_dialog.DoModal();
  }

  // Declared before the dialog so that it is constructed first and destroyed last.
  CHeadlessHost m_host;
  CPxPictEffectZoomDlg m_dialog;
};

TEST_F(ZoomDlg, OpensWithTheSizeAndAOneToOneRatio) {
  // The script runs inside DoModal; the outer EXPECT_EQ then checks which button ended the dialog.
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), CString("画像の拡大縮小"));
    EXPECT_EQ(d.Text(kCurrentWidth), CString("640"));
    EXPECT_EQ(d.Text(kCurrentHeight), CString("480"));
    EXPECT_EQ(d.Text(kWidth), CString("640"));
    EXPECT_EQ(d.Text(kHeight), CString("480"));
    EXPECT_EQ(d.Text(kNumerator), CString("1"));
    EXPECT_EQ(d.Text(kDenominator), CString("1"));
    EXPECT_EQ(d.Check(kBySize), 1);
    EXPECT_EQ(d.Check(kByRatio), 0);
    EXPECT_EQ(d.Check(kKeepAspect), 0);
    EXPECT_TRUE(d.IsEnabled(kWidth));
    EXPECT_TRUE(d.IsEnabled(kHeight));
    EXPECT_TRUE(d.IsEnabled(kKeepAspect));
    EXPECT_FALSE(d.IsEnabled(kNumerator));
    EXPECT_FALSE(d.IsEnabled(kDenominator));
    const std::vector<CString> methods = d.Items(kMethod);
    // ASSERT leaves the script on a wrong count, before the indexes below could read past a
    // shorter list.
    ASSERT_EQ(methods.size(), 17u);
    EXPECT_EQ(methods[0], CString("DIrov 最近傍法"));
    EXPECT_EQ(methods[9], CString("有利数倍の拡大 ０次ホールド法"));
    EXPECT_EQ(methods[16], CString("縮小"));
    // The last entry, method 16, is preselected.
    EXPECT_EQ(d.Selection(kMethod), 16);
    d.Cancel();
  }), IDCANCEL);
}

// Sizes and ratio are worked out from the current 640 x 480: 320 / 640 is 1 / 2, so the height
// becomes 480 / 2 = 240.
TEST_F(ZoomDlg, KeptProportionsMoveTheOtherSizeAndTheRatio) {
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
    d.Click(kKeepAspect);
    d.Type(kWidth, "320");
    EXPECT_EQ(d.Text(kHeight), CString("240"));
    EXPECT_EQ(d.Text(kNumerator), CString("1"));
    EXPECT_EQ(d.Text(kDenominator), CString("2"));
    // 100 / 640 reduces by 20 to 5 / 32, and 480 * 5 / 32 is 75.
    d.Type(kWidth, "100");
    EXPECT_EQ(d.Text(kHeight), CString("75"));
    EXPECT_EQ(d.Text(kNumerator), CString("5"));
    EXPECT_EQ(d.Text(kDenominator), CString("32"));
    // The coupling works from the height too: 120 / 480 is 1 / 4, and 640 / 4 is 160.
    d.Type(kHeight, "120");
    EXPECT_EQ(d.Text(kWidth), CString("160"));
    EXPECT_EQ(d.Text(kNumerator), CString("1"));
    EXPECT_EQ(d.Text(kDenominator), CString("4"));
    d.Cancel();
  }), IDCANCEL);
}

// With the box unchecked the height stays at 480 while the ratio still follows the typed width.
TEST_F(ZoomDlg, FreeProportionsMoveOnlyTheRatio) {
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
    d.Type(kWidth, "320");
    EXPECT_EQ(d.Text(kHeight), CString("480"));
    EXPECT_EQ(d.Text(kNumerator), CString("1"));
    EXPECT_EQ(d.Text(kDenominator), CString("2"));
    d.Type(kWidth, "");  // empty reads as 0: the ratio stays
    EXPECT_EQ(d.Text(kDenominator), CString("2"));
    d.Cancel();
  }), IDCANCEL);
}

TEST_F(ZoomDlg, TheRatioModeComputesTheSize) {
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
    d.Type(kWidth, "320");  // the ratio fields now show 1 / 2
    d.Click(kByRatio);
    // Ratio mode applies one ratio to both sides, so the box is checked and locked, and the height
    // typed mode had left at 480 becomes 240.
    EXPECT_EQ(d.Check(kKeepAspect), 1);
    EXPECT_FALSE(d.IsEnabled(kKeepAspect));
    EXPECT_FALSE(d.IsEnabled(kWidth));
    EXPECT_TRUE(d.IsEnabled(kNumerator));
    // The switch itself recomputes the size from the ratio shown.
    EXPECT_EQ(d.Text(kWidth), CString("320"));
    EXPECT_EQ(d.Text(kHeight), CString("240"));
    d.Type(kNumerator, "3");
    // Both fields count now: 640 * 3 / 4 is 480 and 480 * 3 / 4 is 360.
    d.Type(kDenominator, "4");
    EXPECT_EQ(d.Text(kWidth), CString("480"));
    EXPECT_EQ(d.Text(kHeight), CString("360"));
    // One step up makes the ratio 4 / 4; the numerator stays 4 here, not reduced to 1.
    d.Spin(kNumeratorSpin, 1);
    EXPECT_EQ(d.Text(kNumerator), CString("4"));
    EXPECT_EQ(d.Text(kWidth), CString("640"));
    d.Type(kDenominator, "0");  // no ratio: the current size comes back
    EXPECT_EQ(d.Text(kWidth), CString("640"));
    EXPECT_EQ(d.Text(kHeight), CString("480"));
    d.Click(kBySize);
    EXPECT_FALSE(d.IsEnabled(kNumerator));
    EXPECT_TRUE(d.IsEnabled(kWidth));
    EXPECT_TRUE(d.IsEnabled(kKeepAspect));
    d.Cancel();
  }), IDCANCEL);
}

// The fields hold 6 / 8, but the members receive 3 / 4 once OK is pressed.
TEST_F(ZoomDlg, OkHandsOverTheReducedRatio) {
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
              d.Click(kByRatio);
              d.Type(kNumerator, "6");
              d.Type(kDenominator, "8");
              d.Select(kMethod, 15);
              d.Ok();
            }),
            IDOK);
  EXPECT_EQ(m_dialog.m_numerator, 3);
  EXPECT_EQ(m_dialog.m_denominator, 4);
  EXPECT_EQ(m_dialog.m_width, 480);
  EXPECT_EQ(m_dialog.m_height, 360);
  EXPECT_EQ(m_dialog.m_bySize, 0);
  // The script never clicks the box; choosing the ratio mode set it.
  EXPECT_EQ(m_dialog.m_keepAspect, 1);
  EXPECT_EQ(m_dialog.m_method, 15);
  EXPECT_EQ(m_dialog.m_methodText, CString("有利数倍の縮小 零次ホールド＋平均操作法"));
}

// Zoom without a request opens the dialog, so a script is queued ahead of each such call. The
// caller owns the picture returned.
TEST(ZoomThroughTheDialog, OkZoomsAndCancelGivesNothing) {
  CHeadlessHost host;
  CPxPict src;
  src.Create(640, 480, 24, PictTypeRgb);
  CPxPictEffectZoom zoom;
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Text(kCurrentWidth), CString("640"));
    d.Click(kKeepAspect);
    // 160 / 640 is 1 / 4, which takes the kept height from 480 to 120.
    d.Type(kWidth, "160");
    d.Ok();
  });
  std::unique_ptr<CPxPict> small(zoom.Zoom(&src));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetSize(), CSize(160, 120));

  host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
  EXPECT_EQ(zoom.Zoom(&src), nullptr);

  // Effect type 31 is the same dialog.
  CPxImage image;
  image.SetPict(new CPxPict(&src));
  host.QueueDialog([](CWindowDriver& d) {
    d.Select(kMethod, 3);
    d.Click(kByRatio);
    // The denominator still shows its opening 1, so this is 2 / 1 and the result 1280 x 960.
    d.Type(kNumerator, "2");
    d.Ok();
  });
  std::unique_ptr<CPxPict> big(image.Effect(CPxImage::EffectZoomDialog));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->GetSize(), CSize(1280, 960));
  // The effect returns a new picture and leaves the image's own at its size.
  EXPECT_EQ(image.GetSize(), CSize(640, 480));
}

}  // namespace
