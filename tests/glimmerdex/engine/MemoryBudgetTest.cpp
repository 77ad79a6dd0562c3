// The memory budget of a parallel run: a need is admitted when it fits
// beside what is held, in the order asked; one larger than the whole
// budget once nothing else is held; a holder that has to wait first gives
// up what it kept; closing wakes every waiter.
#include "glimmerdex/engine/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// A holder asking in a thread of its own; Admitted() tells whether it got
// in within a short while.
class CAsker {
 public:
  CAsker(CMemoryBudget& budget, int holder, unsigned long long need)
      : m_thread([this, &budget, holder, need] {
          m_result = budget.Admit(holder, need, [this] { ++m_gaveUp; });
          m_done = true;
        }) {}
  ~CAsker() { m_thread.join(); }
  CAsker(const CAsker&) = delete;
  CAsker& operator=(const CAsker&) = delete;

  // Whether the asker was admitted (or refused) within wait milliseconds.
  bool DoneWithin(int wait) const {
    for (int i = 0; i < wait && !m_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_done;
  }
  bool Result() const { return m_result; }
  int GaveUp() const { return m_gaveUp; }

 private:
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_result{false};
  std::atomic<int> m_gaveUp{0};
  std::thread m_thread;
};

void Nothing() {}

TEST(MemoryBudget, NeedsFitBesideWhatIsHeldAndWaitForRoom) {
  CMemoryBudget budget(100, 3);
  ASSERT_TRUE(budget.Admit(0, 60, Nothing));
  ASSERT_TRUE(budget.Admit(1, 40, Nothing));  // exactly full
  CAsker third(budget, 2, 10);
  EXPECT_FALSE(third.DoneWithin(50));
  budget.Release(1, 35);  // 95 held: still no room for 10
  EXPECT_FALSE(third.DoneWithin(30));
  budget.Release(0, 0);
  ASSERT_TRUE(third.DoneWithin(2000));
  EXPECT_TRUE(third.Result());
  EXPECT_EQ(third.GaveUp(), 0);  // it held nothing to give up
}

TEST(MemoryBudget, NeedLargerThanTheBudgetRunsAlone) {
  CMemoryBudget budget(100, 3);
  ASSERT_TRUE(budget.Admit(0, 30, Nothing));
  budget.Release(0, 20);  // kept memory between rows
  ASSERT_TRUE(budget.Admit(1, 10, Nothing));

  // Holder 0 asks for more than everything: it gives up what it kept and
  // waits until nothing else is held.
  CAsker big(budget, 0, 500);
  EXPECT_FALSE(big.DoneWithin(50));
  EXPECT_EQ(big.GaveUp(), 1);
  // A small need that would fit asks after it and waits its turn.
  CAsker small(budget, 2, 5);
  EXPECT_FALSE(small.DoneWithin(30));
  budget.Release(1, 0);
  ASSERT_TRUE(big.DoneWithin(2000));
  EXPECT_TRUE(big.Result());
  EXPECT_FALSE(small.DoneWithin(30));  // the big one is held now
  budget.Release(0, 0);
  ASSERT_TRUE(small.DoneWithin(2000));
  EXPECT_TRUE(small.Result());
}

TEST(MemoryBudget, AloneMeansItsOwnKeptMemoryOnly) {
  CMemoryBudget budget(100, 2);
  ASSERT_TRUE(budget.Admit(0, 80, Nothing));
  budget.Release(0, 80);
  // Nothing else is held, so more than the budget is admitted at once and
  // without giving up the kept memory.
  int gaveUp = 0;
  EXPECT_TRUE(budget.Admit(0, 500, [&] { ++gaveUp; }));
  EXPECT_EQ(gaveUp, 0);
}

TEST(MemoryBudget, CloseWakesEveryWaiter) {
  CMemoryBudget budget(100, 3);
  ASSERT_TRUE(budget.Admit(0, 100, Nothing));
  CAsker first(budget, 1, 50);
  CAsker second(budget, 2, 50);
  EXPECT_FALSE(first.DoneWithin(30));
  budget.Close();
  ASSERT_TRUE(first.DoneWithin(2000));
  ASSERT_TRUE(second.DoneWithin(2000));
  EXPECT_FALSE(first.Result());
  EXPECT_FALSE(second.Result());
  EXPECT_FALSE(budget.Admit(0, 1, Nothing));
}
}  // namespace
