// The queue of window messages and timers of one thread (MessageQueue.h is
// how program code reaches it). A program that starts no user-interface
// thread has one queue, the main thread's: every window belongs to it and
// every message goes through it.
//
// User-interface threads live in the thread library (platform/threads).
// When it starts its first thread it installs its hooks here and gives
// every queue a side (CUiQueueSide) that serves other threads: a queue of
// its own for each thread, posted tasks, wake-ups, bars moved from other
// threads, and the lock over the windows of the queue's thread. A window
// belongs to the queue of the thread that made it (a child window to its
// parent's), and its messages are handled there. The window layer reaches
// that library through this file only; without it nothing here locks for
// another thread but the queue's own list.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/MessageQueue.h"

class CUiQueue;
class CWnd;

// What a queue can do for other threads (made by the thread library).
class PX_DLL_EXPORT CUiQueueSide {
 public:
  virtual ~CUiQueueSide();
  // True on the thread that owns the queue.
  virtual bool IsOwnerThread() const = 0;
  // The thread has ended: posting fails from now on.
  virtual bool HasEnded() const = 0;
  // Any thread: a message or a timer came; the owner looks again.
  virtual void Wake() = 0;
  // Any thread: runs task on the owner thread when its loop gets to it;
  // false when the thread has ended.
  virtual bool PostTask(std::function<void()> task) = 0;
  // The owner: a message without window (a posted task, or one for the
  // handlers of the thread's CWinThread).
  virtual void DispatchThreadMessage(const MSG& msg) = 0;
  // The messages of the queue were dropped: so go the tasks they stood for.
  virtual void DropTasks() = 0;
  // Another thread moved a bar of this queue's thread (changed: its values
  // did change): the owner repaints it soon; the host may serve the
  // thread's windows now.
  virtual void BarMoved(WndNode* bar, bool changed) = 0;
  // The owner: repaints the bars other threads moved, when it is time (or
  // now).
  virtual void SyncBars(bool evenIfEarly) = 0;
  // Held by the owner thread while it runs; a host that draws the thread's
  // windows on another thread reads them while it holds it.
  virtual std::mutex& WindowLock() = 0;
};

// The thread library's answers for the calling thread.
class PX_DLL_EXPORT CUiThreadHooks {
 public:
  virtual ~CUiThreadHooks();
  // The calling thread's queue.
  virtual const std::shared_ptr<CUiQueue>& CurrentQueue() = 0;
  // The main window slot of the calling user-interface thread; null on
  // other threads (they share the application's).
  virtual CWnd** ThreadMainWnd() = 0;
  // A modal loop for window on a user-interface thread whose host cannot
  // run one there: the thread's own messages until EndModalLoop.
  virtual void RunModalLoop(CWnd& window) = 0;
  virtual void EndModalLoop(CWnd& window) = 0;
};

// Installed once by the thread library; null in a program that never
// started a user-interface thread.
PX_DLL_EXPORT void AfxInstallUiThreadHooks(CUiThreadHooks* hooks);
PX_DLL_EXPORT CUiThreadHooks* AfxUiThreadHooks();

class PX_DLL_EXPORT CUiQueue {
 public:
  using Clock = std::chrono::steady_clock;

  CUiQueue();
  ~CUiQueue();
  CUiQueue(const CUiQueue&) = delete;
  CUiQueue& operator=(const CUiQueue&) = delete;

  // The main thread's queue: made on first use and never destroyed, so
  // that static objects may still use it while the program ends.
  static const std::shared_ptr<CUiQueue>& Main();
  // The calling thread's queue (the main one without user-interface
  // threads).
  static const std::shared_ptr<CUiQueue>& CurrentShared();
  static CUiQueue& Current() { return *CurrentShared(); }

  // The side that serves other threads; null until the thread library
  // gives it one (once).
  CUiQueueSide* Side() const { return m_side.load(std::memory_order_acquire); }
  void SetSide(std::unique_ptr<CUiQueueSide> side);
  // True on the queue's thread; without a side the one queue is every
  // caller's.
  bool IsCurrent() const;
  bool HasEnded() const;
  // The thread that made the queue.
  std::thread::id Maker() const { return m_maker; }

  // False when the queue's thread has ended.
  bool Post(const MSG& msg);
  // Drops the messages and timers of a window.
  void Purge(WndNode* window);
  size_t Size();
  void Clear();
  // A timer of window (null: a thread timer, whose id is chosen here and
  // returned). Due timers give WM_TIMER when nothing else waits, one at a
  // time: a thread that was busy for several periods gets one tick.
  UINT_PTR SetTimer(WndNode* window, UINT_PTR id, UINT elapse);
  bool KillTimer(WndNode* window, UINT_PTR id);
  void DropTimers();
  // The next message (a due timer gives WM_TIMER); false when there is none.
  bool Peek(MSG* msg, bool remove);
  // When the next timer is due; none without timers.
  std::optional<Clock::time_point> NextTimerDue();

  // How a toolkit whose event loop runs this queue's thread is woken from
  // another thread (the thread library calls it when a bar moved there).
  void SetWaker(std::function<void()> waker);
  void CallWaker();

  // Per-thread state of the window layer (owner thread only).
  WndNode* active = nullptr;
  int pumpDepth = 0;

 private:
  struct Timer {
    WndNode* window;
    UINT_PTR id;
    Clock::duration interval;
    Clock::time_point due;
  };

  const std::thread::id m_maker = std::this_thread::get_id();
  std::mutex m_mutex;  // messages and timers (other threads post here)
  std::deque<MSG> m_messages;
  std::vector<Timer> m_timers;
  UINT_PTR m_nextTimerId = 1;
  std::atomic<bool> m_hasWaker{false};
  std::shared_ptr<std::function<void()>> m_waker;  // guarded by m_mutex

  std::unique_ptr<CUiQueueSide> m_ownedSide;
  std::atomic<CUiQueueSide*> m_side{nullptr};
};
