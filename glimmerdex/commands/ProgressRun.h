// The desktop program's runs on the thumbnail run's workers, shown in the
// progress window: the rows finished and those being made on its text line
// and bar, Cancel
// and Escape as the user's stop, and the boxes a worker raises shown over
// it in list order while the worker waits for the user's answer. Only the
// thread that runs the run touches a window.
//
//   CProgressRunObserver observer("縮小画像を作成中...", list->GetEntryCount());
//   MakeThumbnails(maker, *list, observer, DesktopRunOptions(jobs));
#pragma once

#include "glimmerdex/commands/ProgressWnd.h"
#include "glimmerdex/engine/ThumbnailRun.h"

class CProgressRunObserver : public CThumbnailRunObserver {
 public:
  // Shows the progress window, modal, for a run of count rows; finished
  // (when given) counts the rows finished.
  CProgressRunObserver(const char* title, int count, int* finished = nullptr);

  void RowStarted(int row, int count, const CString& fileName) override;
  // "row / count  names" (RunProgressText) cut to the text line, the bar at
  // the row.
  void ShowProgress(int finished, int count, const std::vector<CString>& making) override;
  // A message as a box over the window, asked of the user.
  MessageAnswer ShowMessage(const RunMessage& message) override;
  const CMessageCapture& LibraryMessages() const override;
  void RowFinished(int row) override;
  // Pumps the window's messages; true once it was cancelled.
  bool StopRequested() override;

 private:
  CProgressWnd m_progress;
  int* m_finished;
};

// The number of cores: the desktop runs' number of workers.
int DesktopRunJobs();

// The thumbnails of list (catalog, batch reduction) made on jobs workers
// (0: DesktopRunJobs()) with the progress window; returns how many rows
// got their thumbnail and throws the message text as MakeThumbnails does,
// with written (when given) counting the thumbnails kept until the stop.
int MakeThumbnailsWithProgress(CMakeThumbnail& maker, CImageFileSource& list, int jobs, int* written = nullptr);

// A desktop run with jobs workers (0: DesktopRunJobs()): the default memory
// budget, every worker's box asked of the user, stoppedText (empty: that
// of a cancelled thumbnail run) when the user cancels.
ThumbnailRunOptions DesktopRunOptions(int jobs, const char* stoppedText = "");
