// The message queue of one thread, with its timers and the lock over its
// windows. Every thread that uses the window layer has one, made when it
// first needs it; a user-interface thread (CWinThread) gets its own before
// it starts, so that messages can be posted to it at once. A window
// belongs to the queue of the thread that made it (a child window to its
// parent's), and its messages are handled there.
//
// The owner thread holds its window lock for as long as it runs and lets
// go of it only while it waits for messages. A host that draws the windows
// of another thread (a toolkit that draws on one thread only) reads them
// while it holds that lock, so it never sees them half changed.
//
// Program code reaches all this through MessageQueue.h and WinThread.h.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/ui/MessageQueue.h"

class CWinThread;

class PX_DLL_EXPORT CUiThreadQueue {
 public:
  // A queue for a thread that is about to start (Install makes it its own).
  CUiThreadQueue();
  ~CUiThreadQueue();
  CUiThreadQueue(const CUiThreadQueue&) = delete;
  CUiThreadQueue& operator=(const CUiThreadQueue&) = delete;

  // A queue for a thread that is about to start, registered under its number.
  static std::shared_ptr<CUiThreadQueue> Make();
  // The calling thread's queue, made on first use.
  static CUiThreadQueue& Current();
  static const std::shared_ptr<CUiThreadQueue>& CurrentShared();
  // Makes queue the calling thread's own (a user-interface thread at its start).
  static void Install(std::shared_ptr<CUiThreadQueue> queue);
  // The queue of the thread with that id, or null when there is none.
  static std::shared_ptr<CUiThreadQueue> Find(DWORD threadId);

  // The thread's number for PostThreadMessage (never 0).
  DWORD ThreadId() const { return m_threadId; }
  bool IsCurrent() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // The thread ended: posting fails from now on.
  void MarkEnded();
  bool HasEnded() const { return m_ended.load(); }

  // ---- any thread ---------------------------------------------------------------
  // False when the thread has ended.
  bool Post(const MSG& msg);
  // Runs task on the owner thread when its loop gets to it (a thread message).
  bool PostTask(std::function<void()> task);
  // Drops the messages and timers of a window.
  void Purge(WndNode* window);
  size_t Size();
  void Clear();
  // A timer of window (null: a thread timer, whose id is chosen here and
  // returned). Due timers give WM_TIMER when nothing else waits, one at a
  // time: a thread that was busy for several periods gets one tick.
  UINT_PTR SetTimer(WndNode* window, UINT_PTR id, UINT elapse);
  bool KillTimer(WndNode* window, UINT_PTR id);
  // A progress bar of this thread was moved by another thread: the owner
  // repaints it soon (at most about every 15 ms). Takes no lock and never
  // waits; a request already pending costs one atomic operation.
  void RequestBarSync(WndNode* bar);
  // Called from the moving thread whenever a bar asks for a repaint, for a
  // thread whose loop belongs to a toolkit (which then lets the owner
  // repaint: SyncBars).
  void SetWaker(std::function<void()> waker);

  // ---- the owner thread ---------------------------------------------------------
  // The next message (a due timer gives WM_TIMER); false when there is none.
  bool Peek(MSG* msg, bool remove);
  // Waits for the next message; false when it is WM_QUIT. The window lock
  // is let go while waiting.
  bool Wait(MSG* msg);
  // Runs the task a task message stands for; false when msg is not one.
  bool RunTask(const MSG& msg);
  // Repaints the bars other threads moved, when it is time.
  void SyncBars(bool evenIfEarly = false);
  std::mutex& WindowLock() { return m_windowLock; }
  // The owner takes its window lock for as long as it runs.
  void HoldWindowLock();
  void ReleaseWindowLock();

  // Per-thread state of the window layer (owner thread only).
  WndNode* active = nullptr;
  int pumpDepth = 0;
  CWinThread* winThread = nullptr;

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    WndNode* window;
    UINT_PTR id;
    Clock::duration interval;
    Clock::time_point due;
  };
  void Wake();
  bool PeekLocked(MSG* msg, bool remove, Clock::time_point now);
  std::optional<Clock::time_point> NextDeadline();

  const DWORD m_threadId;
  std::atomic<std::thread::id> m_owner;
  std::atomic<bool> m_ended{false};

  std::mutex m_mutex;  // messages, tasks, timers
  std::deque<MSG> m_messages;
  std::map<WPARAM, std::function<void()>> m_tasks;
  WPARAM m_nextTask = 1;
  std::vector<Timer> m_timers;
  UINT_PTR m_nextTimerId = 1;

  std::counting_semaphore<> m_wake{0};
  std::atomic<bool> m_wakePending{false};
  std::atomic<bool> m_barsDirty{false};
  Clock::time_point m_nextBarSync{};
  std::atomic<bool> m_hasWaker{false};
  std::shared_ptr<std::function<void()>> m_waker;  // guarded by m_mutex

  std::mutex m_windowLock;
  bool m_lockHeld = false;  // owner thread only
};

// The message that carries a posted task (a thread message).
constexpr UINT WM_PX_THREADTASK = 0x7FF0;
