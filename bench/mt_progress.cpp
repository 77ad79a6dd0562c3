// The working side of the threaded progress display under the headless
// host: what moving the bar and reading the cancel flag cost the working
// thread. Moving the bar never waits for the dialog's thread; when no
// repaint is due (the position is unchanged, or a repaint request is
// already waiting for the dialog's thread) a move should cost well under a
// microsecond.
//
// BM_MoveWhileRepaintWaits: the dialog's thread is busy, so after the first
//   move every move finds its repaint request still waiting.
// BM_MoveToSamePlace: the position does not change.
// BM_MoveWhileDialogRuns: the dialog's thread runs and repaints (at most
//   about every 15 ms); a new request is posted whenever the last was taken.
// BM_ReadCancelFlag: the working side's look at the flag.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/headless/HeadlessHost.h"
#include "utilora/PxMTProgressDlgThread.h"

namespace {
constexpr UINT WM_BENCH_HOLD = WM_USER + 1;

// The progress thread with one more message: it keeps the dialog's thread
// busy until the benchmark lets it go.
class CHeldProgress : public CPxMTProgressDlgThread {
 public:
  CHeldProgress() { MapThreadMessage(WM_BENCH_HOLD, &CHeldProgress::OnHold); }
  void Release() { m_hold.store(false); }
  std::atomic<bool> m_held{false};

 private:
  void OnHold(WPARAM, LPARAM) {
    m_held.store(true);
    while (m_hold.load()) std::this_thread::yield();
  }
  std::atomic<bool> m_hold{true};
};

void BM_MoveWhileRepaintWaits(benchmark::State& state) {
  CHeadlessHost host;
  CHeldProgress progress;
  progress.Start("bench", "moving");
  progress.SetRange(0, 1 << 30);
  progress.PostThreadMessage(WM_BENCH_HOLD, 0, 0);
  while (!progress.m_held.load()) std::this_thread::yield();
  int pos = 0;
  for (auto _ : state) benchmark::DoNotOptimize(progress.SetPos(++pos));
  progress.Release();
}
BENCHMARK(BM_MoveWhileRepaintWaits);

void BM_MoveToSamePlace(benchmark::State& state) {
  CHeadlessHost host;
  CPxMTProgressDlgThread progress;
  progress.Start("bench", "moving");
  progress.SetPos(50);
  for (auto _ : state) benchmark::DoNotOptimize(progress.SetPos(50));
}
BENCHMARK(BM_MoveToSamePlace);

void BM_MoveWhileDialogRuns(benchmark::State& state) {
  CHeadlessHost host;
  CPxMTProgressDlgThread progress;
  progress.Start("bench", "moving");
  progress.SetRange(0, 1 << 30);
  int pos = 0;
  for (auto _ : state) benchmark::DoNotOptimize(progress.SetPos(++pos));
}
BENCHMARK(BM_MoveWhileDialogRuns);

void BM_ReadCancelFlag(benchmark::State& state) {
  CHeadlessHost host;
  CPxMTProgressDlgThread progress;
  progress.Start("bench", "moving");
  for (auto _ : state) benchmark::DoNotOptimize(progress.IsCancelled());
}
BENCHMARK(BM_ReadCancelFlag);
}  // namespace

BENCHMARK_MAIN();
