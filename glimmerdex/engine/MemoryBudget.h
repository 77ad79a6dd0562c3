// The memory the workers of a run share. Each worker is a holder: while it
// makes a row it holds the row's need, between rows what it kept from the
// last one (the picture memory a thread keeps for its next picture). A
// row is admitted when its need fits beside everything held, turns being
// given in the order they were taken (by default when the worker asks); a
// row larger than the whole budget is admitted once nothing else is held,
// and so runs alone.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class CMemoryBudget {
 public:
  CMemoryBudget(unsigned long long bytes, int holders);
  CMemoryBudget(const CMemoryBudget&) = delete;
  CMemoryBudget& operator=(const CMemoryBudget&) = delete;

  // Waits for holder's turn and for need to fit; the holder then holds
  // what it held plus need. A holder that has to wait first gives up what
  // it holds: giveUp runs (without the lock) and its holding becomes 0.
  // False, without admission, once Close was called.
  bool Admit(int holder, unsigned long long need, const std::function<void()>& giveUp);
  // The same with a turn taken before (TakeTurn): a worker that takes its
  // turn with its row is admitted after the rows taken before it, however
  // long it takes to learn the row's need. Every turn taken is to be used.
  unsigned long long TakeTurn();
  bool Admit(int holder, unsigned long long turn, unsigned long long need, const std::function<void()>& giveUp);
  // The holder's row has ended; it now holds held.
  void Release(int holder, unsigned long long held);
  // Every waiting and later Admit returns false.
  void Close();

  unsigned long long Bytes() const { return m_bytes; }

 private:
  bool Fits(int holder, unsigned long long need) const;
  bool AdmitLocked(std::unique_lock<std::mutex>& lock, int holder, unsigned long long turn, unsigned long long need,
                   const std::function<void()>& giveUp);
  // With the lock held: wakes the one holder that may be admitted now, the
  // one waiting with the turn being served (no other could go on).
  void WakeServed();

  const unsigned long long m_bytes;
  std::mutex m_mutex;
  // Each holder waits on its own condition, so that a change wakes one.
  std::vector<std::condition_variable> m_changed;
  std::vector<long long> m_waitingTurn;  // of each holder, -1 while it does not wait
  std::vector<unsigned long long> m_held;
  unsigned long long m_total = 0;  // the sum of m_held
  unsigned long long m_nextTurn = 0;
  unsigned long long m_serving = 0;
  bool m_closed = false;
};

// Half of the machine's physical memory, the default budget of a run (1 GB
// when the system does not say).
unsigned long long DefaultMemoryBudget();
