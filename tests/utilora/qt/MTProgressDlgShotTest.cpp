// The threaded progress display under the Qt host (offscreen). The GUI
// thread starts it and then works without pumping, only moving the bar:
// the dialog still appears, its bar advances, a click on 中止 posted to its
// window sets the flag, another window's click waits for the end of the
// work, and the dialog is gone after the quit. Started from another thread
// while the GUI thread pumps, it is drawn and answers the same way.
// Screenshots go to tests/screenshots in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/Dialog.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UiThreadSupport.h"
#include "utilora/PxMTProgressDlgThread.h"

namespace {
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

const DialogTemplate kOtherDlg = {
    4801, "Other window", 120, 50, "ＭＳ Ｐゴシック", 9,
    {
        {1001, WndKind::PushButton, "Press", 7, 7, 60, 14},
    }};

// A window of the GUI thread that counts its button's clicks.
class COtherDlg : public CDialog {
 public:
  COtherDlg() : CDialog(kOtherDlg) { MapClicked(1001, &COtherDlg::OnPress); }
  int m_presses = 0;

 private:
  void OnPress() { ++m_presses; }
};

struct Nodes {
  WndNode* dialog;
  WndNode* message;
  WndNode* bar;
  WndNode* cancel;
};

Nodes NodesOf(CPxMTProgressDlgThread& progress) {
  return OnThread(progress, [&progress] {
    CPxMTProgressDlgDialog* d = progress.m_pDialog;
    return Nodes{d->GetSafeHwnd(), d->m_message.GetSafeHwnd(), d->m_progress.GetSafeHwnd(),
                 d->GetDlgItem(IDCANCEL)->GetSafeHwnd()};
  });
}

bool Shown(const std::string& title) {
  const std::vector<std::string> titles = QtProbe::ShownWindowTitles();
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

class MTProgressDlgShot : public ::testing::Test {
 protected:
  void SetUp() override {
    QtProbe::EnsureApplication();
    m_host = std::make_unique<CQtHost>();
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) QtProbe::ProcessEvents();
    m_host.reset();
  }
  // The GUI thread at work: it moves the bar to pos, pausing between
  // moves, until the widget shows pos (it never pumps itself).
  static bool WorkUntilShown(CPxMTProgressDlgThread& progress, const Nodes& nodes, int pos) {
    for (int i = 0; i < 2000; ++i) {
      progress.SetPos(pos);
      if (QtProbe::Value(nodes.bar) == pos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::unique_ptr<CQtHost> m_host;
};

TEST_F(MTProgressDlgShot, TheGuiThreadWorksWithoutPumpingAndTheDialogStaysAlive) {
  COtherDlg other;
  ASSERT_TRUE(other.CreateModeless());
  for (int i = 0; i < 3; ++i) QtProbe::ProcessEvents();
  ASSERT_TRUE(Shown("Other window"));

  CPxMTProgressDlgThread progress;
  ASSERT_TRUE(progress.Start("画像の変換", "画像を変換しています。"));
  const Nodes nodes = NodesOf(progress);
  // Shown by the start itself, before any pumping.
  ASSERT_TRUE(QtProbe::HasWidget(nodes.dialog));
  EXPECT_TRUE(QtProbe::IsVisible(nodes.dialog));
  EXPECT_TRUE(Shown(U8(u8"画像の変換")));
  EXPECT_EQ(QtProbe::Text(nodes.dialog), U8(u8"画像の変換"));
  EXPECT_EQ(QtProbe::Text(nodes.message), U8(u8"画像を変換しています。"));
  EXPECT_EQ(QtProbe::Text(nodes.cancel), U8(u8"中止"));
  EXPECT_EQ(QtProbe::Value(nodes.bar), 0);
  if (QtProbe::HasFontFamily("IPAPGothic")) EXPECT_EQ(QtProbe::FontFamily(nodes.message), "IPAPGothic");

  // The user clicks the other window: it waits until the work is over.
  ASSERT_TRUE(QtProbe::PostClick(other.GetDlgItem(1001)->GetSafeHwnd()));

  progress.SetRange(0, 100);
  ASSERT_TRUE(WorkUntilShown(progress, nodes, 30));
  EXPECT_TRUE(QtProbe::SaveScreenshot(nodes.dialog, ShotPath("mt_progress_30.png")));
  ASSERT_TRUE(WorkUntilShown(progress, nodes, 70));
  EXPECT_TRUE(QtProbe::SaveScreenshot(nodes.dialog, ShotPath("mt_progress_70.png")));
  EXPECT_FALSE(progress.IsCancelled());

  // A click on 中止 reaches the dialog while the work goes on.
  ASSERT_TRUE(QtProbe::PostClick(nodes.cancel));
  int pos = 70;
  while (!progress.IsCancelled() && pos < 10000) {
    progress.SetPos(std::min(++pos, 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(progress.IsCancelled());
  const std::string ending = U8(u8"終了処理中です。お待ちください。");
  for (int i = 0; i < 2000 && QtProbe::Text(nodes.message) != ending; ++i) {
    progress.IsCancelled();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(QtProbe::Text(nodes.message), ending);
  EXPECT_TRUE(QtProbe::IsVisible(nodes.dialog));
  EXPECT_TRUE(QtProbe::SaveScreenshot(nodes.dialog, ShotPath("mt_progress_cancelled.png")));
  EXPECT_EQ(other.m_presses, 0);  // nothing of the other window ran meanwhile

  // The quit ends the thread, which takes the dialog with it.
  progress.Quit();
  ASSERT_TRUE(progress.WaitForEnd(5000));
  for (int i = 0; i < 3; ++i) QtProbe::ProcessEvents();
  EXPECT_FALSE(Shown(U8(u8"画像の変換")));
  EXPECT_FALSE(QtProbe::HasWidget(nodes.dialog));
  EXPECT_EQ(other.m_presses, 1);  // the click kept for the other window
}

TEST_F(MTProgressDlgShot, EscapeInTheDialogCancelsWhileTheGuiThreadWorks) {
  CPxMTProgressDlgThread progress;
  ASSERT_TRUE(progress.Start("処理中", "お待ちください"));
  const Nodes nodes = NodesOf(progress);
  ASSERT_TRUE(QtProbe::PostKey(nodes.dialog, VK_ESCAPE));
  bool cancelled = false;
  for (int i = 0; i < 2000 && !cancelled; ++i) {
    cancelled = progress.IsCancelled() != FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(cancelled);
  progress.Quit();
  ASSERT_TRUE(progress.WaitForEnd(5000));
}

TEST_F(MTProgressDlgShot, StartedFromAnotherThreadItIsDrawnWhileTheGuiThreadPumps) {
  std::unique_ptr<CPxMTProgressDlgThread> progress;
  std::atomic<bool> started{false}, done{false};
  std::atomic<int> reached{0};
  std::thread worker([&] {
    progress = std::make_unique<CPxMTProgressDlgThread>();
    started = progress->Start("別スレッド", "作業中");
    progress->SetRange(0, 1000);
    for (int i = 1; started && i <= 100000 && !progress->IsCancelled(); ++i) {
      progress->SetPos(i % 1000);
      reached = i;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    progress->Quit();
    progress->WaitForEnd(5000);
    done = true;
  });
  auto pumpUntil = [](auto ready) {
    for (int i = 0; i < 2000 && !ready(); ++i) {
      QtProbe::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ready();
  };
  ASSERT_TRUE(pumpUntil([&] { return started.load() && reached.load() > 0; }));
  const Nodes nodes = NodesOf(*progress);
  EXPECT_TRUE(pumpUntil([&] { return QtProbe::IsVisible(nodes.dialog) && QtProbe::Value(nodes.bar) > 0; }));
  EXPECT_EQ(QtProbe::Text(nodes.dialog), U8(u8"別スレッド"));
  EXPECT_TRUE(Shown(U8(u8"別スレッド")));
  EXPECT_TRUE(QtProbe::SaveScreenshot(nodes.dialog, ShotPath("mt_progress_other_thread.png")));
  ASSERT_TRUE(QtProbe::PostClick(nodes.cancel));
  EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(pumpUntil([&] { return !Shown(U8(u8"別スレッド")); }));
  EXPECT_FALSE(QtProbe::HasWidget(nodes.dialog));
}
}  // namespace
