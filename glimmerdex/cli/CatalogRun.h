// The thumbnails of a catalog made on the command line: every row of the
// list through the desktop program's thumbnail maker, several rows at once
// when asked. Each worker reads, reduces and writes with its own image;
// the rows are then finished (thumbnail entry, copy, deletion) and their
// messages shown in list order, so the files and the messages are those of
// a run with one worker.
#pragma once

class CMakeThumbnail;
class CImageFileList;
class CHeadlessHost;

struct CatalogRunOptions {
  int jobs = 1;
  // A one-line display of the count and the current file on standard error.
  bool showProgress = false;
  // The answer to a Yes/No question asked inside a worker, where nobody can
  // be asked (IDYES or IDNO).
  int workerAnswer = 0;
};

// The options of a run on the command line: the progress line unless
// quiet or off a terminal; a worker's question answered Yes only with
// --yes.
CatalogRunOptions CommandLineRunOptions(int jobs, bool quiet, bool yes);

// Makes the thumbnails; returns the number of rows that failed (not read,
// not written, source not deleted). Throws the message text when the run
// stops: an interrupt (Ctrl+C), a failure of the resampling, memory.
int MakeCatalogThumbnails(CMakeThumbnail& maker, CImageFileList& list, CHeadlessHost& host,
                          const CatalogRunOptions& options);

// From now on Ctrl+C stops the run at its next check, with the files
// written so far complete; a second Ctrl+C ends the program at once.
void StopRunOnInterrupt();
// True once Ctrl+C has been pressed since then.
bool RunInterrupted();
