// The side of a queue that serves other threads (CUiQueueSide of
// platform/ui/UiQueue.h), and the hooks that give each thread its own
// queue. Everything the window layer does across threads is here: the
// registry of queues by thread number, posted tasks, waking a waiting
// thread, bars moved from other threads, and the window lock.
//
// Nothing of it exists until the first user-interface thread starts
// (CWinThread::CreateThread, or GetMessage): then the hooks are installed,
// the main thread's queue gets its side, and every thread that uses the
// window layer from then on gets a queue of its own, made when it first
// needs it; a user-interface thread gets its own before it starts, so that
// messages can be posted to it at once.
//
// The owner thread holds its window lock for as long as it runs and lets
// go of it only while it waits for messages. A host that draws the windows
// of another thread (a toolkit that draws on one thread only) reads them
// while it holds that lock, so it never sees them half changed.
//
// Program code reaches all this through WinThread.h.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "platform/ui/UiQueue.h"

class CWinThread;

class PX_DLL_EXPORT CUiThreadQueue : public CUiQueueSide {
 public:
  // The side of queue, owned by it; the owner is the calling thread until
  // Install makes the queue another thread's.
  explicit CUiThreadQueue(CUiQueue& queue);
  ~CUiThreadQueue() override;
  CUiThreadQueue(const CUiThreadQueue&) = delete;
  CUiThreadQueue& operator=(const CUiThreadQueue&) = delete;

  // Installs the hooks and gives the main thread's queue its side (once;
  // every entry point of the thread library calls it).
  static void EnsureStarted();
  // A queue for a thread that is about to start, registered under its number.
  static std::shared_ptr<CUiQueue> Make();
  // The side of the calling thread's queue (starting the library).
  static CUiThreadQueue& Current();
  // The side of queue; null for a queue without one.
  static CUiThreadQueue* Of(CUiQueue& queue);
  // Makes queue the calling thread's own (a user-interface thread at its start).
  static void Install(std::shared_ptr<CUiQueue> queue);
  // The queue of the thread with that id, or null when there is none.
  static std::shared_ptr<CUiQueue> Find(DWORD threadId);

  CUiQueue& Queue() { return m_queue; }
  // The thread's number for PostThreadMessage (never 0).
  DWORD ThreadId() const { return m_threadId; }
  // The thread ended: posting fails from now on.
  void MarkEnded();

  // ---- CUiQueueSide -------------------------------------------------------------
  bool IsOwnerThread() const override { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  bool HasEnded() const override { return m_ended.load(); }
  void Wake() override;
  bool PostTask(std::function<void()> task) override;
  void DispatchThreadMessage(const MSG& msg) override;
  void DropTasks() override;
  // Takes no lock and never waits; a request already pending costs one
  // atomic operation. The bar's thread repaints it at most about every
  // 15 ms; a toolkit that runs its loop is woken (CUiQueue::SetWaker).
  void BarMoved(WndNode* bar, bool changed) override;
  void SyncBars(bool evenIfEarly = false) override;
  std::mutex& WindowLock() override { return m_windowLock; }

  // ---- the owner thread ---------------------------------------------------------
  // Waits for the next message; false when it is WM_QUIT. The window lock
  // is let go while waiting.
  bool Wait(MSG* msg);
  // Runs the task a task message stands for; false when msg is not one.
  bool RunTask(const MSG& msg);
  // The owner takes its window lock for as long as it runs.
  void HoldWindowLock();
  void ReleaseWindowLock();

  // The thread's CWinThread (owner thread only).
  CWinThread* winThread = nullptr;

 private:
  using Clock = CUiQueue::Clock;

  CUiQueue& m_queue;
  const DWORD m_threadId;
  std::atomic<std::thread::id> m_owner;
  std::atomic<bool> m_ended{false};

  std::mutex m_taskMutex;
  std::map<WPARAM, std::function<void()>> m_tasks;
  WPARAM m_nextTask = 1;

  std::counting_semaphore<> m_wake{0};
  std::atomic<bool> m_wakePending{false};
  std::atomic<bool> m_barsDirty{false};
  Clock::time_point m_nextBarSync{};

  std::mutex m_windowLock;
  bool m_lockHeld = false;  // owner thread only
};

// The message that carries a posted task (a thread message).
constexpr UINT WM_PX_THREADTASK = 0x7FF0;
