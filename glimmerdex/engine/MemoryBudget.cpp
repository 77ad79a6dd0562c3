/*
 * Admits rows strictly in turn order against a shared byte budget. Both Admit forms end in
 * AdmitLocked, which waits until its turn is the one served and Fits agrees, then books the need
 * and moves service to the next turn. Release replaces a holder's booking when its row ends. One
 * mutex guards the bookings, turns and closed flag, and a change that may let the served waiter go
 * on wakes it.
 */
#include "glimmerdex/engine/MemoryBudget.h"

#include <unistd.h>

CMemoryBudget::CMemoryBudget(unsigned long long bytes, int holders)
    : m_bytes(bytes),
      m_changed(static_cast<size_t>(holders)),
      m_waitingTurn(static_cast<size_t>(holders), -1),
      m_held(static_cast<size_t>(holders), 0) {}

void CMemoryBudget::WakeServed() {
  for (size_t holder = 0; holder < m_waitingTurn.size(); ++holder) {
    if (m_waitingTurn[holder] == static_cast<long long>(m_serving)) {
      m_changed[holder].notify_one();
      return;
    }
  }
}

bool CMemoryBudget::Fits(int holder, unsigned long long need) const {
  const unsigned long long others = m_total - m_held[static_cast<size_t>(holder)];
  // With nothing held by others any need passes, even one above the budget. Such a row can push
  // m_total over m_bytes, so the next line tests that first: with a budget of 100 and 130 held,
  // 100 - 130 would wrap to a huge unsigned number.
  if (others == 0) return true;
  return m_total <= m_bytes && need <= m_bytes - m_total;
}

bool CMemoryBudget::Admit(int holder, unsigned long long need, const std::function<void()>& giveUp) {
  // The turn is taken under the lock the admission is decided under: a
  // worker asking while no one waits and its need fits goes on at once,
  // where a turn taken apart could find an earlier one not yet served and
  // wait for a hand-over.
  std::unique_lock<std::mutex> lock(m_mutex);
  return AdmitLocked(lock, holder, m_nextTurn++, need, giveUp);
}

unsigned long long CMemoryBudget::TakeTurn() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nextTurn++;
}

bool CMemoryBudget::Admit(int holder, unsigned long long turn, unsigned long long need,
                          const std::function<void()>& giveUp) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return AdmitLocked(lock, holder, turn, need, giveUp);
}

bool CMemoryBudget::AdmitLocked(std::unique_lock<std::mutex>& lock, int holder, unsigned long long turn,
                                unsigned long long need, const std::function<void()>& giveUp) {
  unsigned long long& held = m_held[static_cast<size_t>(holder)];
  auto ready = [&] { return m_closed || (turn == m_serving && Fits(holder, need)); };
  if (!ready()) {
    // The holding stays counted while giveUp runs unlocked; once it returns, the bytes are booked
    // as free and the served waiter may fit.
    if (held != 0) {
      lock.unlock();
      giveUp();
      lock.lock();
      m_total -= held;
      held = 0;
      WakeServed();
    }
    m_waitingTurn[static_cast<size_t>(holder)] = static_cast<long long>(turn);
    m_changed[static_cast<size_t>(holder)].wait(lock, ready);
    m_waitingTurn[static_cast<size_t>(holder)] = -1;
  }
  if (m_closed) return false;
  held += need;
  m_total += need;
  ++m_serving;
  // The next turn may fit beside this row, so its waiter is woken now, not at the next Release.
  WakeServed();
  return true;
}

void CMemoryBudget::Release(int holder, unsigned long long heldNow) {
  std::lock_guard<std::mutex> lock(m_mutex);
  unsigned long long& held = m_held[static_cast<size_t>(holder)];
  m_total = m_total - held + heldNow;
  held = heldNow;
  WakeServed();
}

void CMemoryBudget::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_closed = true;
  for (std::condition_variable& changed : m_changed) changed.notify_all();
}

unsigned long long DefaultMemoryBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 1ull << 30;
  return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / 2;
}
