/*
 * Workers draw indexes from one shared atomic counter until it reaches count or a failure sets the
 * shared flag; exceptions are held per index and rethrown only after the joins.
 */
#include "glimmerdex/engine/WriteEach.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void WriteEach(int count, int jobs, const std::function<void(int)>& write) {
  if (jobs < 1) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min(jobs, count);
  std::vector<std::exception_ptr> failures(static_cast<size_t>(std::max(count, 0)));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i = next++; i < count && !failed; i = next++) {
      try {
        write(i);
      } catch (...) {
        // Each index is drawn once, so no two threads write the same slot and the vector needs no
        // lock.
        failures[static_cast<size_t>(i)] = std::current_exception();
        failed = true;
      }
    }
  };
  if (jobs <= 1) {
    work();
  } else {
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}
