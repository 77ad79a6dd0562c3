/*
 * Runs a thumbnail job for the command line and reports it on the terminal or as JSON lines. The
 * run functions build an observer on the stack and hand it to the engine, which reports rows,
 * progress and messages through it and asks it whether to stop. That answer comes from one atomic
 * signal number, set by the handlers that StopRunOnSignals installs, so a caller installs them
 * before starting the run. After a stop, the same number gives the exit status.
 */
#include "glimmerdex/cli/CatalogRun.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "glimmerdex/cli/CliOptions.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/JsonText.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

namespace {
// Installing and resetting the handlers both walk this array, so a signal added here gets both the
// clean stop and the immediate end on its second arrival.
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first stopping signal that came; 0 while none did.
std::atomic<int> g_stopSignal{0};
// A handler can interrupt any instruction, so an atomic built on a lock could deadlock there.
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// The exchange succeeds only while the stored value is 0, so if SIGTERM arrives close behind
// SIGINT, the exit status still reports SIGINT.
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
  // The host gets the addresses of two members, which is done in the body because both are
  // constructed by then.
  CTerminalRunObserver(CHeadlessHost& host, const CImageFileSource& list, const CatalogRunOptions& options)
      : m_host(host), m_list(list), m_options(options), m_progress(options.showProgress && !options.jsonProgress) {
    ShowBoxesOnStandardError(m_host, &m_progress, &m_rowFile);
  }
  // Sets the boxes up again without the member addresses, which are about to become invalid; the
  // host outlives this object.
  ~CTerminalRunObserver() override { ShowBoxesOnStandardError(m_host); }
  // A copy would share the host, and its destructor would undo the box setup while the first
  // observer still needs it.
  CTerminalRunObserver(const CTerminalRunObserver&) = delete;
  CTerminalRunObserver& operator=(const CTerminalRunObserver&) = delete;

  void RowStarted(int row, int, const CString&) override {
    const CImageFile* entry = m_list.GetEntry(row);
    m_rowFile = entry ? entry->path : CString();
  }
  void ShowProgress(int finished, int count, const std::vector<CString>& making) override {
    m_progress.ShowRun(finished, count, making);
  }
  // The worker's answer has to be queued before the box opens, since the box is what uses it; None
  // queues nothing.
  MessageAnswer ShowMessage(const RunMessage& message) override {
    if (message.answer != MessageAnswer::None) m_host.QueueAnswer(BoxAnswer(message.answer));
    return MessageAnswerOf(m_host.MessageBox(message.text, BoxCaption(message), BoxFlags(message)));
  }
  const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
  void RowFinished(int row) override { PrintJson(row, "done"); }
  void RowKept(int row) override { PrintJson(row, "kept"); }
  void RowFailed(int row) override { PrintJson(row, "failed"); }
  bool StopRequested() override { return RunInterrupted(); }

 private:
  // A failed row gets an empty results array without asking the callback. The flush lets a program
  // reading a pipe see each row as it ends.
  void PrintJson(int row, const char* status) {
    if (!m_options.jsonProgress) return;
    std::vector<CString> results;
    if (m_options.results && std::strcmp(status, "failed") != 0) results = m_options.results(row);
    const std::string line = JsonRowLine(row, m_list.GetEntry(row)->path, status, results);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  // These are references, so the options and the list must outlive the observer.
  CHeadlessHost& m_host;
  const CImageFileSource& m_list;
  const CatalogRunOptions& m_options;
  CProgressLine m_progress;
  // The picture of the row whose boxes come now.
  CString m_rowFile;
};

// The text as a JSON string, in the terminal's UTF-8.
std::string JsonString(const CString& text) { return JsonQuoted(ToTerminal(text)); }
}  // namespace

// For row 0, path a.jpg, status done and no results, the line is
// {"row":1,"file":"a.jpg","status":"done","results":[]}. The status goes in unescaped, so it must
// be plain text without quotes or backslashes.
std::string JsonRowLine(int row, const CString& path, const char* status, const std::vector<CString>& results) {
  std::string line = "{\"row\":" + std::to_string(row + 1) + ",\"file\":" + JsonString(path) + ",\"status\":\"" +
                     status + "\",\"results\":[";
  for (size_t i = 0; i < results.size(); ++i) line += (i ? "," : "") + JsonString(results[i]);
  return line + "]}";
}

// The option keeps a reference to progress, so the string must live until parsing is over.
void AddProgressOption(CLI::App* command, std::string& progress) {
  command
      ->add_option("--progress", progress,
                   Tr("line: a progress line on standard error (the default on a terminal); json: one JSON object "
                      "a line on standard output for each picture as it ends (row, file, status, results), and "
                      "nothing else there"))
      ->check(CLI::IsMember({"line", "json"}))
      ->option_text("line|json");
}

// The results callback stays empty here; a caller that wants file names in the JSON lines sets it
// afterwards.
CatalogRunOptions CommandLineRunOptions(int jobs, const std::string& memory, bool quiet, bool yes,
                                        const std::string& progress) {
  CatalogRunOptions options;
  options.run.jobs = jobs;
  if (!memory.empty()) ParseMemorySize(memory, options.run.memoryBudget);
  options.run.workerAnswer = yes ? MessageAnswer::Yes : MessageAnswer::No;
  options.jsonProgress = progress == "json";
  // Standard error is what gets tested, so redirecting standard output alone keeps the progress
  // line.
  options.showProgress = !quiet && !options.jsonProgress && ::isatty(STDERR_FILENO);
  return options;
}

int MakeCatalogThumbnails(CMakeThumbnail& maker, CImageFileList& list, CHeadlessHost& host,
                          const CatalogRunOptions& options) {
  // Being a local, the observer also detaches from the host when the run throws.
  CTerminalRunObserver observer(host, list, options);
  return MakeThumbnails(maker, list, observer, options.run);
}

int RunCommandLineRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileList& list, CHeadlessHost& host,
                       const CatalogRunOptions& options) {
  CTerminalRunObserver observer(host, list, options);
  return RunRows(maker, steps, list, observer, options.run);
}

// The row must exist in list, and the maker must have named these same rows, because Names() is
// indexed by row. A row without a thumbnail gives an empty result, even if it has a copy.
std::vector<CString> RunFilesOf(const CImageFileSource& list, const CMakeThumbnail& maker, int row) {
  std::vector<CString> files;
  const CImageFile* made = list.GetEntry(row)->thumbnail;
  if (!made) return files;
  files.push_back(made->path);
  const CString& copy = maker.Names()[static_cast<size_t>(row)].copy;
  if (!copy.IsEmpty() && maker.WasWrittenThisRun(copy)) files.push_back(copy);
  return files;
}

void StopRunOnSignals() {
  for (const int stop : kStopSignals) std::signal(stop, OnStopSignal);
}

bool RunInterrupted() { return g_stopSignal != 0; }

// SIGINT (2) gives 130 and SIGTERM (15) gives 143. Meaningful only once RunInterrupted is true;
// before that it is a bare 128.
int StoppedRunStatus() { return 128 + g_stopSignal; }

// Also works after a stopped run, as rows that were never made print nothing.
void PrintRunFiles(const CImageFileSource& list, const CMakeThumbnail& maker) {
  for (int row = 0; row < list.GetEntryCount(); ++row) {
    for (const CString& file : RunFilesOf(list, maker, row)) PrintLine(stdout, file);
  }
}
