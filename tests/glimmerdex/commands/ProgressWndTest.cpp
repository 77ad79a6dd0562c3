// The progress window: captions, layout, cancel by button, key and click,
// modal disabling of the main window, the position kept in the profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "glimmerdex/commands/ProgressWnd.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/App.h"
#include "platform/ui/UserInput.h"
#include "tests/support/TestSupport.h"

namespace {
// A main window and a private profile folder for each test.
class ProgressTest : public ::testing::Test {
 protected:
  // The scratch profile folder is put in the environment before a test builds its first progress
  // window, because the window reads its saved position from the profile. Without it the tests
  // would read and overwrite the user's own profile.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    AfxSetAppTitle("Glimmerdex");
    ASSERT_TRUE(m_main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600),
                                nullptr, 0));
    AfxSetMainWnd(&m_main);
  }
  void TearDown() override {
    // The members are destroyed after TearDown returns, so the global pointer to m_main is cleared
    // while the window still exists.
    AfxSetMainWnd(nullptr);
    unsetenv("XDG_CONFIG_HOME");
  }
  // A failed ASSERT leaves this helper alone; the calling test goes on with whatever position was
  // stored.
  void SavePosition(int x, int y) {
    CProfile profile = AfxGetProfile();
    ASSERT_TRUE(profile.WriteInt("Settings", "X", x));
    ASSERT_TRUE(profile.WriteInt("Settings", "Y", y));
  }
  CRect WindowRect(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
  }

  // The order matters: members are destroyed in reverse, so the main window goes before the host
  // it runs under, and the profile folder last.
  ScratchDir m_config;
  CHeadlessHost m_host;
  CWnd m_main;
};

TEST_F(ProgressTest, CaptionShowsThePercentOnlyWhenItChanges) {
  CProgressWnd progress(&m_main, "縮小画像を作成中...");
  progress.SetRange(0, 3, 1);
  EXPECT_EQ(progress.GetWindowText(), "縮小画像を作成中...");
  // One step of three is 33.3 percent and two are 66.7, so the expected 33 and 66 show that the
  // percent is cut, not rounded.
  std::vector<CString> captions;
  for (int i = 0; i < 3; ++i) {
    progress.StepIt();
    captions.push_back(progress.GetWindowText());
  }
  EXPECT_EQ(captions, (std::vector<CString>{"縮小画像を作成中... [33%]", "縮小画像を作成中... [66%]",
                                            "縮小画像を作成中... [100%]"}));
  EXPECT_EQ(progress.GetDlgItemAs<CProgressCtrl>(CProgressWnd::kIdBar)->GetPos(), 3);

  CProgressWnd empty(&m_main, "Progress");
  // An empty range has no length to divide by; a step in it must leave the caption without a
  // percent.
  empty.SetRange(0, 0, 1);
  empty.StepIt();
  EXPECT_EQ(empty.GetWindowText(), "Progress");
}

TEST_F(ProgressTest, LayoutFollowsTheFontMetrics) {
  CProgressWnd progress(&m_main, "Progress");
  // One line of text, 300 pixels wide. With margins of 10 the client is 320 wide; its height is 12
  // for the text, 18 for the button and three gaps of 10, together 60.
  progress.SetLayout(1, 300);
  CRect client;
  progress.GetClientRect(&client);
  // Headless metrics: 6 x 12 pixels a character, edges of 2 pixels.
  const int buttonWidth = 10 * 6 + 4 * 2;  // " Cancel " and two blanks
  const int buttonHeight = 12 + 3 * 2;
  EXPECT_EQ(client.Size(), CSize(320, 12 + buttonHeight + 30));
  CRect text;
  progress.GetDlgItem(CProgressWnd::kIdText)->GetWindowRect(&text);
  progress.ScreenToClient(&text);
  EXPECT_EQ(text, CRect(10, 10, 310, 22));
  CRect button;
  progress.GetDlgItem(CProgressWnd::kIdCancel)->GetWindowRect(&button);
  progress.ScreenToClient(&button);
  // The button is 68 x 18 and ends at the text's right edge, so it spans 242 to 310 across and 32
  // to 50 down.
  EXPECT_EQ(button, CRect(310 - buttonWidth, 32, 310, 32 + buttonHeight));
  CRect bar;
  progress.GetDlgItem(CProgressWnd::kIdBar)->GetWindowRect(&bar);
  progress.ScreenToClient(&bar);
  // The bar fills the rest of the button's row: it stops 10 pixels before the button, at 232, and
  // is 2 pixels shorter at top and bottom.
  EXPECT_EQ(bar, CRect(10, 34, button.left - 10, button.bottom - 2));
  EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdCancel), " Cancel ");
}

TEST_F(ProgressTest, TextIsCutAt511BytesOnACharacterBoundary) {
  CProgressWnd progress(&m_main, "Progress");
  progress.SetText("%d / %d  %s", 1, 3, "cat.bmp");
  EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdText), "1 / 3  cat.bmp");
  CString wide;
  for (int i = 0; i < 300; ++i) wide += "表";  // two bytes each
  // One byte and 255 characters of two bytes make exactly 511. With two bytes in front, 254
  // characters reach 510 and the next would need bytes 511 and 512, so it is dropped whole.
  progress.SetText("a%s", wide.GetString());  // 511 ends on a character
  EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdText).GetLength(), 511);
  progress.SetText("ab%s", wide.GetString());  // 511 would split one
  EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdText).GetLength(), 510);
}

