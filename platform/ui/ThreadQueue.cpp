/*
 * Holds one thread's messages, posted tasks and timers, which other threads may fill and the owner
 * drains. Posting adds an entry under m_mutex and wakes the owner; Wait loops over Peek, which
 * gives messages first and due timers after them, and sleeps until a wake or the next deadline. A
 * task travels as a thread message carrying its number, by which RunTask finds the function.
 * Progress bars moved by other threads bypass the messages: flags mark them and SyncBars reports
 * them. A registry of weak pointers finds a queue by thread number without keeping it alive.
 */
#include "platform/ui/ThreadQueue.h"

#include <algorithm>

#include "platform/ui/UiCore.h"

namespace {
constexpr auto kBarSyncInterval = std::chrono::milliseconds(15);

std::atomic<DWORD> g_nextThreadId{1};

// Thread number -> queue, for PostThreadMessage by number.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<DWORD, std::weak_ptr<CUiThreadQueue>>& Registry() {
  static std::map<DWORD, std::weak_ptr<CUiThreadQueue>> registry;
  return registry;
}

// The thread's queue. A thread's objects with destructors go before the
// program's static objects when the main thread leaves through exit(); a
// static object that still asks for the queue then (a host clearing it)
// gets one that lives on instead of the destroyed slot. The flag has no
// destructor, so it can be read at any time of the thread's end.
thread_local bool t_slotGone = false;
struct ThreadSlotHolder {
  std::shared_ptr<CUiThreadQueue> queue;
  ~ThreadSlotHolder() { t_slotGone = true; }
};
thread_local ThreadSlotHolder t_slot;

std::shared_ptr<CUiThreadQueue>& ThreadSlot() {
  if (t_slotGone) {
    static std::shared_ptr<CUiThreadQueue>* late = new std::shared_ptr<CUiThreadQueue>();
    return *late;
  }
  return t_slot.queue;
}

void Register(const std::shared_ptr<CUiThreadQueue>& queue) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[queue->ThreadId()] = queue;
}

void SyncTree(WndNode* node) {
  if (node->kind == WndKind::Progress && node->barSyncPending.exchange(false)) {
    UiCore::Changed(node, UiChange::Range);
  }
  for (auto& child : node->children) SyncTree(child.get());
}
}  // namespace

CUiThreadQueue::CUiThreadQueue() : m_threadId(g_nextThreadId.fetch_add(1)), m_owner(std::this_thread::get_id()) {}

CUiThreadQueue::~CUiThreadQueue() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(m_threadId);
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

std::shared_ptr<CUiThreadQueue> CUiThreadQueue::Make() {
  auto queue = std::make_shared<CUiThreadQueue>();
  Register(queue);
  return queue;
}

const std::shared_ptr<CUiThreadQueue>& CUiThreadQueue::CurrentShared() {
  std::shared_ptr<CUiThreadQueue>& slot = ThreadSlot();
  if (!slot) slot = Make();
  return slot;
}

CUiThreadQueue& CUiThreadQueue::Current() { return *CurrentShared(); }

void CUiThreadQueue::Install(std::shared_ptr<CUiThreadQueue> queue) {
  // The constructor recorded the thread that made the queue, so the owner is replaced here;
  // IsCurrent compares against it.
  queue->m_owner.store(std::this_thread::get_id());
  ThreadSlot() = std::move(queue);
}

std::shared_ptr<CUiThreadQueue> CUiThreadQueue::Find(DWORD threadId) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find(threadId);
  return it == Registry().end() ? nullptr : it->second.lock();
}

void CUiThreadQueue::MarkEnded() {
  m_ended.store(true);
  Clear();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Clear drops messages and tasks but leaves the timers.
  m_timers.clear();
}

// ---- any thread ----------------------------------------------------------------------

void CUiThreadQueue::Wake() {
  // Ten posts before the owner next clears the flag release the semaphore once, so its count does
  // not grow with the number of posts.
  if (!m_wakePending.exchange(true)) m_wake.release();
}

bool CUiThreadQueue::Post(const MSG& msg) {
  if (m_ended.load()) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(msg);
  }
  Wake();
  return true;
}

bool CUiThreadQueue::PostTask(std::function<void()> task) {
  if (m_ended.load() || !task) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Task and message go in under one lock, so the owner cannot take the message before its task
    // is stored.
    const WPARAM number = m_nextTask++;
    m_tasks.emplace(number, std::move(task));
    m_messages.push_back(MSG{nullptr, WM_PX_THREADTASK, number, 0, {}});
  }
  Wake();
  return true;
}

// A null window would match the thread messages and thread timers as well.
void CUiThreadQueue::Purge(WndNode* window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                                  [window](const MSG& m) { return m.hwnd == window; }),
                   m_messages.end());
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                [window](const Timer& t) { return t.window == window; }),
                 m_timers.end());
}

size_t CUiThreadQueue::Size() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages.size();
}

void CUiThreadQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.clear();
  m_tasks.clear();
}

