// User-interface threads under the headless host, with real threads: each
// thread runs its own instance, loop, timers and windows; messages and
// input for a window are handled on the window's thread; a bar moved from
// another thread is stored at once and repainted by its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/threads/ThreadQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UserInput.h"
#include "platform/threads/WinThread.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UiThreadSupport.h"

namespace {
constexpr UINT WM_TEST_RECORD = WM_USER + 1;
constexpr UINT WM_TEST_HOLD = WM_USER + 2;
constexpr UINT WM_TEST_END = WM_USER + 3;

const DialogTemplate kThreadDlg = {
    4700, "Thread window", 120, 60, "ＭＳ Ｐゴシック", 9,
    {
        {1000, WndKind::Progress, "", 7, 7, 100, 12, 0},
        {1001, WndKind::PushButton, "Press", 7, 30, 50, 14},
    }};

// What the threads of these tests saw, read once they are done.
struct Seen {
  std::mutex mutex;
  std::vector<std::thread::id> initOn, exitOn, recordOn, clickOn, windowOn;
  std::vector<WPARAM> recorded;
  std::atomic<bool> destroyed{false};
  std::atomic<int> exits{0};
  std::atomic<int> runs{0};
  BOOL initResult = TRUE;
  void Add(std::vector<std::thread::id>& to) {
    std::lock_guard<std::mutex> lock(mutex);
    to.push_back(std::this_thread::get_id());
  }
};
Seen* g_seen = nullptr;

class CThreadDlg : public CDialog {
 public:
  CThreadDlg() : CDialog(kThreadDlg) { MapClicked(1001, &CThreadDlg::OnPress); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST_RECORD) {
      g_seen->Add(g_seen->windowOn);
      return static_cast<LRESULT>(wParam) * 2;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  void OnPress() { g_seen->Add(g_seen->clickOn); }
};

class CTestThread : public CWinThread {
 public:
  PX_DECLARE_DYNCREATE()
  CTestThread() {
    MapThreadMessage(WM_TEST_RECORD, &CTestThread::OnRecord);
    MapThreadMessage(WM_TEST_HOLD, &CTestThread::OnHold);
    MapThreadMessage(WM_TEST_END, &CTestThread::OnEnd);
  }
  ~CTestThread() override { g_seen->destroyed = true; }

  BOOL InitInstance() override {
    g_seen->Add(g_seen->initOn);
    return g_seen->initResult;
  }
  int Run() override {
    ++g_seen->runs;
    return CWinThread::Run();
  }
  int ExitInstance() override {
    g_seen->Add(g_seen->exitOn);
    ++g_seen->exits;
    return CWinThread::ExitInstance();
  }
  CThreadDlg m_dlg;
  // Set by the test before OnHold returns.
  std::promise<void> m_release;

 private:
  void OnRecord(WPARAM wParam, LPARAM) {
    g_seen->Add(g_seen->recordOn);
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->recorded.push_back(wParam);
  }
  void OnHold(WPARAM, LPARAM) { m_release.get_future().wait(); }
  void OnEnd(WPARAM code, LPARAM keep) { AfxEndThread(static_cast<UINT>(code), keep ? FALSE : TRUE); }
};
PX_IMPLEMENT_DYNCREATE(CTestThread)

class CNotAThread : public CObject {
 public:
  PX_DECLARE_DYNCREATE()
};
PX_IMPLEMENT_DYNCREATE(CNotAThread)

// Records the repaint requests of progress bars: which thread handled
// them and the position they saw.
class CRecordingHost : public CHeadlessHost {
 public:
  void NodeChanged(WndNode& node, UiChange change) override {
    if (change != UiChange::Range || node.kind != WndKind::Progress) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_repaints.push_back({std::this_thread::get_id(), node.pos.load()});
  }
  struct Repaint {
    std::thread::id on;
    int pos;
  };
  std::vector<Repaint> Repaints() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_repaints;
  }

 private:
  std::mutex m_mutex;
  std::vector<Repaint> m_repaints;
};

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { g_seen = &m_seen; }
  void TearDown() override { g_seen = nullptr; }
  // A started thread that the test keeps (no auto-delete).
  CTestThread* Start() {
    auto* thread = static_cast<CTestThread*>(
        AfxBeginThread(PX_RUNTIME_CLASS(CTestThread), 0, 0, CREATE_SUSPENDED));
    EXPECT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_TRUE(thread->WaitUntilRunning(10000));
    return thread;
  }
  void Finish(CTestThread* thread) {
    thread->PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_TRUE(thread->WaitForEnd(10000));
    delete thread;
  }

