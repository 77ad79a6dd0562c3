/*
 * Turns picture files into small RGBA icons, from the shared cache where it has a current entry
 * and otherwise by a reduced read whose result or failure is stored there. A request waits in
 * m_pending, is marked in m_running while a worker makes it, and ends in m_done until the caller
 * takes it. One mutex guards these moves and the cancel marks, but is not held while a picture is
 * read, so callers are not kept waiting by a slow file.
 */
#include "glimmerdex/engine/ThumbnailIcons.h"

#include <algorithm>
#include <utility>

#include "glimmerdex/engine/ImageFile.h"
#include "pixora/core/PxPict.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"

namespace {
// Reads the picture reduced to fit kNormalThumbnailSize a side (never
// enlarged), turned to its stored orientation and to sRGB, as RGBA.
bool ReadIconPixels(const CString& path, ThumbnailPixels* pixels) {
  CPxImage image;
  int bitCount = 0;
  CSize size;
  if (!image.ReadFileInfo(path, &bitCount, &size) || size.cx <= 0 || size.cy <= 0) return false;
  PxZoomRequest zoom;
  zoom.method = kPxZoomAreaAveraging;
  zoom.bySize = true;
  zoom.keepAspect = true;
  // Each side of the box is capped by the picture's own: 4000x3000 gets a 128x128 box, while
  // 100x50 keeps 100x50 and so is not enlarged.
  zoom.width = std::min<int>(size.cx, kNormalThumbnailSize);
  zoom.height = std::min<int>(size.cy, kNormalThumbnailSize);
  image.SetAutoOrient(true);
  image.SetColourManaged(true);
  const CPxImage::ReadResult read = image.ReadFileZoomedOut(path, zoom);
  if (read == CPxImage::ReadFailed) return false;
  if (read == CPxImage::ReadWhole) {
    // A turn that swaps the sides: the whole picture is read, and the box
    // is that of the turned picture.
    if (!image.Effect(CPxImage::EffectToRgb24)) return false;
    // Measured again because the header's sides are swapped by now: a 100x3000 file turned to
    // 3000x100 needs a 128x100 box, not 100x128.
    const CSize turned = image.GetSize();
    zoom.width = std::min<int>(turned.cx, kNormalThumbnailSize);
    zoom.height = std::min<int>(turned.cy, kNormalThumbnailSize);
    if (!image.EffectZoom(zoom)) return false;
  }
  if (!image.ConvertToSrgb()) return false;
  const CPxPict* pict = image.GetPict();
  // The copy below steps three bytes a pixel, so any other layout is refused here.
  if (!pict || pict->GetPictType() != PictTypeRgb || pict->GetBitCount() != 24) return false;
  const CSize reduced = image.GetSize();
  if (reduced.cx <= 0 || reduced.cy <= 0 || reduced.cx > kNormalThumbnailSize || reduced.cy > kNormalThumbnailSize) {
    return false;
  }
  pixels->width = reduced.cx;
  pixels->height = reduced.cy;
  pixels->rgba.resize(static_cast<size_t>(reduced.cx) * static_cast<size_t>(reduced.cy) * 4);
  std::uint8_t* out = pixels->rgba.data();
  for (int y = 0; y < reduced.cy; ++y) {
    // Rows are top-down, pixels blue, green, red.
    const unsigned char* in = pict->GetLineArray()[y];
    for (int x = 0; x < reduced.cx; ++x, in += 3, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
  return true;
}
}  // namespace

// The ticket stays 0 here; Work fills it in. A type that is not listed, a name that cannot be
// converted and a missing file return an empty icon without a failure entry.
ThumbnailIcon MakeThumbnailIcon(const CThumbnailCache& cache, const CString& path,
                                const CMessageCapture& libraryMessages) {
  ThumbnailIcon icon;
  // Only the types that describe themselves are read: the others ask their
  // layout in a dialog, which has no place on a worker.
  if (!CImageFile::IsListedType(path)) return icon;
  std::string native;
  try {
    native = ToNativeName(path);
  } catch (...) {
    return icon;
  }
  // The time is taken before the picture is read. If the file changes meanwhile, the entry carries
  // the older time and counts as stale at the next lookup.
  CFileStatus status;
  if (!GetFileStatus(path, status) || status.m_isDirectory) return icon;
  switch (cache.Read(native, status.m_mtime, &icon.pixels)) {
    case CThumbnailCache::Lookup::Found:
      icon.made = true;
      return icon;
    case CThumbnailCache::Lookup::Failed:
      return icon;
    case CThumbnailCache::Lookup::Missing:
      break;
  }
  // The library's messages have no place here: the failure entry and the
  // empty icon say it. Its questions get the default button's answer.
  bool read = false;
  CKeptMessages dropped(MessageAnswer::Yes);
  libraryMessages.Run(dropped, [&] { read = ReadIconPixels(path, &icon.pixels); });
  if (read) {
    icon.made = true;
    // The result is not checked: an icon that could not be stored is still shown, and is made
    // again next time.
    cache.Write(native, status.m_mtime, icon.pixels);
  } else {
    icon.pixels = ThumbnailPixels();
    cache.WriteFailure(native, status.m_mtime);
  }
  return icon;
}

CThumbnailIconMaker::CThumbnailIconMaker(CThumbnailCache cache, int workers, const CMessageCapture& libraryMessages)
    : m_cache(std::move(cache)), m_libraryMessages(libraryMessages), m_maxWorkers(std::max(1, workers)) {}

// The flag is set under the mutex so that no worker misses it between its check and its sleep. The
// joins come after the lock is released, as workers need it to leave; an icon in progress is
// finished first.
CThumbnailIconMaker::~CThumbnailIconMaker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_pending.clear();
  }
  m_wake.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void CThumbnailIconMaker::Request(std::uint64_t ticket, const CString& path) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled.erase(ticket);
    m_pending.push_back(Job{ticket, path});
    // A new worker only while every one there is has work.
    if (static_cast<int>(m_workers.size()) < m_maxWorkers &&
        m_running.size() + m_pending.size() > m_workers.size()) {
      m_workers.emplace_back([this] { Work(); });
    }
  }
  m_wake.notify_one();
}

