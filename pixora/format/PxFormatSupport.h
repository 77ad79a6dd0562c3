// Helpers shared by the conversion units of CPxPictEffectFormat: reading
// palette indexes and channel masks, and the refusal of 16- and 32-bit
// sources.
#pragma once

#include "pixora/core/PxPict.h"

namespace pxformat {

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

// The refusal of the conversions that have no path for 16- and 32-bit
// pictures.
[[noreturn]] void ThrowDirectColourRefused();

}  // namespace pxformat
