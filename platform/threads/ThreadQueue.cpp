/*
 * Gives each thread that uses the window layer a queue of its own and carries work between
 * threads. Messages, numbered tasks and marks on moved bars come in from other threads; the owner
 * collects them in Wait, RunTask and SyncBars. Wake ends the owner's sleep through a semaphore.
 * EnsureStarted has to run before a queue is made here, because it completes the main queue and
 * installs the hooks.
 */
#include "platform/threads/ThreadQueue.h"

#include <set>
#include <vector>

#include "platform/threads/WinThread.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

namespace {
// The least time between two bar passes: one at 100 ms puts the next at 115 ms, unless SyncBars is
// told to go early.
constexpr auto kBarSyncInterval = std::chrono::milliseconds(15);

// Starts at 1, which leaves 0 to mean no thread.
std::atomic<DWORD> g_nextThreadId{1};

// Thread number -> queue, for PostThreadMessage by number. Never
// destroyed: a queue may go while the program's static objects do.
std::mutex& RegistryMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}
// The entries are weak, so the registry keeps no queue alive. Hold RegistryMutex while using the
// map.
std::map<DWORD, std::weak_ptr<CUiQueue>>& Registry() {
  static auto* registry = new std::map<DWORD, std::weak_ptr<CUiQueue>>;
  return *registry;
}

// The number comes from the queue's side, so SetSide must come first.
void Register(const std::shared_ptr<CUiQueue>& queue) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[CUiThreadQueue::Of(*queue)->ThreadId()] = queue;
}

// The queue of a thread other than the main one. A thread's objects with
// destructors go before the program's static objects when the main thread
// leaves through exit(); a static object that still asks for the queue
// then gets one that lives on instead of the destroyed slot. The flag has
// no destructor, so it can be read at any time of the thread's end.
thread_local bool t_slotGone = false;
struct ThreadSlotHolder {
  std::shared_ptr<CUiQueue> queue;
  ~ThreadSlotHolder() { t_slotGone = true; }
};
thread_local ThreadSlotHolder t_slot;

std::shared_ptr<CUiQueue>& ThreadSlot() {
  if (t_slotGone) {
    static std::shared_ptr<CUiQueue>* late = new std::shared_ptr<CUiQueue>();
    return *late;
  }
  return t_slot.queue;
}

// The exchange clears the mark before the change is reported, so a move that arrives meanwhile
// marks the bar again.
void SyncTree(WndNode* node) {
  if (node->kind == WndKind::Progress && node->barSyncPending.exchange(false)) {
    UiCore::Changed(node, UiChange::Range);
  }
  for (auto& child : node->children) SyncTree(child.get());
}

// Modal loops of user-interface threads that have been told to end.
thread_local std::set<const CWnd*> t_endedLoops;

class CThreadHooks : public CUiThreadHooks {
 public:
  // The main thread's slot stays empty and it is answered with the main queue; another thread gets
  // a queue on its first call and keeps it in its slot.
  const std::shared_ptr<CUiQueue>& CurrentQueue() override {
    std::shared_ptr<CUiQueue>& slot = ThreadSlot();
    if (slot) return slot;
    const std::shared_ptr<CUiQueue>& main = CUiQueue::Main();
    if (main->IsCurrent()) return main;
    slot = CUiThreadQueue::Make();
    return slot;
  }

  CWnd** ThreadMainWnd() override {
    CWinThread* thread = AfxGetThread();
    return thread ? &thread->m_pMainWnd : nullptr;
  }

  void RunModalLoop(CWnd& window) override {
    // A mark left by an EndModalLoop that had no loop to end would stop this one at once.
    t_endedLoops.erase(&window);
    MSG msg;
    while (window.GetSafeHwnd() && t_endedLoops.count(&window) == 0) {
      if (!GetMessage(&msg)) {
        // This loop has used up the WM_QUIT, so it is posted again with the same code for the loop
        // outside.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      CWinThread* thread = AfxGetThread();
      if (!thread || !thread->PreTranslateMessage(&msg)) DispatchMessage(msg);
    }
    t_endedLoops.erase(&window);
  }

  // The set belongs to the calling thread, so this must be called on the thread that runs the
  // loop.
  void EndModalLoop(CWnd& window) override {
    t_endedLoops.insert(&window);
    PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the loop
  }
};
}  // namespace

CUiThreadQueue::CUiThreadQueue(CUiQueue& queue)
    : m_queue(queue), m_threadId(g_nextThreadId.fetch_add(1)), m_owner(std::this_thread::get_id()) {}

CUiThreadQueue::~CUiThreadQueue() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(m_threadId);
  // When the queue goes, its last shared pointer is already gone and the entry has expired.
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

void CUiThreadQueue::EnsureStarted() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The main queue was the one queue of every caller until now: it
    // stays the queue of the thread that made it.
    const std::shared_ptr<CUiQueue>& main = CUiQueue::Main();
    auto side = std::make_unique<CUiThreadQueue>(*main);
    // The constructor took the calling thread as owner, which may not be the thread that made the
    // main queue.
    side->m_owner.store(main->Maker());
    main->SetSide(std::move(side));
    Register(main);
    static CThreadHooks* hooks = new CThreadHooks;
    AfxInstallUiThreadHooks(hooks);
  });
}

