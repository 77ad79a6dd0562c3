// Fields of a record being built for a file (a file header), appended one
// after another in little-endian byte order, whatever the order of the
// machine.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

class CPxByteWriter {
 public:
  CPxByteWriter& U8(BYTE value) {
    m_bytes.push_back(value);
    return *this;
  }
  CPxByteWriter& Le16(WORD value) {
    m_bytes.push_back(static_cast<BYTE>(value));
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
    return *this;
  }
  CPxByteWriter& Le32(DWORD value) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    return *this;
  }
  CPxByteWriter& Fill(size_t count, BYTE value = 0) {
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
  }

  const std::vector<BYTE>& Bytes() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

 private:
  std::vector<BYTE> m_bytes;
};
