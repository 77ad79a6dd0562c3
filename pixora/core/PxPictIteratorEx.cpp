/*
 * Caches a picture's geometry and buffer pointers for pixel walks; they are copies, so they can go
 * stale when the picture is made anew.
 */
#include "pixora/core/PxPictEffect.h"

CPxPictIteratorEx::CPxPictIteratorEx(CPxPict* pict) {
  m_counter = 0;
  Attach(pict);
}

CPxPictIteratorEx::~CPxPictIteratorEx() = default;

void CPxPictIteratorEx::Attach(CPxPict* pict) {
  // Null keeps the stored picture, so Attach(nullptr) refreshes the members from it.
  if (pict != nullptr) m_pict = pict;
  if (m_pict == nullptr || m_pict->IsEmpty()) return;
  m_bits = m_pict->GetBits();
  m_lines = m_pict->GetLineArray();
  m_rgbquad = m_pict->GetRgbquad();
  m_bitMask = m_pict->GetBitMask();
  m_type = m_pict->GetPictType();
  const CSize size = m_pict->GetSize();
  m_width = size.cx;
  m_height = size.cy;
  m_lineSize = m_pict->GetLineSize();
  m_cursor = m_bits;
  m_cursor2 = m_bits;
  m_counter = 0;
}
