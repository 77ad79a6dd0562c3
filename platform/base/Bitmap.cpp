/*
 * Copies palette entries out of a LOGPALETTE into a vector the object owns, and copies ranges of
 * them back out to callers.
 */
#include "platform/base/Bitmap.h"

#include <algorithm>

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
  if (!logPalette || logPalette->palNumEntries == 0) return FALSE;
  m_entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
  m_created = true;
  return TRUE;
}

BOOL CPalette::DeleteObject() {
  const bool had = m_created;
  m_entries.clear();
  m_created = false;
  return had ? TRUE : FALSE;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  if (start >= m_entries.size()) return 0;
  // The check above keeps start below the size, so this unsigned subtraction cannot wrap.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(m_entries.size()) - start);
  std::copy_n(m_entries.begin() + start, n, entries);
  return n;
}
