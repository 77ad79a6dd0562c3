// The GIF coder's own LZW: a variable-code-length decoder over the data
// sub-blocks of one image, and the hashing encoder that writes them. Both
// keep their whole state in the object, so every coder has its own.
#pragma once

#include <cstdio>

#include "platform/base/Types.h"

class CFile;

class CPxGifLzwDecoder {
 public:
  static constexpr int kTableSize = 4096;
  static constexpr int kMaxMinCodeSize = 11;

  explicit CPxGifLzwDecoder(CFile& file);
  CPxGifLzwDecoder(const CPxGifLzwDecoder&) = delete;
  CPxGifLzwDecoder& operator=(const CPxGifLzwDecoder&) = delete;

  // Starts the data of one image; a minimum code size above 11 is refused.
  void Start(int minCodeSize);
  // The next pixel value; false at the end of the data. Malformed data
  // (a code beyond the table, a chain that loops) is refused with a "GIF:"
  // text.
  bool NextValue(int& value);
  // Set once the zero-length sub-block that ends the data was read.
  bool ZeroBlockSeen() const { return m_zeroBlockSeen; }

 private:
  void ResetTable();
  // The next code, or -1 when the data ended.
  int ReadCode();
  // The next data byte, or -1 after the zero-length sub-block.
  int NextDataByte();
  void SkipToZeroBlock();
  void Push(int value);
  bool FirstValueAfterClear(int code, int& value);

  CFile& m_file;
  int m_minCodeSize = 0;
  int m_clearCode = 0;
  int m_endCode = 0;
  int m_codeSize = 0;
  int m_nextFree = 0;
  int m_maximum = 0;
  int m_firstCode = 0;
  int m_previousCode = 0;
  bool m_needFirst = true;

  WORD m_prefix[kTableSize] = {};
  WORD m_suffix[kTableSize] = {};
  WORD m_stack[kTableSize + 1] = {};
  int m_stackTop = 0;

  BYTE m_block[255] = {};
  int m_blockLength = 0;
  int m_blockPosition = 0;
  DWORD m_bitBuffer = 0;
  int m_bitsHeld = 0;
  bool m_dataEnded = false;
  bool m_zeroBlockSeen = false;
};

class CPxGifLzwEncoder {
 public:
  static constexpr int kHashSize = 5003;
  static constexpr int kMaxCodes = 4096;
  static constexpr int kPacketSize = 254;

  explicit CPxGifLzwEncoder(FILE* out);
  CPxGifLzwEncoder(const CPxGifLzwEncoder&) = delete;
  CPxGifLzwEncoder& operator=(const CPxGifLzwEncoder&) = delete;

  // Writes the clear code; firstPixel becomes the current prefix.
  void Begin(int minCodeSize, int firstPixel);
  void Put(int pixel);
  // Writes the prefix and the end code and flushes the last bits and the
  // packet.
  void Finish();

 private:
  void ClearHash();
  void ClearBlock();
  void Output(int code);
  void PutByte(BYTE byte);
  void FlushPacket();

  FILE* m_out;
  int m_initialBits = 0;
  int m_codeBits = 0;
  int m_maxCode = 0;
  int m_clearCode = 0;
  int m_endCode = 0;
  int m_nextFree = 0;
  bool m_clearFlag = false;
  int m_prefix = 0;

  long m_hashKey[kHashSize] = {};
  WORD m_hashCode[kHashSize] = {};
  DWORD m_accumulator = 0;
  int m_accumulatedBits = 0;
  BYTE m_packet[kPacketSize] = {};
  int m_packetLength = 0;
};
