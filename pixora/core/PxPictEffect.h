// The base of every picture operation class: it checks an input picture,
// remembers its geometry and makes output pictures of the same kind. The
// iterator captures a picture's geometry and buffer pointers for walking
// its pixels.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPict.h"

class PIXORA_API CPxPictEffect {
 public:
  CPxPictEffect() = default;
  CPxPictEffect(const CPxPictEffect&) = default;
  CPxPictEffect& operator=(const CPxPictEffect&) = default;
  virtual ~CPxPictEffect();

  // Throws "Effect:画像は空です。" for a null or empty picture; otherwise
  // records its width, height, type and bit count. Derived classes add
  // their own demands.
  virtual void InPictCheck(const CPxPict* pict);

 protected:
  // A new picture of the recorded size, bit count and type with the
  // default palette of that type. The caller owns it.
  CPxPict* NewOutput();

  int m_width = 0;
  int m_height = 0;
  int m_type = PictTypeNone;
  int m_bitCount = 0;
};

class PIXORA_API CPxPictIteratorEx {
 public:
  explicit CPxPictIteratorEx(CPxPict* pict);
  CPxPictIteratorEx(const CPxPictIteratorEx&) = default;
  CPxPictIteratorEx& operator=(const CPxPictIteratorEx&) = default;
  virtual ~CPxPictIteratorEx();

  // A non-null pict replaces the stored one. When the stored picture is
  // empty nothing else changes; otherwise every member is taken from it,
  // the line size is recomputed (and stored back into the picture), both
  // cursors point at the first pixel byte and the counter restarts.
  void Attach(CPxPict* pict);

  CPxPict* m_pict = nullptr;
  unsigned char* m_bits = nullptr;
  unsigned char** m_lines = nullptr;
  RGBQUAD* m_rgbquad = nullptr;
  BmpBitMask* m_bitMask = nullptr;
  EPictType m_type = PictTypeNone;
  int m_width = 0;
  int m_height = 0;
  DWORD m_lineSize = 0;
  unsigned char* m_cursor = nullptr;
  unsigned char* m_cursor2 = nullptr;
  int m_counter = 0;
};
