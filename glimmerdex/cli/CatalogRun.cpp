/*
 * Runs the engine's row work for the terminal. An observer that lives for one run sends boxes and
 * progress to standard error and passes on the stop flag. The signal handler only sets that flag;
 * the engine learns of it by asking the observer.
 */
#include "glimmerdex/cli/CatalogRun.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
  g_interrupted = true;
  // With the default action back, a second Ctrl+C works even if the run never reaches its next
  // check.
  std::signal(SIGINT, SIG_DFL);
}

// The run shown on the terminal: every box on standard error above the
// progress line, the workers' boxes answered as they were in the worker.
class CTerminalRunObserver : public CThumbnailRunObserver {
 public:
  CTerminalRunObserver(CHeadlessHost& host, bool showProgress) : m_host(host), m_progress(showProgress) {
    ShowBoxesOnStandardError(m_host, &m_progress);
  }
  // The boxes hold a pointer to m_progress, so they are set up again without it before that member
  // is destroyed.
  ~CTerminalRunObserver() override { ShowBoxesOnStandardError(m_host); }
  CTerminalRunObserver(const CTerminalRunObserver&) = delete;
  CTerminalRunObserver& operator=(const CTerminalRunObserver&) = delete;

  // Rows count from 0 here and from 1 on the display: row 0 of 12 shows as 1 of 12.
  void RowStarted(int row, int count, const CString& fileName) override { m_progress.Show(row + 1, count, fileName); }
  int ShowWorkerBox(const WorkerBox& box) override {
    // Queued before the box is shown, so that the box takes the worker's answer.
    m_host.QueueAnswer(box.answer);
    return m_host.MessageBox(box.text, box.caption, box.flags);
  }
  bool StopRequested() override { return RunInterrupted(); }

 private:
  CHeadlessHost& m_host;
  CProgressLine m_progress;
};
}  // namespace

CatalogRunOptions CommandLineRunOptions(int jobs, const std::string& memory, bool quiet, bool yes) {
  CatalogRunOptions options;
  options.run.jobs = jobs;
  // Empty text leaves the budget that ThumbnailRunOptions starts with.
  if (!memory.empty()) ParseMemorySize(memory, options.run.memoryBudget);
  options.run.workerAnswer = yes ? IDYES : IDNO;
  options.showProgress = !quiet && ::isatty(STDERR_FILENO);
  return options;
}

int MakeCatalogThumbnails(CMakeThumbnail& maker, CImageFileList& list, CHeadlessHost& host,
                          const CatalogRunOptions& options) {
  CTerminalRunObserver observer(host, options.showProgress);
  return MakeThumbnails(maker, list, observer, options.run);
}

int RunCommandLineRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileList& list, CHeadlessHost& host,
                       const CatalogRunOptions& options) {
  CTerminalRunObserver observer(host, options.showProgress);
  return RunRows(maker, steps, list, observer, options.run);
}

void StopRunOnInterrupt() { std::signal(SIGINT, OnInterrupt); }

bool RunInterrupted() { return g_interrupted; }
