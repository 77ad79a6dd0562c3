/*
 * Decodes fields from borrowed bytes by moving one shared position forward. The reads check
 * through Require first and Seek checks for itself, so a throw leaves the position unchanged.
 */
#include "pixora/coders/PxByteReader.h"

#include "platform/base/CString.h"

// Null data counts as empty whatever size says, so reading a field throws.
CPxByteReader::CPxByteReader(const BYTE* data, size_t size, const char* endText)
    : m_data(data), m_size(data ? size : 0), m_endText(endText) {}

CPxByteReader::CPxByteReader(const std::vector<BYTE>& data, const char* endText)
    : CPxByteReader(data.data(), data.size(), endText) {}

void CPxByteReader::Require(size_t count) const {
  // Written as a subtraction because m_position + count could wrap for a huge count; m_position
  // never passes m_size, so the difference cannot wrap either.
  if (count > m_size - m_position) throw CString(m_endText);
}

BYTE CPxByteReader::U8() {
  Require(1);
  return m_data[m_position++];
}

WORD CPxByteReader::Le16() {
  Require(2);
  const BYTE* p = m_data + m_position;
  m_position += 2;
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD CPxByteReader::Le32() {
  Require(4);
  const BYTE* p = m_data + m_position;
  m_position += 4;
  // Widened before the shift: p[3] of 128 or more would overflow a signed int.
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// Bytes FE FF give 0xFFFE, hence -2.
short CPxByteReader::LeS16() { return static_cast<short>(Le16()); }

LONG CPxByteReader::LeS32() { return static_cast<LONG>(Le32()); }

WORD CPxByteReader::Be16() {
  Require(2);
  const BYTE* p = m_data + m_position;
  m_position += 2;
  return static_cast<WORD>((p[0] << 8) | p[1]);
}

DWORD CPxByteReader::Be32() {
  Require(4);
  const BYTE* p = m_data + m_position;
  m_position += 4;
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
         static_cast<DWORD>(p[3]);
}

const BYTE* CPxByteReader::Take(size_t count) {
  Require(count);
  const BYTE* p = m_data + m_position;
  m_position += count;
  return p;
}

void CPxByteReader::Skip(size_t count) {
  Require(count);
  m_position += count;
}

void CPxByteReader::Seek(size_t position) {
  // Keeps m_position within m_size, which Require's subtraction relies on.
  if (position > m_size) throw CString(m_endText);
  m_position = position;
}
