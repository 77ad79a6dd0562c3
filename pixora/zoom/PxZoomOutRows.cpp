#include "pixora/zoom/PxZoomOutRows.h"

#include <algorithm>
#include <cstring>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

CPxZoomOutRows::CPxZoomOutRows(const PxZoomRequest& request, int orientation)
    : m_request(request),
      m_mirrorRows(orientation == 2 || orientation == 3),
      m_lastRowFirst(orientation == 3 || orientation == 4) {
  if (orientation >= 5 && orientation <= 8) HoldWhole();
}

CPxZoomOutRows::~CPxZoomOutRows() = default;

bool CPxZoomOutRows::PlanReduction(CSize size, int bitCount, const PxZoomRequest& request,
                                   CPxPictEffectZoom::ZoomOutPlan& plan) {
  if (bitCount != 24 && !CPxPict::LayoutRefusal(size.cx, size.cy, 24).IsEmpty()) return false;
  return CPxPictEffectZoom::PlanZoomOut(size, request, plan);
}

CPxRowSink& CPxZoomOutRows::HoldWhole() {
  m_whole = std::make_unique<CPxPict>();
  m_wholeSink = std::make_unique<CPxPictRowSink>(*m_whole);
  return *m_wholeSink;
}

CPxRowSink& CPxZoomOutRows::InAnyOrder() {
  // A picture held for the caller to turn stays as it is.
  if (m_wholeSink) return *m_wholeSink;
  m_reduceWholeAtEnd = true;
  return HoldWhole();
}

