// Classic point and neighbourhood filters on 8-bit grey pictures:
// posterizing, a linear tone stretch, 3 x 3 smoothing and sharpening, two
// gradient edge detectors, a 3 x 3 median and a 5 x 5 edge-preserving
// smoothing; plus a negation that works on other bit depths too.
//
// Every filter but Negate leaves its input as it was and returns a new
// 8-bit grey picture of the same size that the caller owns. Where a
// neighbourhood reaches past the picture, the nearest edge pixel stands in
// for the missing ones, so a flat picture stays flat up to its borders.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictEffect.h"

class PIXORA_API CPxPictEffect1998Oct : public CPxPictEffect {
 public:
  CPxPictEffect1998Oct() = default;
  CPxPictEffect1998Oct(const CPxPictEffect1998Oct&) = default;
  CPxPictEffect1998Oct& operator=(const CPxPictEffect1998Oct&) = default;
  ~CPxPictEffect1998Oct() override;

  // The base check, then "Effect:グレートスケール画像にしか対応していません。"
  // for anything but an 8-bit grey picture.
  void InPictCheck(const CPxPict* pict) override;

  // Inverts every pixel in place: 1 and 4 bits per pixel invert the
  // pixel value, 8 bits the byte (on a palette picture the index, not the
  // colour), 24 bits each of the three bytes. 16- and 32-bit pictures are
  // left as they are. Takes any non-empty picture.
  void Negate(CPxPict* pict);

  // Keeps the top bits (1 to 7) of each value, spread evenly over 0..255.
  CPxPict* Posterize(CPxPict* pict, int bits);
  // Stretches low..high linearly onto 0..255, rounding and clamping; with
  // low == high the result has the three levels 0, 128 and 255.
  CPxPict* LinearTone(CPxPict* pict, int low, int high);
  // The 3 x 3 mean (weighted 0) or the mean with the centre weighing 4
  // (weighted 1).
  CPxPict* Smooth3x3(CPxPict* pict, int weighted);
  // Five times the pixel less its four direct neighbours, clamped.
  CPxPict* Sharpen3x3(CPxPict* pict);
  // The length of the central-difference gradient, at most 255.
  CPxPict* EdgeDifference(CPxPict* pict);
  // The length of the Sobel gradient, at most 255.
  CPxPict* EdgeSobel(CPxPict* pict);
  // The median of the 3 x 3 neighbourhood.
  CPxPict* Median3x3(CPxPict* pict);
  // The mean of the one of nine masks in the 5 x 5 neighbourhood whose
  // values spread least; the earlier mask wins a tie.
  CPxPict* EdgePreservingSmooth(CPxPict* pict);

 private:
  // A new picture for the checked input pict, each pixel the table's entry
  // for the input pixel.
  CPxPict* MapThroughTable(const CPxPict& pict, const unsigned char (&table)[256]);
  // A new picture for the checked input pict, each pixel what kernel gives
  // for the 5 x 5 neighbourhood of the input pixel.
  template <class Kernel>
  CPxPict* MapNeighbourhoods(const CPxPict& pict, Kernel kernel);
};
