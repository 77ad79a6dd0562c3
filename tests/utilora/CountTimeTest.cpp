/*
 * Drives the stopwatch from a fake tick counter, so elapsed times are exact and no test has to
 * sleep. Each test installs a FakeClock, starts a timer, advances the shared g_fakeTicks and
 * compares the reading; the clock's destructor takes the fake source out again.
 */
#include "utilora/PxCountTime.h"

#include "platform/base/Tick.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {
DWORD g_fakeTicks = 0;
DWORD FakeTicks() { return g_fakeTicks; }

// Puts the tick counter under the test's control for its lifetime.
class FakeClock {
 public:
  explicit FakeClock(DWORD start) {
    g_fakeTicks = start;
    SetTickSource(&FakeTicks);
  }
  ~FakeClock() { SetTickSource(nullptr); }
  void Advance(DWORD ms) { g_fakeTicks += ms; }
};
}  // namespace

TEST(CountTime, ElapsedMillisecondsAndSeconds) {
  FakeClock clock(1000);
  CPxCountTime timer;
  timer.StartCount();
  clock.Advance(1234);
  EXPECT_EQ(timer.GetCountM(), 1234u);
  EXPECT_DOUBLE_EQ(timer.GetCount(), 1.234);
}

TEST(CountTime, ElapsedTimeIsRightAcrossTheCounterWrap) {
  FakeClock clock(0xFFFFFF00u);
  CPxCountTime timer;
  timer.StartCount();
  clock.Advance(0x200);  // the counter is now 0x100
  EXPECT_EQ(timer.GetCountM(), 0x200u);

  // This clock shares g_fakeTicks with the first and resets it to 5. Adding 0xFFFFFFFF leaves the
  // counter at 4, and 4 - 5 modulo 2^32 is 0xFFFFFFFF, the longest time a 32-bit difference can
  // hold.
  FakeClock longRun(5);
  timer.StartCount();
  longRun.Advance(0xFFFFFFFFu);
  EXPECT_EQ(timer.GetCountM(), 0xFFFFFFFFu);
}

TEST(CountTime, DisplayCountShowsSecondsInAnOkBox) {
  CHeadlessHost host;
  FakeClock clock(50);
  CPxCountTime timer;
  timer.StartCount();
  clock.Advance(1234);
  timer.DisplayCount();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, CString("経過時間： 1.234 秒"));
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_OK);
}

TEST(CountTime, CopiesKeepTheStart) {
  FakeClock clock(10);
  CPxCountTime timer;
  timer.StartCount();
  const CPxCountTime copy(timer);
  CPxCountTime assigned;
  assigned = timer;
  clock.Advance(70);
  EXPECT_EQ(copy.GetCountM(), 70u);
  EXPECT_EQ(assigned.GetCountM(), 70u);
  // 10 + 70: with a start of 0 the reading is the counter itself.
  EXPECT_EQ(CPxCountTime().GetCountM(), 80u);  // a new timer counts from 0
}
