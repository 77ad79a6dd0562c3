/*
 * Connects a thumbnail run to the progress window. The run calls the observer, which forwards
 * progress to the window, messages to boxes, and the window's cancel state back through
 * StopRequested. MakeThumbnailsWithProgress puts the window, the options and the counter together
 * for one run, and the window closes when its observer goes out of scope.
 */
#include "glimmerdex/commands/ProgressRun.h"

#include <algorithm>
#include <thread>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/RunProgressText.h"
#include "platform/ui/Wnd.h"

namespace {
const char kThumbnailTitle[] = "縮小画像を作成中...";
}  // namespace

CProgressRunObserver::CProgressRunObserver(const char* title, int count, int* finished)
    : m_progress(AfxGetMainWnd(), title, FALSE), m_finished(finished) {
  // The window already exists from its constructor, so "Progress" becomes the title only if that
  // creation failed and is tried again here.
  m_progress.BeginModal("Progress", FALSE);
  m_progress.SetRange(0, count, 1);
  m_progress.SetLayout(1, 300);
}

void CProgressRunObserver::RowStarted(int, int, const CString&) {}

void CProgressRunObserver::ShowProgress(int finished, int count, const std::vector<CString>& making) {
  const CString text =
      RunProgressText(finished, count, making, [this](const CString& line) { return m_progress.TextFits(line); });
  // Passed through "%s" so that a percent sign in a file name is not read as a format.
  m_progress.SetText("%s", text.GetString());
  // The bar counts the row in progress: 3 finished of 10 shows 4, and 10 finished stays at 10.
  m_progress.SetPos(std::min(finished + 1, count));
}

MessageAnswer CProgressRunObserver::ShowMessage(const RunMessage& message) { return ShowMessageBox(message); }

const CMessageCapture& CProgressRunObserver::LibraryMessages() const { return LibraryBoxes(); }

void CProgressRunObserver::RowFinished(int) {
  if (m_finished) ++*m_finished;
}

bool CProgressRunObserver::StopRequested() {
  m_progress.PumpMessages(TRUE);
  return m_progress.IsCancelled() != FALSE;
}

// hardware_concurrency may return 0 when the number is unknown; at least one worker remains.
int DesktopRunJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

ThumbnailRunOptions DesktopRunOptions(int jobs, const char* stoppedText) {
  ThumbnailRunOptions options;
  options.jobs = jobs > 0 ? jobs : DesktopRunJobs();
  options.workersWaitForAnswers = true;
  options.stoppedText = stoppedText;
  return options;
}

int MakeThumbnailsWithProgress(CMakeThumbnail& maker, CImageFileSource& list, int jobs, int* written) {
  int finished = 0;
  // The count is added to written without resetting it, so it must come in as 0 to count this run
  // alone.
  int* count = written ? written : &finished;
  CProgressRunObserver progress(kThumbnailTitle, list.GetEntryCount(), count);
  MakeThumbnails(maker, list, progress, DesktopRunOptions(jobs));
  return *count;
}
