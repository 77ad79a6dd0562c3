// Icons of pictures for a list's thumbnail view, made in the background by
// a few worker threads of their own: each icon comes from the shared
// thumbnail cache (ThumbnailCache.h) when it holds an entry for the file as
// it is now, else it is read by the image's reducing road (the full picture
// is never made), at most 128 pixels a side, and stored in the cache. A
// file that cannot be read gets the cache's failure entry, and no box:
// the icon simply stays empty.
//
// The window that shows the icons asks for them with a ticket of its own
// for each row (a number it never gives twice) and takes the finished ones
// on its own thread when it looks (TakeFinished); the workers never touch
// a window. Destroying the maker stops and joins its workers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "glimmerdex/engine/RunMessage.h"
#include "glimmerdex/engine/ThumbnailCache.h"
#include "platform/base/CString.h"

struct ThumbnailIcon {
  std::uint64_t ticket = 0;
  bool made = false;  // false: the file could not be read
  ThumbnailPixels pixels;
};

// Makes the icon of the file at path (Shift-JIS, as the list holds it),
// through cache (which may have no folder: then nothing is kept). The
// messages the libraries raise while reading it (libraryMessages) are
// dropped: the failure entry and the empty icon say it.
ThumbnailIcon MakeThumbnailIcon(const CThumbnailCache& cache, const CString& path,
                                const CMessageCapture& libraryMessages);

class CThumbnailIconMaker {
 public:
  // workers: at most this many threads, started with the first request;
  // libraryMessages (which outlives the maker) as MakeThumbnailIcon.
  CThumbnailIconMaker(CThumbnailCache cache, int workers, const CMessageCapture& libraryMessages);
  ~CThumbnailIconMaker();
  CThumbnailIconMaker(const CThumbnailIconMaker&) = delete;
  CThumbnailIconMaker& operator=(const CThumbnailIconMaker&) = delete;

  void Request(std::uint64_t ticket, const CString& path);
  // Forgets a request not yet started and drops its icon if it was made.
  void Cancel(std::uint64_t ticket);
  void CancelAll();
  // The icons made since the last call, in the order they were finished.
  std::vector<ThumbnailIcon> TakeFinished();
  // Nothing waits, is being made or is left to take.
  bool IsIdle();

 private:
  struct Job {
    std::uint64_t ticket;
    CString path;
  };
  void Work();

  const CThumbnailCache m_cache;
  const CMessageCapture& m_libraryMessages;
  const int m_maxWorkers;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_pending;
  std::set<std::uint64_t> m_running;
  std::set<std::uint64_t> m_cancelled;  // running ones whose icon is dropped
  std::vector<ThumbnailIcon> m_done;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};
