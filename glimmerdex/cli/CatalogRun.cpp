#include "glimmerdex/cli/CatalogRun.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first stopping signal that came; 0 while none did.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void OnStopSignal(int signal) {
  int none = 0;
  g_stopSignal.compare_exchange_strong(none, signal);
  // The next one ends the program as the signal does.
  for (const int stop : kStopSignals) std::signal(stop, SIG_DFL);
}

// The run shown on the terminal: every box on standard error above the
// progress line, the workers' boxes answered as they were in the worker.
// A row's boxes come at its turn (after its row started), and those of
// several workers come in between one another's progress: each line of a
// row starts with its picture's path (unless the text names it already),
// so that a library's warning can be placed.
class CTerminalRunObserver : public CThumbnailRunObserver {
 public:
  CTerminalRunObserver(CHeadlessHost& host, bool showProgress, const CImageFileSource& list)
      : m_host(host), m_progress(showProgress), m_list(list) {
    ShowBoxesOnStandardError(m_host, &m_progress, &m_rowFile);
  }
  ~CTerminalRunObserver() override { ShowBoxesOnStandardError(m_host); }
  CTerminalRunObserver(const CTerminalRunObserver&) = delete;
  CTerminalRunObserver& operator=(const CTerminalRunObserver&) = delete;

  void RowStarted(int row, int count, const CString& fileName) override {
    const CImageFile* entry = m_list.GetEntry(row);
    m_rowFile = entry ? entry->path : CString();
    m_progress.Show(row + 1, count, fileName);
  }
  int ShowWorkerBox(const WorkerBox& box) override {
    m_host.QueueAnswer(box.answer);
    return m_host.MessageBox(box.text, box.caption, box.flags);
  }
  bool StopRequested() override { return RunInterrupted(); }

 private:
  CHeadlessHost& m_host;
  CProgressLine m_progress;
  const CImageFileSource& m_list;
  // The picture of the row whose boxes come now.
  CString m_rowFile;
};
}  // namespace

CatalogRunOptions CommandLineRunOptions(int jobs, const std::string& memory, bool quiet, bool yes) {
  CatalogRunOptions options;
  options.run.jobs = jobs;
  if (!memory.empty()) ParseMemorySize(memory, options.run.memoryBudget);
  options.run.workerAnswer = yes ? IDYES : IDNO;
  options.showProgress = !quiet && ::isatty(STDERR_FILENO);
  return options;
}

int MakeCatalogThumbnails(CMakeThumbnail& maker, CImageFileList& list, CHeadlessHost& host,
                          const CatalogRunOptions& options) {
  CTerminalRunObserver observer(host, options.showProgress, list);
  return MakeThumbnails(maker, list, observer, options.run);
}

int RunCommandLineRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileList& list, CHeadlessHost& host,
                       const CatalogRunOptions& options) {
  CTerminalRunObserver observer(host, options.showProgress, list);
  return RunRows(maker, steps, list, observer, options.run);
}

void StopRunOnSignals() {
  for (const int stop : kStopSignals) std::signal(stop, OnStopSignal);
}

bool RunInterrupted() { return g_stopSignal != 0; }

int StoppedRunStatus() { return 128 + g_stopSignal; }

void PrintRunFiles(const CImageFileSource& list, const CMakeThumbnail& maker) {
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    const CImageFile* made = list.GetEntry(row)->thumbnail;
    if (!made) continue;
    PrintLine(stdout, made->path);
    const CString& copy = maker.Names()[static_cast<size_t>(row)].copy;
    if (!copy.IsEmpty() && maker.WasWrittenThisRun(copy)) PrintLine(stdout, copy);
  }
}
