// Where a reader puts the rows it decodes. The reader states the picture's
// layout once (Begin, with the arguments of CPxPict::Create), then asks for
// the memory of each row (Row), fills it, and moves on; the coder calls End
// when the reader has returned.
//
// A picture is one sink (CPxPictRowSink): its rows stay where the reader
// wrote them, in any order. Other sinks take the rows in order and hand
// each one on as soon as the reader asks for a later row, so that they
// never hold the whole picture (the thumbnail road's reduction). A reader
// that cannot give the rows of some file top to bottom, each finished
// before the next begins, writes through InAnyOrder(): for such a sink that
// holds the whole picture and hands it the rows at End.
//
// A read can be ended from another thread: a sink given a stop flag throws
// CPxStopped at the next batch of rows once the flag is set, which ends
// the reader's Decode as any refusal does (the read's caller then knows it
// was asked to stop, and shows no failure). A sink without a flag reads to
// the end.
#pragma once

#include <atomic>
#include <utility>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxColourProfile.h"
#include "pixora/core/PxPict.h"

// What a sink throws once its stop flag is set, and a coder whose write
// was stopped (CPxPictCoder::SetStopFlag): no refusal of the file.
class PIXORA_API CPxStopped {};

class PIXORA_API CPxRowSink {
 public:
  CPxRowSink() = default;
  CPxRowSink(const CPxRowSink&) = delete;
  CPxRowSink& operator=(const CPxRowSink&) = delete;
  virtual ~CPxRowSink();

  // Starts a picture of this layout, with the refusals of CPxPict::Create.
  virtual void Begin(int width, int height, int bitCount, EPictType type, const RGBQUAD* palette = nullptr,
                     const DWORD* masks = nullptr, EPixelStart start = PixelsCleared) = 0;
  // The memory of row y (0 at the top), GetLineSize() bytes: cleared, unless
  // Begin was told that the reader writes every pixel. Asking again for the
  // same row gives the same memory. An in-order sink takes y only from the
  // row asked for last on; rows skipped stay as they started.
  virtual BYTE* Row(int y) = 0;
  // The reader stopped inside row first: that row and those after it are
  // as if never written.
  virtual void ClearRowsFrom(int first) = 0;
  // The reader has written all it will; rows never asked for stay as they
  // started.
  virtual void End() = 0;
  // A sink that takes the rows in any order and each as often as the
  // reader likes: this one, or for an in-order sink one that holds the
  // picture and hands it on at End. Asked before Begin.
  virtual CPxRowSink& InAnyOrder() { return *this; }
  // True for a sink that takes rows only top to bottom: a reader that can
  // reach the rows of a file in either order then takes them top down.
  virtual bool TakesRowsInOrder() const { return false; }

  // The colour profile the file embeds, handed over by the reader at any
  // time of its read, to the sink it was given (not to the one InAnyOrder
  // gives); none when the file holds none.
  void SetColourProfile(PxColourProfile profile) { m_profile = std::move(profile); }
  const PxColourProfile& GetColourProfile() const { return m_profile; }

  // The rows of a batch, for a sink that has no batches of its own: the
  // stop flag is looked at once in so many rows.
  static constexpr int kStopBatchRows = 16;
  // The flag that ends the read when it is set (null: none, the default).
  // It must outlive the read.
  void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
  const std::atomic<bool>* GetStopFlag() const { return m_stop; }

  // The layout Begin was given.
  CSize GetSize() const { return CSize(m_width, m_height); }
  DWORD GetLineSize() const { return m_lineSize; }
  int GetBitCount() const { return m_bitCount; }

 protected:
  // Records the layout for the queries above; derived Begins call it once
  // the layout is accepted.
  void SetLayout(int width, int height, int bitCount);
  // Throws CPxStopped when the stop flag is set.
  void CheckStop() const {
    if (m_stop && m_stop->load(std::memory_order_relaxed)) throw CPxStopped();
  }
  // The same for a sink that hands rows on one at a time: checked on every
  // kStopBatchRows-th row asked for.
  void CheckStopPerBatch() {
    if (m_stop && ++m_rowsAsked % static_cast<unsigned>(kStopBatchRows) == 0) CheckStop();
  }

 private:
  int m_width = 0;
  int m_height = 0;
  int m_bitCount = 0;
  DWORD m_lineSize = 0;
  PxColourProfile m_profile;
  const std::atomic<bool>* m_stop = nullptr;
  unsigned m_rowsAsked = 0;
};

// The full picture as a sink: Begin creates it, the rows are its own.
class PIXORA_API CPxPictRowSink : public CPxRowSink {
 public:
  explicit CPxPictRowSink(CPxPict& pict) : m_pict(pict) {}

  void Begin(int width, int height, int bitCount, EPictType type, const RGBQUAD* palette = nullptr,
             const DWORD* masks = nullptr, EPixelStart start = PixelsCleared) override;
  BYTE* Row(int y) override {
    CheckStopPerBatch();
    return m_lines[y];
  }
  void ClearRowsFrom(int first) override { m_pict.ClearRowsFrom(first); }
  void End() override {}

  CPxPict& Pict() { return m_pict; }

 private:
  CPxPict& m_pict;
  BYTE** m_lines = nullptr;
};
