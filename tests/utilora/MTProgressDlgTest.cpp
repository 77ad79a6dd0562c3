// The threaded progress display under the headless host, with real
// threads: the dialog lives on its own thread, the working thread (the
// test) moves its bar and reads its flag, the user's 中止 reaches the
// dialog's thread, the quit ends the thread and the dialog with it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/headless/HeadlessHost.h"
#include "platform/threads/ThreadQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UserInput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UiThreadSupport.h"
#include "utilora/PxMTProgressDlgThread.h"

namespace {
const char kEnding[] = "終了処理中です。お待ちください。";

struct Shown {
  CString caption, message, button;
  UINT templateId = 0;
  bool visible = false;
  bool owned = true;
  int lower = -1, upper = -1, pos = -1;
  CRect message1001, bar1000, button2;
};

// What the dialog shows, read on its thread.
Shown Look(CPxMTProgressDlgThread& progress) {
  return OnThread(progress, [&progress] {
    Shown s;
    CPxMTProgressDlgDialog* dialog = progress.m_pDialog;
    s.caption = dialog->GetWindowText();
    s.message = dialog->m_message.GetWindowText();
    s.button = dialog->GetDlgItemText(IDCANCEL);
    s.templateId = dialog->GetTemplateId();
    s.visible = dialog->IsWindowVisible() != FALSE;
    s.owned = dialog->GetSafeHwnd()->owner != nullptr;
    dialog->m_progress.GetRange(s.lower, s.upper);
    s.pos = dialog->m_progress.GetPos();
    s.message1001 = dialog->GetDlgItem(1001)->GetSafeHwnd()->rect;
    s.bar1000 = dialog->GetDlgItem(1000)->GetSafeHwnd()->rect;
    s.button2 = dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd()->rect;
    return s;
  });
}

WndNode* Node(CPxMTProgressDlgThread& progress, UINT id) {
  return OnThread(progress, [&progress, id] {
    return id ? progress.m_pDialog->GetDlgItem(id)->GetSafeHwnd() : progress.m_pDialog->GetSafeHwnd();
  });
}

class MTProgressDlgTest : public ::testing::Test {
 protected:
  CHeadlessHost m_host;
};

TEST_F(MTProgressDlgTest, TheThreadShowsDialog158WithTheSourcesTexts) {
  CPxMTProgressDlgThread fresh;
  EXPECT_EQ(fresh.m_pDialog, nullptr);
  EXPECT_EQ(fresh.m_pSource, nullptr);
  EXPECT_EQ(fresh.m_nTimer, 0u);
  EXPECT_EQ(fresh.m_quit, 0);
  EXPECT_FALSE(fresh.m_bAutoDelete);

  CPxMTProgressDlgThread progress;
  ASSERT_TRUE(progress.Start("画像の変換", "a.bmp を変換しています"));
  EXPECT_FALSE(progress.Start("again", "again"));
  const Shown shown = Look(progress);
  EXPECT_EQ(shown.templateId, 158u);
  EXPECT_EQ(shown.caption, CString("画像の変換"));
  EXPECT_EQ(shown.message, CString("a.bmp を変換しています"));
  EXPECT_EQ(shown.button, CString("中止"));
  EXPECT_TRUE(shown.visible);
  EXPECT_FALSE(shown.owned);  // no parent
  EXPECT_EQ(shown.lower, 0);
  EXPECT_EQ(shown.upper, 100);
  EXPECT_EQ(shown.pos, 0);
  EXPECT_NE(progress.m_nTimer, 0u);
  const CFont font(CString("ＭＳ Ｐゴシック"), 9);
  EXPECT_EQ(shown.message1001, DialogUnitsToPixels(font, CRect(7, 7, 180, 29)));
  EXPECT_EQ(shown.bar1000, DialogUnitsToPixels(font, CRect(7, 37, 180, 51)));
  EXPECT_EQ(shown.button2, DialogUnitsToPixels(font, CRect(130, 57, 180, 71)));

  // The dialog is a window of the dialog's thread, not of this one.
  WndNode* dialog = Node(progress, 0);
  const std::vector<WndNode*> mine = UiCore::TopLevels();
  EXPECT_EQ(std::count(mine.begin(), mine.end(), dialog), 0);
  EXPECT_EQ(OnThread(progress, [] { return UiCore::TopLevels(); }), std::vector<WndNode*>{dialog});

  // Made from its run-time class, suspended, with the texts handed over
  // before the start; without texts the template's own are shown.
  for (bool withSource : {true, false}) {
    auto* made = dynamic_cast<CPxMTProgressDlgThread*>(
        AfxBeginThread(PX_RUNTIME_CLASS(CPxMTProgressDlgThread), 0, 0, CREATE_SUSPENDED));
    ASSERT_NE(made, nullptr);
    if (withSource) made->SetSource("Caption", "Text");
    made->ResumeThread();
    ASSERT_TRUE(made->WaitUntilRunning());
    const Shown s = Look(*made);
    EXPECT_EQ(s.caption, CString(withSource ? "Caption" : "Please wait..."));
    EXPECT_EQ(s.message, CString(withSource ? "Text" : "Message"));
    delete made;  // ends the thread at once
  }
}

TEST_F(MTProgressDlgTest, TheWorkingThreadMovesTheBarWhileTheUserCancels) {
  CPxMTProgressDlgThread progress;
  ASSERT_TRUE(progress.Start("work", "working"));
  progress.SetRange(0, 100000);
  WndNode* cancel = Node(progress, IDCANCEL);

  // The user presses 中止 from yet another thread while the bar moves.
  std::atomic<int> reached{0};
  std::thread user([&] {
    while (reached.load() < 50000) std::this_thread::yield();
    UserInput::Click(cancel);
  });
  int last = 0;
  bool previousRight = true;
  for (int i = 1; i <= 100000 && !progress.IsCancelled(); ++i) {
    previousRight = previousRight && progress.SetPos(i) == i - 1;
    reached.store(i);
    last = i;
  }
  user.join();
  EXPECT_TRUE(previousRight);
  EXPECT_GE(last, 50000);
  EXPECT_TRUE(Eventually([&] { return progress.IsCancelled() != FALSE; }));

  // The dialog's thread shows the last position and the ending text.
  OnThread(progress, [] { CUiThreadQueue::Current().SyncBars(true); });
  const Shown shown = Look(progress);
  EXPECT_EQ(shown.pos, last);
  EXPECT_EQ(shown.message, CString(kEnding));
  EXPECT_TRUE(shown.visible);
  EXPECT_EQ(progress.StepIt(), last);
}

TEST_F(MTProgressDlgTest, EveryWayOfCancellingOnlyAsksAndTheDialogStays) {
  struct Way {
    const char* name;
    bool (*act)(WndNode* dialog, WndNode* button);
  };
  const Way ways[] = {
      {"中止 button", [](WndNode*, WndNode* button) { return UserInput::Click(button); }},
      {"Escape", [](WndNode* dialog, WndNode*) { return UserInput::PressKey(dialog, VK_ESCAPE); }},
      {"close box", [](WndNode* dialog, WndNode*) { return UserInput::Close(dialog); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CPxMTProgressDlgThread progress;
    ASSERT_TRUE(progress.Start("work", "working"));
    EXPECT_FALSE(progress.IsCancelled());
    ASSERT_TRUE(way.act(Node(progress, 0), Node(progress, IDCANCEL)));
    ASSERT_TRUE(Eventually([&] { return progress.IsCancelled() != FALSE; }));
    const Shown shown = Look(progress);
    EXPECT_EQ(shown.message, CString(kEnding));
    EXPECT_TRUE(shown.visible);
    EXPECT_FALSE(progress.HasEnded());
    // A second press changes nothing.
    way.act(Node(progress, 0), Node(progress, IDCANCEL));
    EXPECT_EQ(Look(progress).message, CString(kEnding));
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(MTProgressDlgTest, TheQuitFlagEndsTheThreadAtATickAndTheEndDestroysTheDialog) {
  CPxMTProgressDlgThread progress;
  ASSERT_TRUE(progress.Start("work", "working"));
  WndNode* dialog = Node(progress, 0);
  // Ticks come and go; without the flag the thread stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(CPxMTProgressDlgThread::kPollMs + 200));
  EXPECT_FALSE(progress.HasEnded());
  EXPECT_TRUE(UiCore::IsLive(dialog));

  progress.Quit();
  ASSERT_TRUE(progress.WaitForEnd(5000));
  EXPECT_EQ(progress.m_pDialog, nullptr);
  EXPECT_EQ(progress.m_nTimer, 0u);
  EXPECT_FALSE(UiCore::IsLive(dialog));
  // The working side may still ask; nothing is there to move.
  EXPECT_EQ(progress.SetPos(5), 0);
  EXPECT_FALSE(progress.IsCancelled());
}

TEST_F(MTProgressDlgTest, TheDestructorCleansUpAfterAnEarlyEnd) {
  auto* progress = new CPxMTProgressDlgThread;
  ASSERT_TRUE(progress->Start("work", "working"));
  WndNode* dialog = Node(*progress, 0);
  ASSERT_TRUE(UserInput::Click(Node(*progress, IDCANCEL)));
  ASSERT_TRUE(Eventually([&] { return progress->IsCancelled() != FALSE; }));
  // The thread ends from inside, without its ExitInstance: the dialog's
  // window goes with the thread, its object stays for the destructor.
  ASSERT_TRUE(progress->PostTask([] { AfxEndThread(3); }));
  ASSERT_TRUE(progress->WaitForEnd(5000));
  EXPECT_EQ(progress->GetExitCode(), 3);
  EXPECT_FALSE(UiCore::IsLive(dialog));
  ASSERT_NE(progress->m_pDialog, nullptr);
  EXPECT_EQ(progress->m_pDialog->GetSafeHwnd(), nullptr);
  EXPECT_NE(progress->m_nTimer, 0u);
  // What the user said before the end is still known; the bar is gone.
  EXPECT_TRUE(progress->IsCancelled());
  EXPECT_EQ(progress->SetPos(50), 0);
  delete progress;  // deletes the dialog object (the leak checker would see it stay)
}
}  // namespace
