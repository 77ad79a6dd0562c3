// A check every decoder fuzzer makes of a file its reader read: reading it
// with the reduction (the rows handed to area averaging as they are
// decoded, whatever road the reader takes for a sink that wants them in
// order) gives what reading it whole, converting it to RGB 24 and reducing
// it gives, or fails where that fails.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "pixora/core/PxPict.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"

namespace coder_fuzz {

// Reads path into image and reduces it to a third, reading it whole or
// with the reduction; false when a step failed (its box was shown).
inline bool ReadReduced(const std::string& path, bool whileRead, CPxImage& image) {
  PxZoomRequest third;
  third.numerator = 1;
  third.denominator = 3;
  const CString name(path.c_str());
  try {
    if (whileRead) {
      const CPxImage::ReadResult read = image.ReadFileZoomedOut(name, third);
      if (read == CPxImage::ReadFailed) return false;
      if (read == CPxImage::ReadReduced) return true;
    } else if (!image.ReadFile(name)) {
      return false;
    }
    image.Effect(CPxImage::EffectToRgb24);
    image.EffectZoom(third);
    return true;
  } catch (const CString&) {
    return false;
  }
}

inline void CheckReducedWhileRead(const std::string& path) {
  CPxImage whole;
  CPxImage rows;
  const bool wholeRead = ReadReduced(path, false, whole);
  if (ReadReduced(path, true, rows) != wholeRead) std::abort();
  if (!wholeRead || whole.IsEmpty() != rows.IsEmpty()) {
    if (wholeRead) std::abort();
    return;
  }
  if (whole.IsEmpty()) return;
  const CPxPict& a = *whole.GetPict();
  const CPxPict& b = *rows.GetPict();
  if (a.GetSize() != b.GetSize() || a.GetBitCount() != b.GetBitCount()) std::abort();
  const size_t bytes = static_cast<size_t>(a.GetSize().cx) * a.GetBitCount() / 8;
  for (int y = 0; y < a.GetSize().cy; ++y) {
    if (std::memcmp(a.GetLineArray()[y], b.GetLineArray()[y], bytes) != 0) std::abort();
  }
}

}  // namespace coder_fuzz
