// What a run does with each row of its list, for the run that makes rows
// one after the other or several at once (RunRows in ThumbnailRun.h): the
// thumbnail maker's rows, and batch conversion's. A row is made on a worker
// thread with the worker's own image, then finished on the run's thread in
// list order. Rows are counted from 0 in list order.
#pragma once

#include <functional>
#include <vector>

#include "platform/base/CString.h"

class CPxImage;

class CRunRows {
 public:
  virtual ~CRunRows() = default;

  // Once, on the run's thread, before the first row.
  virtual void BeginRun() = 0;
  // The files the row reads or writes: rows that share one are made one
  // after the other, in list order.
  virtual std::vector<CString> FilesOf(int row) const = 0;
  // The memory the row takes while it is made, from the file's header.
  virtual unsigned long long MemoryNeed(int row) const = 0;
  // Reads, converts and writes the row (on any thread); betweenSteps runs
  // where the run may stop it (what it throws ends the row). False when
  // nothing was written; the failure has been shown.
  virtual bool MakeRow(CPxImage& image, int row, const std::function<void()>& betweenSteps) const = 0;
  // After MakeRow wrote the row's result, on the run's thread in list
  // order: records it, copies and deletes as asked.
  virtual void FinishRow(int row) = 0;
  // The text the run ends with when the user stops it.
  virtual CString StoppedText() const = 0;
};
