// Reading a row of any pixel layout as blue, green, red bytes: the one
// conversion of a picture to RGB 24 bits, shared by the layout conversions
// and by the readers' sinks that take a picture row by row.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPict.h"

namespace pxpict {

// The palette index of pixel x in a row of 1, 4 or 8 bits.
inline int IndexAt(const BYTE* row, int x, int bitCount) {
  switch (bitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

// The channel masks of a 16- or 32-bit picture. Create always makes the
// record; the standard masks stand in should a picture lack one.
BmpBitMask MasksOf(const CPxPict& pict);

}  // namespace pxpict

class PIXORA_API CPxRowToBgr {
 public:
  // For the rows of pictures laid out as layout (its width, bit count,
  // palette and masks; its pixels are not used). layout must outlive this.
  explicit CPxRowToBgr(const CPxPict& layout);

  // Writes the row's width pixels as blue, green, red bytes to bgr.
  void Read(const BYTE* row, BYTE* bgr) const;

 private:
  void ReadIndexed(const BYTE* row, BYTE* bgr) const;
  void StoreDirect(DWORD pixel, BYTE* bgr) const;

  int m_bitCount;
  int m_width;
  const RGBQUAD* m_palette;
  BmpBitMask m_masks{};
};
