// Helpers for tests with user-interface threads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>

#include "platform/threads/WinThread.h"

// Runs fn on thread (as a posted task) and waits for its result; a thread
// that does not run it within ten seconds ends the test program.
template <class F>
auto OnThread(CWinThread& thread, F fn) -> decltype(fn()) {
  using R = decltype(fn());
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> result = promise->get_future();
  EXPECT_TRUE(thread.PostTask([promise, fn] {
    if constexpr (std::is_void_v<R>) {
      fn();
      promise->set_value();
    } else {
      promise->set_value(fn());
    }
  }));
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the thread did not run the task";
    std::abort();
  }
  return result.get();
}

// Waits up to ten seconds for done() to become true.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}
