// Area averaging of a picture while its reader decodes it: each row is
// converted to RGB 24 bits and taken into the reduction as soon as the
// reader moves on, so that only the target and a few rows are held, never
// the full picture. The target is the picture Zoom makes of the whole
// picture converted to RGB 24, with the same request.
//
// Where the request needs Zoom's own path (a question or a refusal, or a
// method other than area averaging), the sink holds the whole picture
// instead, for the caller to convert and reduce as before; so does a reader
// that writes through InAnyOrder(), whose picture is then reduced at End.
//
// The target can be that of the picture turned to a stored orientation (the
// values of the EXIF Orientation tag) that keeps the rows rows: 2 mirrors
// each row, 4 turns the picture upside down, 3 does both. The rows still
// come top down as stored; upside down they are the turned picture's rows
// from the last to the first, which the reduction takes as such. The values
// that swap width and height (5 to 8) cannot be turned row by row: the sink
// holds the whole picture as read, for the caller to turn and reduce. A
// picture held whole and not reduced is always the one the reader wrote,
// not turned.
//
//   CPxZoomOutRows rows(request, orientation);
//   coder->ReadRows(path, rows);
//   const bool reduced = rows.IsReduced();
//   std::unique_ptr<CPxPict> pict = rows.TakePict();
//   if (!reduced) ...  // convert and Zoom as for any picture
//
// One read can feed several reductions: further targets (AddFurther) take
// every row the main one takes, converted once, each by its own exact area
// averaging. A further target is made only where it reduces (neither side
// larger than the picture's) and its plan holds; a picture held whole for
// the caller makes none of them (the caller reduces the whole picture).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxRowSink.h"
#include "pixora/core/PxRowToBgr.h"
#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomRequest.h"

namespace pxzoom {
class CAreaReduction;
}

class PIXORA_API CPxZoomOutRows : public CPxRowSink {
 public:
  // orientation: 1 (upright) to 8, as above.
  explicit CPxZoomOutRows(const PxZoomRequest& request, int orientation = 1);
  ~CPxZoomOutRows() override;

  void Begin(int width, int height, int bitCount, EPictType type, const RGBQUAD* palette = nullptr,
             const DWORD* masks = nullptr, EPixelStart start = PixelsCleared) override;
  BYTE* Row(int y) override;
  void ClearRowsFrom(int first) override;
  void End() override;
  CPxRowSink& InAnyOrder() override;
  bool TakesRowsInOrder() const override { return m_wholeSink == nullptr; }

  // True when a picture of size delivered at bitCount bits is reduced while
  // it is read, with plan the reduction: where Zoom takes its own path, and
  // where the picture's copy at 24 bits, which the whole road converts it
  // to, could not be made, the whole picture is held instead, so that it
  // fails as it does there.
  static bool PlanReduction(CSize size, int bitCount, const PxZoomRequest& request,
                            CPxPictEffectZoom::ZoomOutPlan& plan);

  // Adds a further target, before the read; returns its number for
  // TakeFurther. Its request is area averaging (the method is not asked).
  int AddFurther(const PxZoomRequest& request);

  // After End: true when the picture is the reduced one, false when it is
  // the whole picture as read.
  bool IsReduced() const { return m_reduced; }
  // The picture made (null when the reader began none); the sink gives it up.
  std::unique_ptr<CPxPict> TakePict();
  // After End: further target number index, or null where it was not made
  // (it would enlarge, its plan failed, or the picture was held whole).
  std::unique_ptr<CPxPict> TakeFurther(int index);

 private:
  // Sets up the reduction of a picture of size whose rows are laid out as
  // layout's; false when the values need Zoom's own path.
  bool StartReduction(CSize size, const CPxPict& layout);
  // Holds the whole picture from here on.
  CPxRowSink& HoldWhole();
  // Hands on the rows of the batch, the last of them the row being
  // written, and the rows up to before, which were never asked for and are
  // as they started.
  void HandOnBefore(int before);
  void HandOn(const BYTE* row);
  BYTE* Slot(int slot);
  // The row as blue, green, red bytes, mirrored when the turn asks it.
  const BYTE* BgrOf(const BYTE* row);

  // The rows kept before they are handed on together: an MCU row of a
  // JPEG file with chroma at half height, as far as they fit in a quarter
  // megabyte, so that they are still in the cache when they are reduced.
  static constexpr int kBatchRows = 16;
  static constexpr size_t kBatchBytes = 256 << 10;
  int m_batchRows = 1;

  PxZoomRequest m_request;
  bool m_mirrorRows = false;   // each row mirrored left-right
  bool m_lastRowFirst = false;  // the rows reduced as the bottom-up picture's

  // The whole picture, when it is held.
  std::unique_ptr<CPxPict> m_whole;
  std::unique_ptr<CPxPictRowSink> m_wholeSink;
  bool m_reduceWholeAtEnd = false;
  bool m_reduced = false;

  std::unique_ptr<CPxPict> m_target;
  std::unique_ptr<pxzoom::CAreaReduction> m_reduction;
  // A further target and its reduction (null while it is not made).
  struct Further {
    PxZoomRequest request;
    std::unique_ptr<CPxPict> target;
    std::unique_ptr<pxzoom::CAreaReduction> reduction;
  };
  std::vector<Further> m_further;
  // True once every reduction has stored its last row.
  bool AllDone() const;
  // One converted row into every reduction still taking rows.
  void AddToAll(const BYTE* bgr);
  CPxPict m_layout;  // one row of the source layout: its palette and masks
  std::optional<CPxRowToBgr> m_toBgr;
  bool m_clearRows = true;
  int m_current = -1;  // the row being written
  int m_batched = 0;   // rows in the batch, up to m_current
  std::vector<BYTE> m_rows;
  std::vector<BYTE> m_bgr;
  std::vector<BYTE> m_blankBgr;  // a row never written, converted
};