std::shared_ptr<CUiQueue> CUiThreadQueue::Make() {
  EnsureStarted();
  auto queue = std::make_shared<CUiQueue>();
  queue->SetSide(std::make_unique<CUiThreadQueue>(*queue));
  Register(queue);
  return queue;
}

CUiThreadQueue& CUiThreadQueue::Current() {
  EnsureStarted();
  return *Of(CUiQueue::Current());
}

CUiThreadQueue* CUiThreadQueue::Of(CUiQueue& queue) { return static_cast<CUiThreadQueue*>(queue.Side()); }

void CUiThreadQueue::Install(std::shared_ptr<CUiQueue> queue) {
  // Make ran on the starting thread and left that one as the owner.
  Of(*queue)->m_owner.store(std::this_thread::get_id());
  ThreadSlot() = std::move(queue);
}

std::shared_ptr<CUiQueue> CUiThreadQueue::Find(DWORD threadId) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

void CUiThreadQueue::MarkEnded() {
  // The flag goes up before the queue is emptied, so a later PostTask is refused.
  m_ended.store(true);
  m_queue.Clear();
  m_queue.DropTimers();
}

// ---- any thread ----------------------------------------------------------------------

void CUiThreadQueue::Wake() {
  // Ten calls before the owner next looks release the semaphore once.
  if (!m_wakePending.exchange(true)) m_wake.release();
}

bool CUiThreadQueue::PostTask(std::function<void()> task) {
  if (m_ended.load() || !task) return false;
  WPARAM number = 0;
  {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    number = m_nextTask++;
    // The task is stored before its message is posted, since the owner may take the message at
    // once.
    m_tasks.emplace(number, std::move(task));
  }
  if (m_queue.Post(MSG{nullptr, WM_PX_THREADTASK, number, 0, {}})) return true;
  // Declared before the lock, so it is destroyed after the unlock and the task's own state goes
  // without the mutex held.
  std::function<void()> dropped;
  std::lock_guard<std::mutex> lock(m_taskMutex);
  if (auto it = m_tasks.find(number); it != m_tasks.end()) {
    dropped = std::move(it->second);
    m_tasks.erase(it);
  }
  return false;
}

void CUiThreadQueue::DropTasks() {
  std::map<WPARAM, std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    dropped.swap(m_tasks);
  }
  // The tasks' own state goes here, outside the lock.
}

void CUiThreadQueue::BarMoved(WndNode* bar, bool changed) {
  if (changed && !bar->barSyncPending.exchange(true)) {
    // Set after the bar's own mark, so a pass that sees this flag also finds the bar.
    m_barsDirty.store(true);
    Wake();
    m_queue.CallWaker();
  }
  UiHost().ServeThreadWindows(m_queue, false);
}

// ---- the owner thread -------------------------------------------------------------------

void CUiThreadQueue::DispatchThreadMessage(const MSG& msg) {
  if (RunTask(msg)) return;
  if (winThread) winThread->DispatchThreadMessage(msg);
}

void CUiThreadQueue::SyncBars(bool evenIfEarly) {
  if (!m_barsDirty.load()) return;
  const Clock::time_point now = Clock::now();
  // Too early: the dirty flag stays set, and Wait uses m_nextBarSync as a deadline.
  if (!evenIfEarly && now < m_nextBarSync) return;
  // Cleared before the walk, so a bar moved during it asks for another pass.
  m_barsDirty.store(false);
  m_nextBarSync = now + kBarSyncInterval;
  for (WndNode* top : UiCore::TopLevels()) {
    if (UiCore::IsLive(top)) SyncTree(top);
  }
}

bool CUiThreadQueue::Wait(MSG* msg) {
  for (;;) {
    // Cleared before the peek: a wake that comes after the peek then releases the semaphore and
    // the sleep below ends at once. Cleared later, it could be lost.
    m_wakePending.store(false);
    if (m_queue.Peek(msg, true)) return msg->message != WM_QUIT;
    std::optional<Clock::time_point> deadline = m_queue.NextTimerDue();
    // The earlier deadline wins: with a timer due in 40 ms and bars in 10, the sleep is 10 ms.
    if (m_barsDirty.load() && (!deadline || m_nextBarSync < *deadline)) deadline = m_nextBarSync;
    // Remembered here because ReleaseWindowLock resets m_lockHeld; a thread that did not hold the
    // lock waits without touching it.
    const bool held = m_lockHeld;
    if (held) ReleaseWindowLock();
    if (deadline) {
      (void)m_wake.try_acquire_until(*deadline);
    } else {
      m_wake.acquire();
    }
    if (held) HoldWindowLock();
  }
}

bool CUiThreadQueue::RunTask(const MSG& msg) {
  if (msg.hwnd || msg.message != WM_PX_THREADTASK) return false;
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    auto it = m_tasks.find(msg.wParam);
    // The task was dropped, but the message is still a task's and must not reach the thread's
    // handlers.
    if (it == m_tasks.end()) return true;
    task = std::move(it->second);
    m_tasks.erase(it);
  }
  // Runs outside the lock, so a task can post further tasks to its own queue without a deadlock.
  task();
  return true;
}

// The mutex is not recursive: a thread that holds it must not call this again.
void CUiThreadQueue::HoldWindowLock() {
  m_windowLock.lock();
  m_lockHeld = true;
}

void CUiThreadQueue::ReleaseWindowLock() {
  m_lockHeld = false;
  m_windowLock.unlock();
}