  CRecordingHost m_host;
  Seen m_seen;
};

TEST_F(ThreadTest, TheThreadRunsItsInstanceMessagesAndEndOnItself) {
  auto* thread =
      static_cast<CTestThread*>(AfxBeginThread(PX_RUNTIME_CLASS(CTestThread), 0, 0, CREATE_SUSPENDED));
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(std::string(thread->GetRuntimeClass()->m_lpszClassName), "CTestThread");
  thread->m_bAutoDelete = FALSE;
  // Suspended: the queue is there, the instance has not run.
  EXPECT_NE(thread->m_nThreadID, 0u);
  EXPECT_TRUE(thread->PostThreadMessage(WM_TEST_RECORD, 1, 0));
  EXPECT_FALSE(thread->WaitUntilRunning(50));
  EXPECT_TRUE(m_seen.initOn.empty());
  EXPECT_EQ(thread->ResumeThread(), 1u);
  EXPECT_EQ(thread->ResumeThread(), 0u);
  ASSERT_TRUE(thread->WaitUntilRunning(10000));

  EXPECT_TRUE(::PostThreadMessage(thread->m_nThreadID, WM_TEST_RECORD, 2, 0));
  EXPECT_TRUE(thread->PostThreadMessage(WM_QUIT, 5, 0));
  ASSERT_TRUE(thread->WaitForEnd(10000));
  EXPECT_EQ(thread->GetExitCode(), 5);
  EXPECT_FALSE(thread->PostThreadMessage(WM_TEST_RECORD, 3, 0));  // ended
  EXPECT_FALSE(::PostThreadMessage(thread->m_nThreadID, WM_TEST_RECORD, 3, 0));

  const std::thread::id main = std::this_thread::get_id();
  ASSERT_EQ(m_seen.initOn.size(), 1u);
  EXPECT_NE(m_seen.initOn[0], main);
  EXPECT_EQ(m_seen.recorded, (std::vector<WPARAM>{1, 2}));
  for (const std::thread::id& id : m_seen.recordOn) EXPECT_EQ(id, m_seen.initOn[0]);
  ASSERT_EQ(m_seen.exitOn.size(), 1u);
  EXPECT_EQ(m_seen.exitOn[0], m_seen.initOn[0]);
  EXPECT_EQ(QueuedMessageCount(), 0u);  // nothing reached this thread's queue
  EXPECT_FALSE(m_seen.destroyed);
  delete thread;
  EXPECT_TRUE(m_seen.destroyed);
}

TEST_F(ThreadTest, AFailedStartStillCleansUpAndAnAutoDeletingObjectGoes) {
  m_seen.initResult = FALSE;
  CWinThread* thread = AfxBeginThread(PX_RUNTIME_CLASS(CTestThread));
  ASSERT_NE(thread, nullptr);
  // Auto-delete: the object goes on its own; wait through its flag.
  EXPECT_TRUE(Eventually([this] { return m_seen.destroyed.load(); }));
  EXPECT_EQ(m_seen.exits, 1);
  EXPECT_EQ(m_seen.runs, 0);

  EXPECT_EQ(AfxBeginThread(PX_RUNTIME_CLASS(CNotAThread)), nullptr);
  EXPECT_EQ(AfxBeginThread(CObject().GetRuntimeClass()), nullptr);  // cannot be made
  EXPECT_EQ(AfxBeginThread(nullptr), nullptr);
}

TEST_F(ThreadTest, TimersTickOnTheirThreadOneAtATimeUntilKilled) {
  CTestThread* thread = Start();
  // A busy thread gets one tick for all the periods it missed, and a
  // killed timer none at all.
  struct Ticks {
    int waiting = 0;
    int afterKill = 0;
    bool ok = false;
  };
  const Ticks ticks = OnThread(*thread, [] {
    Ticks t;
    const UINT_PTR id = ::SetTimer(nullptr, 0, 100);
    const UINT_PTR second = ::SetTimer(nullptr, 0, 10000);
    t.ok = id != 0 && second != 0 && second != id;  // each gets its own id
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    MSG msg;
    while (PeekMessage(&msg, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.wParam == id && !msg.hwnd) ++t.waiting;
    }
    t.ok = t.ok && ::KillTimer(nullptr, id) && ::KillTimer(nullptr, second);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    while (PeekMessage(&msg, PM_REMOVE)) {
      if (msg.message == WM_TIMER) ++t.afterKill;
    }
    return t;
  });
  EXPECT_TRUE(ticks.ok);
  EXPECT_EQ(ticks.waiting, 1);
  EXPECT_EQ(ticks.afterKill, 0);
  EXPECT_FALSE(::KillTimer(nullptr, 999));

  // A tick wakes a waiting thread: its loop dispatches WM_TIMER to the
  // thread's handlers.
  std::promise<std::thread::id> tick;
  auto got = tick.get_future();
  struct CTicker : public CWinThread {
    std::promise<std::thread::id>* tick = nullptr;
    CTicker() { MapThreadMessage(WM_TIMER, &CTicker::OnTimer); }
    BOOL InitInstance() override { return ::SetTimer(nullptr, 0, 20) != 0; }
    void OnTimer(WPARAM, LPARAM) {
      if (tick) tick->set_value(std::this_thread::get_id());
      tick = nullptr;
    }
  } ticker;
  ticker.m_bAutoDelete = FALSE;
  ticker.tick = &tick;
  ASSERT_TRUE(ticker.CreateThread());
  ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(got.get(), std::this_thread::get_id());
  ticker.PostThreadMessage(WM_QUIT, 0, 0);
  EXPECT_TRUE(ticker.WaitForEnd(10000));
  Finish(thread);
}

