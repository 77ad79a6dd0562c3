/*
 * Turns GIF sub-blocks into pixel values and back by LZW, with codes that widen up to 12 bits.
 * After Start, each NextValue hands out one value from a stack; when that is empty it reads a
 * code, unrolls its string and extends the table. The encoder takes Begin with the first pixel,
 * Put for the others, then Finish for the pending string and the end code. Both sides must widen
 * at the same point in the stream, so their width tests belong together.
 */
#include "pixora/coders/PxPictCoderGifLzw.h"

#include <cstring>

#include "platform/base/CString.h"
#include "platform/files/File.h"

// ---------------------------------------------------------------------------
// Decoder

CPxGifLzwDecoder::CPxGifLzwDecoder(CFile& file) : m_file(file) {}

// With size 8 the clear code is 256, the end code 257, and new entries start at 258 with 9-bit
// codes.
void CPxGifLzwDecoder::Start(int minCodeSize) {
  // A larger size would put the clear code beyond the 4096-entry table.
  if (minCodeSize < 0 || minCodeSize > kMaxMinCodeSize) throw CString("GIF:LZW 最小コードサイズが異常です。");
  m_minCodeSize = minCodeSize;
  m_clearCode = 1 << minCodeSize;
  m_endCode = m_clearCode + 1;
  ResetTable();
  for (int i = 0; i < kTableSize; ++i) {
    m_prefix[i] = 0;
    m_suffix[i] = static_cast<WORD>(i < m_clearCode ? i : 0);
  }
  m_stackTop = 0;
  m_needFirst = true;
  m_blockLength = 0;
  m_blockPosition = 0;
  m_bitBuffer = 0;
  m_bitsHeld = 0;
  m_dataEnded = false;
  m_zeroBlockSeen = false;
}

// Old entries can stay: codes above m_nextFree are rejected, so none is reached before it is
// overwritten.
void CPxGifLzwDecoder::ResetTable() {
  m_codeSize = m_minCodeSize + 1;
  m_nextFree = m_clearCode + 2;
  m_maximum = 2 * m_clearCode;
}

// Returns -1 at the zero-length block and on later calls; a file that ends before it throws.
int CPxGifLzwDecoder::NextDataByte() {
  if (m_blockPosition < m_blockLength) return m_block[m_blockPosition++];
  if (m_dataEnded) return -1;
  BYTE size = 0;
  if (m_file.Read(&size, 1) != 1) throw CString("GIF:サブブロックのサイズを読み込めませんでした。");
  if (size == 0) {
    m_dataEnded = true;
    m_zeroBlockSeen = true;
    return -1;
  }
  if (m_file.Read(m_block, size) != size) throw CString("GIF:サブブロックを読み込めませんでした。");
  m_blockLength = size;
  m_blockPosition = 1;
  return m_block[0];
}

// Codes are packed least significant bit first across the sub-blocks.
int CPxGifLzwDecoder::ReadCode() {
  // At most 11 bits are held when a byte is added, so the buffer peaks at 19. At 9 bits, bytes
  // 0x00 and 0x01 give code 256 and leave 7 bits.
  while (m_bitsHeld < m_codeSize) {
    const int byte = NextDataByte();
    if (byte < 0) return -1;
    m_bitBuffer |= static_cast<DWORD>(byte) << m_bitsHeld;
    m_bitsHeld += 8;
  }
  const int code = static_cast<int>(m_bitBuffer & ((1u << m_codeSize) - 1));
  m_bitBuffer >>= m_codeSize;
  m_bitsHeld -= m_codeSize;
  return code;
}

void CPxGifLzwDecoder::SkipToZeroBlock() {
  m_blockPosition = m_blockLength;
  while (NextDataByte() >= 0) m_blockPosition = m_blockLength;
}

void CPxGifLzwDecoder::Push(int value) {
  if (m_stackTop >= kTableSize + 1) throw CString("GIF:LZW の展開スタックがあふれました。");
  m_stack[m_stackTop++] = static_cast<WORD>(value);
}

// After a clear code (or at the start) the next code is a plain value;
// further clear codes are passed over.
bool CPxGifLzwDecoder::FirstValueAfterClear(int code, int& value) {
  while (code == m_clearCode) {
    ResetTable();
    code = ReadCode();
  }
  if (code < 0) return false;
  if (code == m_endCode) {
    if (!m_zeroBlockSeen) SkipToZeroBlock();
    return false;
  }
  // No strings exist yet, so just the plain values are valid. This code adds no entry, having no
  // predecessor.
  if (code > m_clearCode) throw CString("GIF:LZW コードがテーブルの範囲を越えています。");
  m_firstCode = code;
  m_previousCode = code;
  m_needFirst = false;
  value = code;
  return true;
}

