// Signal-processing operations on 8-bit grey pictures: a zone-plate test
// pattern, subsampling with a windowed-sinc low-pass filter, grey-level
// quantisation, the Fourier spectrum and a Fourier band-pass, box and
// first-order recursive smoothing, a diamond-shaped mean, Laplacian
// sharpening and an affine transform with bilinear interpolation.
//
// Every operation leaves its input as it was and returns a new 8-bit grey
// picture of the input's size (ZonePlate: of the size asked for) that the
// caller owns. Real values are stored by dropping their fraction and
// clamping to 0..255 (see Limit).
#pragma once

#include <functional>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictEffect.h"

class PIXORA_API CPxPictEffectPd : public CPxPictEffect {
 public:
  CPxPictEffectPd() = default;
  CPxPictEffectPd(const CPxPictEffectPd&) = default;
  CPxPictEffectPd& operator=(const CPxPictEffectPd&) = default;
  ~CPxPictEffectPd() override;

  // The base check, then anything but 8-bit grey is refused.
  void InPictCheck(const CPxPict* pict) override;

  // cos(phase) * 112 + 128 with the phase growing with the squared
  // distance from the centre: mode 1 circular, any other mode scaled to
  // each axis. No input picture.
  CPxPict* ZonePlate(int mode, int width, int height);
  // ctl 0: each stepX x stepY block shows its top-left pixel; ctl 1: the
  // low-pass filter with cutoffs 1 / stepX and 1 / stepY, then the blocks;
  // ctl 2: the filter alone. Steps start at 1.
  CPxPict* Subsample(CPxPict* pict, int stepX, int stepY, int ctl);
  // Keeps the top bits (clamped to 0..8) of each value.
  CPxPict* Quantize(CPxPict* pict, int bits);
  // The logarithm of the centred spectrum's magnitude, scaled so that the
  // largest is 255; the central part of the input's size.
  CPxPict* FourierSpectrum(CPxPict* pict);
  // Keeps the frequencies within high and outside low, both as fractions
  // of the half spectrum along each axis, and transforms back.
  CPxPict* FourierBandPass(CPxPict* pict, double low, double high);
  // Mean of width x height pixels (sizes 1 to 63), separable; pixels
  // outside the picture add nothing.
  CPxPict* BoxFilter(CPxPict* pict, int width, int height);
  // s = (1 - k) * P + k * s_prev along each row (kx), then each column (ky),
  // starting from 0.
  CPxPict* RecursiveSmooth(CPxPict* pict, double kx, double ky);
  // Mean over a diamond inscribed in width x height (sizes 1 to 63); cells
  // outside the picture add nothing.
  CPxPict* DiamondFilter(CPxPict* pict, int width, int height);
  // P + strength * (4 P - the four neighbours); border pixels unchanged.
  CPxPict* LaplacianSharpen(CPxPict* pict, double strength);
  // Rotation by angle degrees, scaling and shift about the centre, each
  // output pixel interpolated bilinearly from the source; 0 outside it.
  CPxPict* AffineTransform(CPxPict* pict, double angle, double scaleX, double scaleY, double shiftX, double shiftY);

  // A real value as a stored byte: the fraction dropped, clamped to
  // 0..255. A value that falls short of a whole number by no more than a
  // rounding error is taken as that number, so that arithmetic that lands
  // on a whole number in exact terms stores that number.
  static BYTE Limit(double value);

 private:
  // A filter along one line of samples: in to out, length samples.
  using LineFilter = std::function<void(const BYTE* in, BYTE* out, int length)>;
  // A new picture: across over every row of pict, then down over every
  // column of that result.
  CPxPict* Separable(const CPxPict& pict, const LineFilter& across, const LineFilter& down);
};