void CThumbnailIconMaker::Cancel(std::uint64_t ticket) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_pending, [ticket](const Job& job) { return job.ticket == ticket; });
  std::erase_if(m_done, [ticket](const ThumbnailIcon& icon) { return icon.ticket == ticket; });
  // A running job cannot be interrupted, so its ticket is marked and Work drops the icon; its
  // cache entry is still written.
  if (m_running.count(ticket)) m_cancelled.insert(ticket);
}

void CThumbnailIconMaker::CancelAll() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pending.clear();
  m_done.clear();
  m_cancelled.insert(m_running.begin(), m_running.end());
}

std::vector<ThumbnailIcon> CThumbnailIconMaker::TakeFinished() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<ThumbnailIcon> done;
  done.swap(m_done);
  return done;
}

bool CThumbnailIconMaker::IsIdle() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Work moves a job from one container to the next within a single lock, so none is overlooked
  // here between two of them.
  return m_pending.empty() && m_running.empty() && m_done.empty();
}

void CThumbnailIconMaker::Work() {
  for (;;) {
    Job job{};
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
      if (m_stopping) return;
      job = std::move(m_pending.front());
      m_pending.pop_front();
      m_running.insert(job.ticket);
    }
    ThumbnailIcon icon = MakeThumbnailIcon(m_cache, job.path, m_libraryMessages);
    icon.ticket = job.ticket;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.erase(job.ticket);
    // Erasing tests the mark and clears it in one step, so m_cancelled keeps no tickets of
    // finished jobs.
    if (m_cancelled.erase(job.ticket)) continue;
    if (m_stopping) return;
    m_done.push_back(std::move(icon));
  }
}
