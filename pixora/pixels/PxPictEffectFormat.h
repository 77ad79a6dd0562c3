// Conversion of a picture from one pixel layout to another, in place. The
// picture object keeps its identity; its memory is replaced by that of a
// newly built picture. Every conversion returns 1 when it converted and 0
// when nothing was done; failures are thrown and leave the picture as it
// was.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictEffect.h"
#include "platform/base/Geometry.h"

class PIXORA_API CPxPictEffectFormat : public CPxPictEffect {
 public:
  CPxPictEffectFormat() = default;
  CPxPictEffectFormat(const CPxPictEffectFormat&) = default;
  CPxPictEffectFormat& operator=(const CPxPictEffectFormat&) = default;
  ~CPxPictEffectFormat() override;

  // To RGB 16 bits (5-5-5). Always asks first, as colours are lost; any
  // answer but Yes leaves the picture alone. Sources: 1, 4, 8, 24, 32 bits.
  int ToRgb16(CPxPict* pict);
  // To RGB 24 bits. Sources: 1, 4, 8, 16, 32 bits.
  int ToRgb24(CPxPict* pict);
  // To RGB 32 bits (8-8-8). Sources: 1, 4, 8, 16, 24 bits.
  int ToRgb32(CPxPict* pict);
  // To 8-bit grey by method 1 (largest channel), 2 (mean) or 3 (weighted).
  // Palette sources always get method 3; 16- and 32-bit sources are
  // refused.
  int ToGray8(CPxPict* pict, int method);

  // To an 8-, 4- or 1-bit palette picture, without quantising: a 24-bit
  // picture converts only when it uses few enough colours, and its palette
  // lists them in the order they first appear; a palette picture keeps its
  // colours, entries of the same colour merged after the user agrees when
  // it uses more entries than the target holds. 16- and 32-bit pictures
  // are refused (ToIndex1 leaves them alone without a word).
  int ToIndex8(CPxPict* pict);
  int ToIndex4(CPxPict* pict);
  int ToIndex1(CPxPict* pict);
  // The number of different colours the pixels use.
  unsigned long CountUsedColors(CPxPict* pict);

  // The grey value of one pixel by each method.
  static int GetGray8ValueMethod1(unsigned char red, unsigned char green, unsigned char blue);
  static int GetGray8ValueMethod2(unsigned char red, unsigned char green, unsigned char blue);
  static int GetGray8ValueMethod3(unsigned char red, unsigned char green, unsigned char blue);
  // Cuts rect out of src into a new picture that the caller owns. rect is
  // normalised in place, then clipped to the picture. Sources of 8 bits
  // (palette or grey) give an 8-bit palette picture with the source's
  // palette, 24-bit sources a 24-bit picture. A rectangle outside the
  // picture and other bit counts are refused with a message box and give
  // null.
  CPxPict* CopyRect(CPxPict* src, CRect& rect);

  // 1 when the bit of pixel position (0 = most significant) is set in byte.
  static int Get1bpp(unsigned char byte, int position);

  // The bit of pixel x % 8 in a 1-bit byte, and the nibble of pixel x % 2
  // in a 4-bit byte.
  static const unsigned char Mask1bpp[8];
  static const unsigned char Mask4bpp[2];

 protected:
  // The part of rect inside the area (0, 0) to size; the empty rectangle
  // (0, 0, 0, 0) when rect is empty or lies outside.
  CRect GetCrossRect(CSize& size, CRect& rect);
};