TEST_F(ThreadTest, AWindowsMessagesAndInputAreHandledOnItsThread) {
  CWnd mainWindow;
  ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  AfxSetMainWnd(&mainWindow);
  CTestThread* thread = Start();
  const std::thread::id other = m_seen.initOn.at(0);

  // Made on the thread with no parent: the thread has no main window, so
  // the dialog has no owner even though this thread's main window exists.
  WndNode* dialog = OnThread(*thread, [thread] {
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(thread->m_dlg.CreateModeless());
    return thread->m_dlg.GetSafeHwnd();
  });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(AfxGetMainWnd(), &mainWindow);
  EXPECT_EQ(OnThread(*thread, [dialog] { return dialog->owner; }), nullptr);
  WndNode* button = OnThread(*thread, [dialog] { return dialog->FindChild(1001); });

  // Each thread lists its own windows.
  const std::vector<WndNode*> mine = UiCore::TopLevels();
  EXPECT_EQ(std::count(mine.begin(), mine.end(), dialog), 0);
  EXPECT_EQ(std::count(mine.begin(), mine.end(), mainWindow.GetSafeHwnd()), 1);
  EXPECT_EQ(OnThread(*thread, [] { return UiCore::TopLevels(); }), std::vector<WndNode*>{dialog});

  // A posted message, a sent one (answered) and a click reported here reach
  // the dialog on its thread.
  EXPECT_TRUE(::PostMessage(dialog, WM_TEST_RECORD, 0, 0));
  EXPECT_EQ(thread->m_dlg.SendMessage(WM_TEST_RECORD, 21), 42);
  EXPECT_TRUE(UserInput::Click(button));
  EXPECT_EQ(QueuedMessageCount(), 0u);
  OnThread(*thread, [] {});  // all were queued before this
  ASSERT_EQ(m_seen.windowOn.size(), 2u);
  EXPECT_EQ(m_seen.windowOn[0], other);
  EXPECT_EQ(m_seen.windowOn[1], other);
  ASSERT_EQ(m_seen.clickOn.size(), 1u);
  EXPECT_EQ(m_seen.clickOn[0], other);

  // The thread ends with the dialog still there: it goes with the thread.
  Finish(thread);
  EXPECT_FALSE(UiCore::IsLive(dialog));
  EXPECT_FALSE(::PostMessage(dialog, WM_TEST_RECORD, 0, 0));
  EXPECT_FALSE(UserInput::Click(button));
  AfxSetMainWnd(nullptr);
}