TEST_F(ProgressTest, ModalRunDisablesTheMainWindowUntilTheEnd) {
  {
    CProgressWnd progress(&m_main, "Progress");
    ASSERT_TRUE(progress.BeginModal("Progress", FALSE));
    EXPECT_FALSE(m_main.IsWindowEnabled());
    EXPECT_TRUE(progress.IsWindowEnabled());
    progress.PumpMessages(TRUE);
    EXPECT_EQ(CWnd::GetFocus(), &progress);
  }
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

// The three ways to cancel while a run pumps, each at the third item: the
// window says at once that the run is ending, greys its button and keeps
// the main window disabled until the run closes it.
TEST_F(ProgressTest, CancelByButtonEscapeOrClickEndsTheRunAndRestoresTheMainWindow) {
  enum class Way { Button, Escape, ClickInButton };
  for (Way way : {Way::Button, Way::Escape, Way::ClickInButton}) {
    SCOPED_TRACE(static_cast<int>(way));
    // A host for each way, so that the pump count starts again at one. It is declared before the
    // window and so outlives it.
    CHeadlessHost host;
    CProgressWnd progress(&m_main, "Progress");
    ASSERT_TRUE(progress.BeginModal("Progress", FALSE));
    progress.SetRange(0, 5, 1);
    host.AtPump(3, [&] {
      CWnd* button = progress.GetDlgItem(CProgressWnd::kIdCancel);
      if (way == Way::Button) UserInput::Click(button->GetSafeHwnd());
      if (way == Way::Escape) host.PostKey(progress, VK_ESCAPE);
      if (way == Way::ClickInButton) {
        CRect r;
        button->GetWindowRect(&r);
        // The click is posted to the progress window, not to the button, at a screen point inside
        // the button. The window itself has to find out that the button was meant.
        UserInput::PostClickAt(progress.GetSafeHwnd(), CPoint(r.left + 2, r.top + 2));
      }
    });
    // Items 1 and 2 pump undisturbed and are counted. The third pump runs the callback, and the
    // loop breaks before the count, although the bar has already stepped to 3.
    int done = 0;
    for (int i = 0; i < 5; ++i) {
      progress.StepIt();
      progress.PumpMessages(TRUE);
      if (progress.IsCancelled()) break;
      ++done;
    }
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(progress.IsCancelled());
    ASSERT_TRUE(progress.GetSafeHwnd());
    EXPECT_TRUE(progress.IsWindowVisible());
    EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdText), "終了処理中です。お待ちください。");
    EXPECT_FALSE(progress.GetDlgItem(CProgressWnd::kIdCancel)->IsWindowEnabled());
    EXPECT_FALSE(m_main.IsWindowEnabled());
    // The run's texts no longer replace it while the run ends.
    progress.SetText("%d / %d  %s", 4, 5, "late.bmp");
    EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::kIdText), "終了処理中です。お待ちください。");
    progress.DestroyWindow();  // the run has ended
    EXPECT_TRUE(m_main.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), &m_main);
  }
}

TEST_F(ProgressTest, EscapeIsIgnoredWhenTheRunDoesNotAskForIt) {
  CProgressWnd progress(&m_main, "Progress");
  // Begun without arguments, unlike the runs above that Escape cancels.
  progress.BeginModal();
  m_host.PostKey(progress, VK_ESCAPE);
  progress.PumpMessages(FALSE);
  EXPECT_FALSE(progress.IsCancelled());
  EXPECT_TRUE(progress.GetSafeHwnd());
}

TEST_F(ProgressTest, PositionIsSavedOnCloseAndRestoredWhenOnTheScreen) {
  SavePosition(100, 50);
  {
    CProgressWnd progress(&m_main, "Progress");
    EXPECT_EQ(WindowRect(progress).TopLeft(), CPoint(100, 50));
    // SWP_NOSIZE makes the two zeros irrelevant. The new position reaches the profile when the
    // window is destroyed at the closing brace, so the profile is read after it.
    progress.SetWindowPos(nullptr, 123, 45, 0, 0, SWP_NOSIZE);
  }
  const CProfile profile = AfxGetProfile();
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "X", -1)), 123);
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "Y", -1)), 45);
  EXPECT_NE(profile.GetPath().Find("/Tessaly Soft/"), -1);
}

TEST_F(ProgressTest, PositionOffTheScreenOrMissingCentresOnTheOwner) {
  struct Case {
    int x, y;
  };
  // After the first case just one coordinate is out of range, so either one alone must make the
  // window refuse the saved position.
  for (const Case c : {Case{-1, -1}, Case{-5, 10}, Case{1024, 10}, Case{10, 768}}) {
    SCOPED_TRACE(c.x);
    SavePosition(c.x, c.y);
    CProgressWnd progress(&m_main, "Progress");
    progress.SetRememberPosition(false);  // keep the saved value for the next case
    const CRect r = WindowRect(progress);
    // The owner covers 800 x 600 from the origin, so its centre is (400, 300); the tolerance of 1
    // absorbs the halving of odd sizes.
    EXPECT_NEAR(r.left + r.Width() / 2, 400, 1);
    EXPECT_NEAR(r.top + r.Height() / 2, 300, 1);
  }
}
}  // namespace
