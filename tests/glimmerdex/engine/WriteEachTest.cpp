// The page writers: every index before a failure is written, at every job
// count, and the first failure in index order is the one thrown.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "glimmerdex/engine/WriteEach.h"

namespace {
TEST(WriteEachTest, FirstFailureInIndexOrderIsThrownAndEveryIndexBeforeItIsWritten) {
  for (const int jobs : {1, 3, 8, 0}) {
    SCOPED_TRACE(jobs);
    std::mutex mutex;
    std::set<int> written;
    try {
      WriteEach(200, jobs, [&](int index) {
        if (index == 40 || index == 120) throw std::to_string(index);
        std::lock_guard<std::mutex> lock(mutex);
        written.insert(index);
      });
      FAIL() << "nothing thrown";
    } catch (const std::string& failure) {
      EXPECT_EQ(failure, "40");
    }
    for (int index = 0; index < 40; ++index) EXPECT_EQ(written.count(index), 1u) << index;
    if (jobs == 1) EXPECT_EQ(written.size(), 40u);  // nothing after the failure
  }
  std::atomic<int> calls{0};
  WriteEach(0, 4, [&](int) { ++calls; });
  WriteEach(5, 16, [&](int) { ++calls; });
  EXPECT_EQ(calls, 5);
}
}  // namespace
