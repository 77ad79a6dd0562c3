// The thumbnails of a list made by the thumbnail maker, several rows at
// once when asked. Each worker reads, reduces and writes with its own
// image; the rows are then finished (thumbnail entry, copy, deletion) and
// their messages shown in list order, so the files and the messages of a
// run that is not stopped are those of a run with one worker. A stopped run
// keeps every result written whole before the stop, also those the workers
// wrote ahead of their turn (a row in progress leaves nothing). The run
// knows nothing of how it is shown: its caller's observer shows the
// progress and the rows' messages and says when the user wants it to stop.
//
//   class CMyObserver : public CThumbnailRunObserver { ... };
//   ThumbnailRunOptions options;
//   options.jobs = 4;
//   const int failed = MakeThumbnails(maker, list, observer, options);
#pragma once

#include <functional>
#include <vector>

#include "glimmerdex/engine/MemoryBudget.h"
#include "glimmerdex/engine/RunMessage.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMakeThumbnail;
class CImageFile;
class CImageFileSource;
class CPxImage;

// How a run is shown and stopped. Every call but LibraryMessages comes on
// the thread that runs the run, the only one that touches a window.
class CThumbnailRunObserver {
 public:
  virtual ~CThumbnailRunObserver() = default;
  // Row (from 0) of count comes next, in list order.
  virtual void RowStarted(int row, int count, const CString& fileName) = 0;
  // Shows a message of a row when its turn comes: after every message of
  // the rows before it, before the row is finished; the messages of a row
  // made on the run's thread as they come. A message that carries its
  // answer was answered in a worker that does not wait; the others get
  // the one returned here (the waiting worker with them).
  virtual MessageAnswer ShowMessage(const RunMessage& message) = 0;
  // From any thread: how the boxes that the libraries raise while a row is
  // made or finished become the row's messages.
  virtual const CMessageCapture& LibraryMessages() const = 0;
  // What the run has made so far, whenever it changes: the rows finished
  // (made or failed, in any order) and the names of the rows being made,
  // in list order. With one worker, before each row: the rows before it
  // and its own name.
  virtual void ShowProgress(int /*finished*/, int /*count*/, const std::vector<CString>& /*making*/) {}
  // Row's result is written (or kept) and the row finished, in list order.
  virtual void RowFinished(int /*row*/) {}
  // After a stop: row's result was written ahead of its turn and is kept.
  virtual void RowKept(int row) { RowFinished(row); }
  // Row wrote nothing (its failure has been shown), in list order.
  virtual void RowFailed(int /*row*/) {}
  // True once the user asked the run to stop. Asked before every row,
  // between the steps of a row made on the run's thread, and about every
  // 50 ms while the run waits for a worker (where a window can be kept
  // alive).
  virtual bool StopRequested() = 0;
};

// What a run does with each row, for runs that make other results than
// the thumbnail maker's own (batch conversion). The rows' names and the
// check of which rows may run at once stay the maker's.
class CRunRowSteps {
 public:
  virtual ~CRunRowSteps() = default;
  // From any thread: the memory Make takes for the entry, as
  // CMakeThumbnail::MemoryNeed.
  virtual unsigned long long MemoryNeed(const CImageFile& entry) const = 0;
  // From any thread: makes the result of the entry of row at path, running
  // betweenSteps between its steps; false when nothing was written (the
  // failure is among the row's messages).
  virtual bool Make(CPxImage& image, int row, const CImageFile& entry, const CString& path,
                    const std::function<void()>& betweenSteps, CMessageSink& messages) const = 0;
  // On the run's thread, in list order, once Make wrote path.
  virtual void Finish(int row, CImageFile& entry, const CString& path, CMessageSink& messages) = 0;
  // False when Make has nothing to do for the row (an update run keeps
  // its result): the row takes no worker.
  virtual bool NeedsWork(const CImageFile& /*entry*/) const { return true; }
  // On the run's thread, after a stop: Make wrote path for the row ahead
  // of its turn, and the row is not finished. The result stays on disk;
  // this notes it as written.
  virtual void Keep(int /*row*/, CImageFile& /*entry*/, const CString& /*path*/) {}
};

struct ThumbnailRunOptions {
  int jobs = 1;
  // The memory the workers share: a row is made when its need, estimated
  // from its header, fits beside the rows being made; a row that needs more
  // than all of it is made alone.
  unsigned long long memoryBudget = DefaultMemoryBudget();
  // The answer to a Yes/No question asked inside a worker when the workers
  // do not wait.
  MessageAnswer workerAnswer = MessageAnswer::No;
  // A worker's message waits for the observer's answer (a user at a window)
  // instead of being answered at once. The workers then take the rows in
  // list order, so that the row whose turn it is never waits behind a
  // later one that waits for its turn to ask.
  bool workersWaitForAnswers = false;
  // Thrown when the user stops the run; empty: the text of a cancelled
  // thumbnail run.
  CString stoppedText;
  // A row that has a failure among its messages while it is made counts
  // as failed, not only one that writes nothing (batch conversion's rule
  // on the command line).
  bool failureFailsRow = false;
};

// Makes the thumbnails of every row of list; returns the number of rows
// that failed (not read, not written, or a failure among the messages of
// its finishing).
// Throws the message text when the user stops the run (the options' text),
// once the results written are kept and a catalog's manifest is written.
// Rows that read or write one file (a source listed twice, one row's
// thumbnail the source of another) are made one after the other in list
// order, each once the one before is finished; the other rows at once. The
// list is read on the run's thread only.
int MakeThumbnails(CMakeThumbnail& maker, CImageFileSource& list, CThumbnailRunObserver& observer,
                   const ThumbnailRunOptions& options);
// The same run with steps of the caller's for every row; maker names the
// rows' files (its BeginRun is called) and the rows' messages are those of
// the steps.
int RunRows(CMakeThumbnail& maker, CRunRowSteps& steps, CImageFileSource& list, CThumbnailRunObserver& observer,
            const ThumbnailRunOptions& options);