bool CPxZoomOutRows::StartReduction(CSize size, const CPxPict& layout) {
  CPxPictEffectZoom::ZoomOutPlan plan;
  if (!PlanReduction(size, layout.GetBitCount(), m_request, plan)) return false;
  // The reduction stores every row of the target, so it is not cleared
  // first.
  m_target = std::make_unique<CPxPict>();
  m_target->Create(plan.target.cx, plan.target.cy, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
  m_reduction = std::make_unique<pxzoom::CAreaReduction>(size, *m_target, plan.nx, plan.mx, plan.ny, plan.my,
                                                         m_lastRowFirst);
  for (Further& further : m_further) {
    further.target.reset();
    further.reduction.reset();
    PxZoomRequest request = further.request;
    request.method = kPxZoomAreaAveraging;
    CPxPictEffectZoom::ZoomOutPlan more;
    if (!CPxPictEffectZoom::PlanZoomOut(size, request, more)) continue;
    if (more.target.cx > size.cx || more.target.cy > size.cy) continue;
    further.target = std::make_unique<CPxPict>();
    further.target->Create(more.target.cx, more.target.cy, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
    further.reduction = std::make_unique<pxzoom::CAreaReduction>(size, *further.target, more.nx, more.mx, more.ny,
                                                                 more.my, m_lastRowFirst);
  }
  m_toBgr.emplace(layout);
  m_bgr.assign(3 * static_cast<size_t>(size.cx), 0);
  m_blankBgr.clear();
  return true;
}

void CPxZoomOutRows::Begin(int width, int height, int bitCount, EPictType type, const RGBQUAD* palette,
                           const DWORD* masks, EPixelStart start) {
  SetLayout(width, height, bitCount);
  if (m_wholeSink) {
    m_wholeSink->Begin(width, height, bitCount, type, palette, masks, start);
    return;
  }
  // The refusals of the full picture, so that both roads read the same
  // files.
  CPxPict::CheckLayout(width, height, bitCount);
  // The source layout with one row: the palette and masks of the full
  // picture, as Create makes them.
  m_layout.Create(width, 1, bitCount, type, palette, masks);
  if (!StartReduction(GetSize(), m_layout)) {
    m_layout.Initialize();
    HoldWhole().Begin(width, height, bitCount, type, palette, masks, start);
    return;
  }
  m_clearRows = start == PixelsCleared;
  m_current = -1;
  m_batched = 0;
  m_batchRows = static_cast<int>(std::clamp<size_t>(kBatchBytes / GetLineSize(), 1, kBatchRows));
  m_rows.assign(static_cast<size_t>(m_batchRows) * GetLineSize(), 0);
}

BYTE* CPxZoomOutRows::Row(int y) {
  if (m_wholeSink) {
    CheckStopPerBatch();
    return m_wholeSink->Row(y);
  }
  if (y == m_current) return Slot(m_batched - 1);
  // Rows already handed on cannot be written again: a reader that needs
  // that writes through InAnyOrder().
  if (y < m_current || y >= GetSize().cy) throw CString("Coder:画像の行を順に読み込めませんでした。");
  // The rows are handed on in batches, so that the reduction runs in
  // bursts between the decoder's and each keeps its own code and tables in
  // the caches.
  // A stop is noticed as a batch ends.
  if (y != m_current + 1 || m_batched == m_batchRows) {
    CheckStop();
    HandOnBefore(y);
  }
  m_current = y;
  BYTE* row = Slot(m_batched++);
  if (m_clearRows) std::memset(row, 0, GetLineSize());
  return row;
}

void CPxZoomOutRows::ClearRowsFrom(int first) {
  if (m_wholeSink) {
    m_wholeSink->ClearRowsFrom(first);
    return;
  }
  // The rows after the one being written are not written yet.
  for (int slot = 0; slot < m_batched; ++slot) {
    if (m_current - (m_batched - 1 - slot) >= first) std::memset(Slot(slot), 0, GetLineSize());
  }
}

BYTE* CPxZoomOutRows::Slot(int slot) { return m_rows.data() + static_cast<size_t>(slot) * GetLineSize(); }

const BYTE* CPxZoomOutRows::BgrOf(const BYTE* row) {
  if (GetBitCount() == 24 && !m_mirrorRows) return row;
  if (GetBitCount() == 24) {
    std::memcpy(m_bgr.data(), row, m_bgr.size());
  } else {
    m_toBgr->Read(row, m_bgr.data());
  }
  // The conversion takes each pixel on its own, so mirroring its result is
  // converting the mirrored row.
  if (m_mirrorRows) {
    BYTE* left = m_bgr.data();
    BYTE* right = m_bgr.data() + m_bgr.size() - 3;
    for (; left < right; left += 3, right -= 3) std::swap_ranges(left, left + 3, right);
  }
  return m_bgr.data();
}

int CPxZoomOutRows::AddFurther(const PxZoomRequest& request) {
  m_further.push_back(Further{request, nullptr, nullptr});
  return static_cast<int>(m_further.size()) - 1;
}

bool CPxZoomOutRows::AllDone() const {
  if (!m_reduction->Done()) return false;
  for (const Further& further : m_further) {
    if (further.reduction && !further.reduction->Done()) return false;
  }
  return true;
}

void CPxZoomOutRows::AddToAll(const BYTE* bgr) {
  if (!m_reduction->Done()) m_reduction->Add(bgr);
  for (Further& further : m_further) {
    if (further.reduction && !further.reduction->Done()) further.reduction->Add(bgr);
  }
}

void CPxZoomOutRows::HandOn(const BYTE* row) {
  // Converted once, for every reduction.
  if (!AllDone()) AddToAll(BgrOf(row));
}

void CPxZoomOutRows::HandOnBefore(int before) {
  for (int slot = 0; slot < m_batched; ++slot) HandOn(Slot(slot));
  m_batched = 0;
  for (int y = m_current + 1; y < before && !AllDone(); ++y) {
    // A row never asked for holds zeros, which the conversion turns into
    // palette entry 0 or black: the same pixel throughout, so mirrored too.
    if (m_blankBgr.empty()) {
      const std::vector<BYTE> blank(GetLineSize(), 0);
      m_blankBgr.assign(m_bgr.size(), 0);
      m_toBgr->Read(blank.data(), m_blankBgr.data());
    }
    AddToAll(m_blankBgr.data());
  }
}

void CPxZoomOutRows::End() {
  if (m_wholeSink) {
    m_wholeSink->End();
    if (!m_reduceWholeAtEnd || m_whole->IsEmpty()) return;
    // A reader that needed the whole picture: reduced now, its rows taken
    // as a reader in order gives them, or kept whole for Zoom's own path.
    if (!StartReduction(m_whole->GetSize(), *m_whole)) return;
    BYTE** lines = m_whole->GetLineArray();
    SetLayout(m_whole->GetSize().cx, m_whole->GetSize().cy, m_whole->GetBitCount());
    for (int y = 0; y < m_whole->GetSize().cy && !AllDone(); ++y) {
      if (y % kStopBatchRows == 0) CheckStop();
      HandOn(lines[y]);
    }
    m_toBgr.reset();
    m_wholeSink.reset();
    m_whole.reset();
    m_reduced = true;
    return;
  }
  if (!m_reduction) return;
  HandOnBefore(GetSize().cy);
  m_current = GetSize().cy;
  m_reduced = true;
}

std::unique_ptr<CPxPict> CPxZoomOutRows::TakeFurther(int index) {
  if (!m_reduced || index < 0 || index >= static_cast<int>(m_further.size())) return nullptr;
  Further& further = m_further[static_cast<size_t>(index)];
  if (!further.reduction || !further.reduction->Done()) return nullptr;
  return std::move(further.target);
}

std::unique_ptr<CPxPict> CPxZoomOutRows::TakePict() {
  if (m_whole) return std::move(m_whole);
  return std::move(m_target);
}