UINT_PTR CUiThreadQueue::SetTimer(WndNode* window, UINT_PTR id, UINT elapse) {
  if (m_ended.load()) return 0;
  // At least 1 ms: with a zero interval a timer would be due again the moment it fired.
  const Clock::duration interval = std::chrono::milliseconds(std::max<UINT>(elapse, 1));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A thread timer ignores the id passed in and gets a fresh one, so each such call adds a
    // timer. For a window, a known id restarts that timer's period instead.
    if (!window) id = m_nextTimerId++;
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == m_timers.end()) {
      m_timers.push_back(Timer{window, id, interval, Clock::now() + interval});
    } else {
      it->interval = interval;
      it->due = Clock::now() + interval;
    }
  }
  // A sleeping owner must recompute its deadline, which the new timer may have brought forward.
  Wake();
  return id;
}

bool CUiThreadQueue::KillTimer(WndNode* window, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_timers.begin(), m_timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

void CUiThreadQueue::RequestBarSync(WndNode* bar) {
  if (bar->barSyncPending.exchange(true)) return;
  m_barsDirty.store(true);
  Wake();
  if (!m_hasWaker.load()) return;
  // The shared copy keeps the function alive if SetWaker replaces it meanwhile, and lets it run
  // without m_mutex held.
  std::shared_ptr<std::function<void()>> waker;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    waker = m_waker;
  }
  if (waker && *waker) (*waker)();
}

void CUiThreadQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_waker = waker ? std::make_shared<std::function<void()>>(std::move(waker)) : nullptr;
  m_hasWaker.store(m_waker != nullptr);
}

// ---- the owner thread -------------------------------------------------------------------

void CUiThreadQueue::SyncBars(bool evenIfEarly) {
  if (!m_barsDirty.load()) return;
  const Clock::time_point now = Clock::now();
  if (!evenIfEarly && now < m_nextBarSync) return;
  // Cleared before the walk: a request arriving during it sets the flag again. Clearing afterwards
  // could lose that request and leave its bar pending, and later requests for that bar would
  // return early.
  m_barsDirty.store(false);
  m_nextBarSync = now + kBarSyncInterval;
  for (WndNode* top : UiCore::TopLevels()) {
    if (UiCore::IsLive(top)) SyncTree(top);
  }
}

// The caller holds m_mutex. Without remove, a due timer stays due and is found again by the next
// call.
bool CUiThreadQueue::PeekLocked(MSG* msg, bool remove, Clock::time_point now) {
  if (!m_messages.empty()) {
    *msg = m_messages.front();
    if (remove) m_messages.pop_front();
    return true;
  }
  // Timers come last, and the one due longest first.
  Timer* due = nullptr;
  for (Timer& t : m_timers) {
    if (t.due <= now && (!due || t.due < due->due)) due = &t;
  }
  if (!due) return false;
  *msg = MSG{due->window, WM_TIMER, due->id, 0, {}};
  // Counted from now, not from the old due time: a 100 ms timer due at 1000 and taken at 1350
  // ticks once and is next due at 1450.
  if (remove) due->due = now + due->interval;
  return true;
}

bool CUiThreadQueue::Peek(MSG* msg, bool remove) {
  // Done before locking, since the reports may lead back to this queue and m_mutex is not
  // recursive.
  SyncBars();
  std::lock_guard<std::mutex> lock(m_mutex);
  return PeekLocked(msg, remove, Clock::now());
}

std::optional<CUiThreadQueue::Clock::time_point> CUiThreadQueue::NextDeadline() {
  std::optional<Clock::time_point> deadline;
  // Bars held back by the 15 ms spacing still need a wake-up when it ends.
  if (m_barsDirty.load()) deadline = m_nextBarSync;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Timer& t : m_timers) {
    if (!deadline || t.due < *deadline) deadline = t.due;
  }
  return deadline;
}

bool CUiThreadQueue::Wait(MSG* msg) {
  for (;;) {
    // Cleared before looking: a post that comes after an empty Peek then releases the semaphore,
    // and the wait below returns at once. A count left over from a message already taken costs
    // only one extra pass.
    m_wakePending.store(false);
    if (Peek(msg, true)) return msg->message != WM_QUIT;
    const std::optional<Clock::time_point> deadline = NextDeadline();
    // Remembered because ReleaseWindowLock resets m_lockHeld; a thread that did not hold the lock
    // must not take it afterwards.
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
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_tasks.find(msg.wParam);
    // Clear may have dropped the task after its message was taken; the message still counts as
    // handled.
    if (it == m_tasks.end()) return true;
    // Moved out so that it runs without m_mutex and can itself post tasks or set timers.
    task = std::move(it->second);
    m_tasks.erase(it);
  }
  task();
  return true;
}

// The mutex is not recursive, so the owner must not call this while it already holds the lock.
void CUiThreadQueue::HoldWindowLock() {
  m_windowLock.lock();
  m_lockHeld = true;
}

void CUiThreadQueue::ReleaseWindowLock() {
  m_lockHeld = false;
  m_windowLock.unlock();
}