TEST_F(ThreadTest, ABarMovedFromAnotherThreadIsStoredAtOnceAndRepaintedByItsThread) {
  CTestThread* thread = Start();
  const std::thread::id other = m_seen.initOn.at(0);
  CProgressCtrl bar;
  OnThread(*thread, [thread, &bar] {
    ASSERT_TRUE(thread->m_dlg.CreateModeless());
    bar.Attach(thread->m_dlg.GetDlgItem(1000)->GetSafeHwnd());
    bar.SetRange32(0, 1000);
  });
  const size_t before = m_host.Repaints().size();

  // The thread is busy (it holds its windows): the moves neither wait for
  // it nor repaint, but each is there at once.
  std::promise<void> held;
  thread->m_release = std::promise<void>();
  ASSERT_TRUE(thread->PostTask([&held] { held.set_value(); }));
  ASSERT_TRUE(thread->PostThreadMessage(WM_TEST_HOLD, 0, 0));
  held.get_future().wait();
  auto moves = std::async(std::launch::async, [&bar] {
    int previous = -1;
    bool ok = true;
    for (int i = 1; i <= 1000; ++i) {
      previous = bar.SetPos(i);
      ok = ok && previous == i - 1 && bar.GetPos() == i;
    }
    ok = ok && bar.SetPos(5000) == 1000 && bar.GetPos() == 1000;  // clamped
    return ok;
  });
  const bool done = moves.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  thread->m_release.set_value();
  ASSERT_TRUE(done) << "a bar move waited for the bar's thread";
  EXPECT_TRUE(moves.get());

  // Once free, the thread repaints once or twice, not once per move, and
  // shows the last position.
  OnThread(*thread, [] { CUiThreadQueue::Current().SyncBars(true); });
  const std::vector<CRecordingHost::Repaint> repaints = m_host.Repaints();
  ASSERT_GT(repaints.size(), before);
  EXPECT_LE(repaints.size() - before, 3u);
  for (size_t i = before; i < repaints.size(); ++i) EXPECT_EQ(repaints[i].on, other);
  EXPECT_EQ(repaints.back().pos, 1000);

  // Range and step from here too; the thread keeps the values.
  bar.SetRange32(0, 10);
  EXPECT_EQ(bar.GetPos(), 10);
  EXPECT_EQ(bar.SetStep(3), 10);
  EXPECT_EQ(bar.StepIt(), 10);  // past the end it starts again
  EXPECT_EQ(OnThread(*thread, [&bar] { return bar.GetPos(); }), 2);
  OnThread(*thread, [&bar] { bar.Detach(); });
  Finish(thread);
}

// The main thread's queue was the one queue until a thread started; started
// from another thread, the windows the main thread made stay its own: a
// message sent to one from the user-interface thread is handled on the
// main thread once it pumps.
TEST_F(ThreadTest, TheMainThreadKeepsItsWindowsWhenAnotherThreadStartsOne) {
  CThreadDlg mainDlg;
  ASSERT_TRUE(mainDlg.CreateModeless());
  WndNode* node = mainDlg.GetSafeHwnd();
  CTestThread* thread = nullptr;
  std::thread starter([this, &thread] { thread = Start(); });
  starter.join();
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(UiCore::OnOwnerThread(node));
  EXPECT_FALSE(OnThread(*thread, [node] { return UiCore::OnOwnerThread(node); }));

  std::atomic<LRESULT> answer{0};
  ASSERT_TRUE(thread->PostTask([&mainDlg, &answer] { answer = mainDlg.SendMessage(WM_TEST_RECORD, 4); }));
  EXPECT_TRUE(Eventually([&answer] {
    AfxPumpWaitingMessages();
    return answer.load() != 0;
  }));
  EXPECT_EQ(answer.load(), 8);
  ASSERT_EQ(m_seen.windowOn.size(), 1u);
  EXPECT_EQ(m_seen.windowOn[0], std::this_thread::get_id());
  Finish(thread);
  mainDlg.DestroyWindow();
}

TEST_F(ThreadTest, EndingFromInsideSkipsExitInstanceAndLeavesTheObjectWhenAsked) {
  m_seen.initResult = TRUE;
  auto* thread = static_cast<CTestThread*>(AfxBeginThread(PX_RUNTIME_CLASS(CTestThread)));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(thread->WaitUntilRunning(10000));
  OnThread(*thread, [thread] { EXPECT_TRUE(thread->m_dlg.CreateModeless()); });
  // Auto-delete is on, but the end keeps the object.
  ASSERT_TRUE(thread->PostThreadMessage(WM_TEST_END, 9, 1));
  ASSERT_TRUE(thread->WaitForEnd(10000));
  EXPECT_EQ(thread->GetExitCode(), 9);
  EXPECT_EQ(m_seen.exits, 0);
  EXPECT_FALSE(m_seen.destroyed);
  EXPECT_EQ(thread->m_dlg.GetSafeHwnd(), nullptr);  // its window went with the thread
  delete thread;
  EXPECT_TRUE(m_seen.destroyed);
}

TEST_F(ThreadTest, AThreadDeletedBeforeItStartedNeverRuns) {
  auto* suspended =
      static_cast<CTestThread*>(AfxBeginThread(PX_RUNTIME_CLASS(CTestThread), 0, 0, CREATE_SUSPENDED));
  ASSERT_NE(suspended, nullptr);
  suspended->m_bAutoDelete = FALSE;
  delete suspended;
  EXPECT_TRUE(m_seen.initOn.empty());
  EXPECT_EQ(m_seen.exits, 0);
}
}  // namespace
