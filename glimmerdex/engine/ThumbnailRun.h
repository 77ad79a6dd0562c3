// The thumbnails of a list made by the thumbnail maker (or any other work
// on its rows: RunRows), several rows at once when asked. Each worker
// reads, reduces and writes with its own
// image; the rows are then finished (thumbnail entry, copy, deletion) and
// their boxes shown in list order, so the files and the messages are those
// of a run with one worker. The run knows nothing of how it is shown: its
// caller's observer shows the progress and the workers' boxes and says
// when the user wants it to stop.
//
//   class CMyObserver : public CThumbnailRunObserver { ... };
//   ThumbnailRunOptions options;
//   options.jobs = 4;
//   const int failed = MakeThumbnails(maker, list, observer, options);
#pragma once

#include "glimmerdex/engine/MemoryBudget.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/MessageBox.h"

class CMakeThumbnail;
class CImageFileSource;
class CRunRows;

// A box a worker showed while it made a row, with the answer it was given
// there: no one can be asked inside a worker.
struct WorkerBox {
  CString text;
  CString caption;
  UINT flags = 0;
  int answer = 0;
};

// How a run is shown and stopped. Every call comes on the thread that runs
// MakeThumbnails.
class CThumbnailRunObserver {
 public:
  virtual ~CThumbnailRunObserver() = default;
  // Row (from 0) of count comes next, in list order.
  virtual void RowStarted(int row, int count, const CString& fileName) = 0;
  // A box a worker showed; called when its row's turn comes, before the
  // row is finished. Boxes of the run's own thread are shown as usual.
  virtual void ShowWorkerBox(const WorkerBox& box) = 0;
  // True once the user asked the run to stop. Asked before every row,
  // between the steps of a row made on the run's thread, and about every
  // 50 ms while the run waits for a worker (where a window can be kept
  // alive).
  virtual bool StopRequested() = 0;
};

struct ThumbnailRunOptions {
  // A row that shows a failure while it is made (a box with an OK button
  // alone) counts as failed, not only one that writes nothing (batch
  // conversion's rule).
  bool failureFailsRow = false;
  int jobs = 1;
  // The memory the workers share: a row is made when its need, estimated
  // from its header, fits beside the rows being made; a row that needs more
  // than all of it is made alone.
  unsigned long long memoryBudget = DefaultMemoryBudget();
  // The answer to a Yes/No question asked inside a worker (IDYES or IDNO).
  int workerAnswer = IDNO;
};

// Makes the thumbnails of every row of list; returns the number of rows
// that failed (not read, not written, or a failure shown while finishing).
// Throws the message text when the user stops the run (the text of a
// cancelled thumbnail run). Rows that read or write one file (a source
// listed twice, one row's thumbnail the source of another) are made one
// after the other in list order, each once the one before is finished; the
// other rows at once.
int MakeThumbnails(CMakeThumbnail& maker, CImageFileSource& list, CThumbnailRunObserver& observer,
                   const ThumbnailRunOptions& options);
// The same run for any work on the rows of list (batch conversion's); its
// stop throws rows.StoppedText().
int RunRows(CRunRows& rows, CImageFileSource& list, CThumbnailRunObserver& observer,
            const ThumbnailRunOptions& options);
