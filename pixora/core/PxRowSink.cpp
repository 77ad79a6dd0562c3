/*
 * Creates the destination picture, then stores its row table and layout in the sink; if Create
 * throws, both stay as they were.
 */
#include "pixora/core/PxRowSink.h"

CPxRowSink::~CPxRowSink() = default;

void CPxRowSink::SetLayout(int width, int height, int bitCount) {
  m_width = width;
  // Create takes the absolute value too, so -480 counts as 480 rows.
  m_height = height < 0 ? -height : height;
  m_bitCount = bitCount;
  m_lineSize = CPxPict::BytesPerLine(static_cast<DWORD>(width), static_cast<WORD>(bitCount));
}

void CPxPictRowSink::Begin(int width, int height, int bitCount, EPictType type, const RGBQUAD* palette,
                           const DWORD* masks, EPixelStart start) {
  m_pict.Create(width, height, bitCount, type, palette, masks, start);
  m_lines = m_pict.GetLineArray();
  SetLayout(width, height, bitCount);
}
