#include "platform/base/Tick.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<TickSource> g_source{nullptr};
}

DWORD GetTickCount() {
  if (TickSource source = g_source.load()) return source();
  // <chrono> cannot be used here: it holds a literal that Shift-JIS lacks.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                                static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
  return static_cast<DWORD>(ms);
}

void SetTickSource(TickSource source) { g_source.store(source); }
