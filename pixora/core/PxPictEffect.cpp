/*
 * Copies a checked picture's geometry into members that NewOutput builds from; until InPictCheck
 * has run the size is zero, which Create refuses.
 */
#include "pixora/core/PxPictEffect.h"

CPxPictEffect::~CPxPictEffect() = default;

void CPxPictEffect::InPictCheck(const CPxPict* pict) {
  if (pict == nullptr || pict->IsEmpty()) throw CString("Effect:画像は空です。");
  const CSize size = pict->GetSize();
  m_width = size.cx;
  m_height = size.cy;
  m_type = pict->GetPictType();
  m_bitCount = pict->GetBitCount();
}

CPxPict* CPxPictEffect::NewOutput() {
  CPxPict* output = new CPxPict;
  try {
    output->Create(m_width, m_height, m_bitCount, static_cast<EPictType>(m_type), nullptr, nullptr);
  } catch (...) {
    // Create can throw, and nothing else owns the raw pointer yet.
    delete output;
    throw;
  }
  return output;
}
