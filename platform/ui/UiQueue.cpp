/*
 * Holds the messages and timers of a thread under one mutex and hands them out through Peek,
 * waiting messages before due timers. Post and SetTimer store their entry, release the mutex and
 * then wake the side, if there is one. Side and waker are called without the mutex held, since it
 * is not recursive and they may come back into the queue. The installed hooks decide which queue a
 * thread gets; without them it is the main one.
 */
#include "platform/ui/UiQueue.h"

#include <algorithm>

namespace {
std::atomic<CUiThreadHooks*> g_hooks{nullptr};
}  // namespace

CUiQueueSide::~CUiQueueSide() = default;
CUiThreadHooks::~CUiThreadHooks() = default;

// Release here pairs with acquire in the getter: a thread that sees the pointer also sees the
// hooks object as it was built before.
void AfxInstallUiThreadHooks(CUiThreadHooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }
CUiThreadHooks* AfxUiThreadHooks() { return g_hooks.load(std::memory_order_acquire); }

CUiQueue::CUiQueue() = default;
CUiQueue::~CUiQueue() = default;

const std::shared_ptr<CUiQueue>& CUiQueue::Main() {
  // Only a raw pointer is static, so no destructor runs for the queue at exit.
  static const std::shared_ptr<CUiQueue>* main = new std::shared_ptr<CUiQueue>(std::make_shared<CUiQueue>());
  return *main;
}

const std::shared_ptr<CUiQueue>& CUiQueue::CurrentShared() {
  if (CUiThreadHooks* hooks = AfxUiThreadHooks()) return hooks->CurrentQueue();
  return Main();
}

void CUiQueue::SetSide(std::unique_ptr<CUiQueueSide> side) {
  // Ownership is taken before the pointer is published. Readers use that pointer without a lock,
  // so replacing a side would destroy one they may still hold.
  m_ownedSide = std::move(side);
  m_side.store(m_ownedSide.get(), std::memory_order_release);
}

bool CUiQueue::IsCurrent() const {
  const CUiQueueSide* side = Side();
  return !side || side->IsOwnerThread();
}

bool CUiQueue::HasEnded() const {
  const CUiQueueSide* side = Side();
  return side && side->HasEnded();
}

bool CUiQueue::Post(const MSG& msg) {
  if (HasEnded()) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(msg);
  }
  if (CUiQueueSide* side = Side()) side->Wake();
  return true;
}

// Matches by address, so it must run before a new node can reuse that address and receive the old
// entries. Null matches thread messages and thread timers.
void CUiQueue::Purge(WndNode* window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                                  [window](const MSG& m) { return m.hwnd == window; }),
                   m_messages.end());
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                [window](const Timer& t) { return t.window == window; }),
                 m_timers.end());
}

size_t CUiQueue::Size() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages.size();
}

void CUiQueue::Clear() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
  }
  if (CUiQueueSide* side = Side()) side->DropTasks();
}

UINT_PTR CUiQueue::SetTimer(WndNode* window, UINT_PTR id, UINT elapse) {
  if (HasEnded()) return 0;
  // At least 1 ms, since a zero interval would leave the timer due again at once.
  const Clock::duration interval = std::chrono::milliseconds(std::max<UINT>(elapse, 1));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller's id is ignored here, so each call without a window adds another timer.
    if (!window) id = m_nextTimerId++;
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == m_timers.end()) {
      m_timers.push_back(Timer{window, id, interval, Clock::now() + interval});
    } else {
      // Setting an existing timer again restarts its full period instead of adding a second one.
      it->interval = interval;
      it->due = Clock::now() + interval;
    }
  }
  if (CUiQueueSide* side = Side()) side->Wake();
  return id;
}

bool CUiQueue::KillTimer(WndNode* window, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_timers.begin(), m_timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == m_timers.end()) return false;
  // Ticks are made in Peek, not stored, so none stays queued for the removed timer.
  m_timers.erase(it);
  return true;
}

void CUiQueue::DropTimers() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_timers.clear();
}

bool CUiQueue::Peek(MSG* msg, bool remove) {
  if (CUiQueueSide* side = Side()) side->SyncBars(false);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_messages.empty()) {
    *msg = m_messages.front();
    if (remove) m_messages.pop_front();
    return true;
  }
  // Timers come last, and the one due longest first.
  const Clock::time_point now = Clock::now();
  // Points into m_timers, so it is valid only while the lock is held.
  Timer* due = nullptr;
  for (Timer& t : m_timers) {
    if (t.due <= now && (!due || t.due < due->due)) due = &t;
  }
  if (!due) return false;
  *msg = MSG{due->window, WM_TIMER, due->id, 0, {}};
  // Counted from now, not from the missed time: a 100 ms timer due at 1000 but read at 1350 is
  // next due at 1450. Without remove it stays due and is reported again.
  if (remove) due->due = now + due->interval;
  return true;
}

std::optional<CUiQueue::Clock::time_point> CUiQueue::NextTimerDue() {
  std::optional<Clock::time_point> deadline;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Timer& t : m_timers) {
    if (!deadline || t.due < *deadline) deadline = t.due;
  }
  return deadline;
}

void CUiQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Shared so that CallWaker can copy it under the lock and run it afterwards, even if it is
  // replaced meanwhile.
  m_waker = waker ? std::make_shared<std::function<void()>>(std::move(waker)) : nullptr;
  m_hasWaker.store(m_waker != nullptr);
}

void CUiQueue::CallWaker() {
  if (!m_hasWaker.load()) return;
  std::shared_ptr<std::function<void()>> waker;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    waker = m_waker;
  }
  if (waker && *waker) (*waker)();
}