bool CPxGifLzwDecoder::NextValue(int& value) {
  if (m_stackTop > 0) {
    value = m_stack[--m_stackTop];
    return true;
  }
  const int code = ReadCode();
  if (code < 0) return false;
  if (m_needFirst || code == m_clearCode) return FirstValueAfterClear(code, value);
  if (code == m_endCode) {
    if (!m_zeroBlockSeen) SkipToZeroBlock();
    return false;
  }
  if (code > m_nextFree || (code == m_nextFree && m_nextFree >= kTableSize)) {
    throw CString("GIF:LZW コードがテーブルの範囲を越えています。");
  }

  int current = code;
  // The code names the entry this step is about to make: the previous string plus its own first
  // value. With minimum size 2, code 6 right after value 1 yields 1, 1.
  if (current == m_nextFree) {
    Push(m_firstCode);
    current = m_previousCode;
  }
  while (current >= m_clearCode) {
    // Every entry points at an older one; anything else is a loop.
    const int prefix = m_prefix[current];
    if (current == m_clearCode || current == m_endCode || prefix >= current) {
      throw CString("GIF:LZW コードの連鎖が循環しています。");
    }
    Push(m_suffix[current]);
    current = prefix;
  }
  // The chain runs from last value to first, so the first is pushed last and popped first.
  Push(current);
  m_firstCode = current;

  if (m_nextFree < kTableSize) {
    m_prefix[m_nextFree] = static_cast<WORD>(m_previousCode);
    m_suffix[m_nextFree] = static_cast<WORD>(m_firstCode);
    ++m_nextFree;
    // With minimum size 2, filling entry 7 brings m_nextFree to 8, and the next code has 4 bits.
    if (m_nextFree >= m_maximum && m_maximum < kTableSize) {
      m_maximum *= 2;
      ++m_codeSize;
    }
  }
  m_previousCode = code;
  value = m_stack[--m_stackTop];
  return true;
}

// ---------------------------------------------------------------------------
// Encoder

CPxGifLzwEncoder::CPxGifLzwEncoder(FILE* out) : m_out(out) {}

void CPxGifLzwEncoder::ClearHash() {
  for (long& key : m_hashKey) key = -1;
}

void CPxGifLzwEncoder::Begin(int minCodeSize, int firstPixel) {
  m_initialBits = minCodeSize + 1;
  m_codeBits = m_initialBits;
  m_maxCode = (1 << m_codeBits) - 1;
  m_clearCode = 1 << minCodeSize;
  m_endCode = m_clearCode + 1;
  m_nextFree = m_clearCode + 2;
  m_clearFlag = false;
  m_accumulator = 0;
  m_accumulatedBits = 0;
  m_packetLength = 0;
  ClearHash();
  m_prefix = firstPixel;
  Output(m_clearCode);
}

void CPxGifLzwEncoder::Put(int pixel) {
  // Prefixes stay below 4096, so the two parts cannot overlap: pixel 3 after prefix 5 gives key
  // 12293, sought first in slot 53.
  const long key = static_cast<long>(pixel) * (1L << 12) + m_prefix;
  int slot = (pixel << 4) ^ m_prefix;
  if (m_hashKey[slot] == key) {
    m_prefix = m_hashCode[slot];
    return;
  }
  if (m_hashKey[slot] >= 0) {
    const int step = slot == 0 ? 1 : kHashSize - slot;
    do {
      slot -= step;
      if (slot < 0) slot += kHashSize;
      if (m_hashKey[slot] == key) {
        m_prefix = m_hashCode[slot];
        return;
      }
    } while (m_hashKey[slot] > 0);
  }
  // Output must run before the new entry is counted, since its width test has to see the count the
  // decoder reaches at this code.
  Output(m_prefix);
  m_prefix = pixel;
  if (m_nextFree < kMaxCodes) {
    m_hashCode[slot] = static_cast<WORD>(m_nextFree++);
    m_hashKey[slot] = key;
  } else {
    ClearBlock();
  }
}

void CPxGifLzwEncoder::Finish() {
  Output(m_prefix);
  Output(m_endCode);
}

// The table is full: start again with an empty one.
void CPxGifLzwEncoder::ClearBlock() {
  ClearHash();
  m_nextFree = m_clearCode + 2;
  // The flag lets the clear code go out at the current width before the width falls back. The
  // pixel in m_prefix survives and starts the next string.
  m_clearFlag = true;
  Output(m_clearCode);
}

void CPxGifLzwEncoder::Output(int code) {
  // Fewer than 8 bits remain between calls. The 3-bit codes 4, 1, 1 make byte 0x4C and leave one
  // bit.
  m_accumulator &= (1u << m_accumulatedBits) - 1;
  m_accumulator |= static_cast<DWORD>(code) << m_accumulatedBits;
  m_accumulatedBits += m_codeBits;
  while (m_accumulatedBits >= 8) {
    PutByte(static_cast<BYTE>(m_accumulator & 0xFF));
    m_accumulator >>= 8;
    m_accumulatedBits -= 8;
  }

  if (m_nextFree > m_maxCode || m_clearFlag) {
    if (m_clearFlag) {
      m_codeBits = m_initialBits;
      m_maxCode = (1 << m_codeBits) - 1;
      m_clearFlag = false;
    } else {
      ++m_codeBits;
      m_maxCode = m_codeBits == 12 ? kMaxCodes : (1 << m_codeBits) - 1;
    }
  }

  if (code == m_endCode) {
    // The remaining bits go out as one byte, filled up with zeros.
    while (m_accumulatedBits > 0) {
      PutByte(static_cast<BYTE>(m_accumulator & 0xFF));
      m_accumulator >>= 8;
      m_accumulatedBits = m_accumulatedBits > 8 ? m_accumulatedBits - 8 : 0;
    }
    FlushPacket();
    std::fflush(m_out);
  }
}

void CPxGifLzwEncoder::PutByte(BYTE byte) {
  m_packet[m_packetLength++] = byte;
  if (m_packetLength >= kPacketSize) FlushPacket();
}

void CPxGifLzwEncoder::FlushPacket() {
  // A zero length would mark the end of the data, so an empty packet is not written.
  if (m_packetLength == 0) return;
  std::fputc(m_packetLength, m_out);
  std::fwrite(m_packet, 1, static_cast<size_t>(m_packetLength), m_out);
  m_packetLength = 0;
}
