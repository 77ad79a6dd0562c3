// Fields of a record held in memory (a file header, a colour table, a row of
// samples), taken one after another in the byte order the format uses.
// Every read is checked against the end of the data: a field that would
// reach past it throws the text the reader was made with, before anything
// is taken, so a short or damaged record fails with the format's own
// message and nothing outside the data is ever touched.
#pragma once

#include <cstddef>
#include <vector>

#include "pixora/core/PixoraApi.h"
#include "platform/base/Types.h"

class PIXORA_API CPxByteReader {
 public:
  // endText is kept as a pointer: it must outlive the reader (a literal).
  CPxByteReader(const BYTE* data, size_t size, const char* endText);
  CPxByteReader(const std::vector<BYTE>& data, const char* endText);

  BYTE U8();
  WORD Le16();
  DWORD Le32();
  short LeS16();
  LONG LeS32();
  WORD Be16();
  DWORD Be32();
  // The next count bytes, in place; they stay valid as long as the data.
  const BYTE* Take(size_t count);
  void Skip(size_t count);
  // Moves to an offset from the start of the data; the end itself is allowed.
  void Seek(size_t position);

  size_t Position() const { return m_position; }
  size_t Size() const { return m_size; }
  size_t Remaining() const { return m_size - m_position; }

 private:
  // Throws unless count more bytes are there.
  void Require(size_t count) const;

  const BYTE* m_data;
  size_t m_size;
  size_t m_position = 0;
  const char* m_endText;
};
