// Enlargement and reduction of RGB 24-bit pictures by seventeen numbered
// methods. Every picture made here is RGB 24 bits and owned by the caller.
//
// Methods (the position of each in the zoom dialog's list):
//    0  Transforming_NearestNeighbor            width x height
//    1  Transforming_BiLinerInterpolation       width x height
//    2  Transforming_CubicConvolution           width x height
//    3  IntegralMagnify_0Hold                   W * numerator x H * numerator
//    4  IntegralMagnify_BiLinearInterpolation   same
//    5  IntegralMagnify_CubicInterpolation      same
//    6  IntegralMagnify_BSplineInterpolation    same
//    7  IntegralReduce_DownSampling             W / denominator x H / denominator
//    8  IntegralReduce_AverageHandling          same
//    9  Magnify_0Hold                           numerator * W / denominator x ...
//   10  Magnify_BiLinearInterpolation           same
//   11  Magnify_CubicInterpolation              same
//   12  Magnify_BSplinewInterpolation           same
//   13  Reduce_AverageAndGain                   same
//   14  Reduce_BiLenearInterpolation            same
//   15  Reduce_0HoldAndAverage                  same
//   16  ZoomOut (area averaging)                bySize == 1: width x height,
//                                               else by the reduced ratio
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictEffect.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/base/Geometry.h"

class PIXORA_API CPxPictEffectZoom : public CPxPictEffect {
 public:
  CPxPictEffectZoom() = default;
  CPxPictEffectZoom(const CPxPictEffectZoom&) = default;
  CPxPictEffectZoom& operator=(const CPxPictEffectZoom&) = default;
  ~CPxPictEffectZoom() override;

  // The dispatcher. keepAspect first fits width and height to the source's
  // proportions. A method outside 0 to 16 returns an empty picture.
  CPxPict* Zoom(const CPxPict* src, const PxZoomRequest& request);
  // The same with the request's values one by one: bySize exactly 1 means
  // by size, keepAspect nonzero keeps the proportions.
  CPxPict* Zoom(const CPxPict* src, int width, int height, int numerator, int denominator, int method, int bySize,
                int keepAspect);
  // Asks for the seven values with the zoom dialog; null when cancelled.
  CPxPict* Zoom(const CPxPict* src);

  // Area averaging: every output pixel is the mean of the source area it
  // covers, each of the two passes (rows, then columns) truncating.
  CPxPict* ZoomOut(const CPxPict* src, CSize size);
  CPxPict* ZoomOut(const CPxPict* src, int numerator, int denominator);
  void ZoomOut(const CPxPict* src, CPxPict* dst);
  // dst must be numerator * W / denominator by numerator * H / denominator.
  void ZoomOut(const CPxPict* src, CPxPict* dst, int numerator, int denominator);

  // Reduces the pair in place by the small primes; returns 1 when
  // numerator <= denominator, else 0. A zero value is refused.
  static int ReduceFraction(int& numerator, int& denominator);
  // Replaces a ratio whose numerator exceeds 2 by the nearest fraction of
  // a table of simple ones, and shows the choice.
  static void ReduceFractionPlus(int& numerator, int& denominator);

  // Whole-number enlargement by factor and reduction to 1 / factor. dst is
  // W * factor by H * factor (enlargements) or W / factor by H / factor.
  void IntegralMagnify_0Hold(const CPxPict* src, CPxPict* dst, int factor);
  void IntegralMagnify_BiLinearInterpolation(const CPxPict* src, CPxPict* dst, int factor);
  void IntegralMagnify_CubicInterpolation(const CPxPict* src, CPxPict* dst, int factor);
  void IntegralMagnify_BSplineInterpolation(const CPxPict* src, CPxPict* dst, int factor);
  void IntegralReduce_DownSampling(const CPxPict* src, CPxPict* dst, int factor);
  void IntegralReduce_AverageHandling(const CPxPict* src, CPxPict* dst, int factor);

  // The interpolation kernels; t is a distance in source pixels.
  static double Magnify_BiLinearFunction(double t);
  static double Magnify_CubicFunction(double t, double a);
  static double Sinc(double t);
  static double Magnify_BSplineFunction(double t);

  // Scaling by numerator / denominator; dst is numerator * W / denominator
  // by numerator * H / denominator.
  void Magnify_0Hold(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Magnify_BiLinearInterpolation(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Magnify_CubicInterpolation(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Magnify_BSplinewInterpolation(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Reduce_AverageAndGain(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Reduce_BiLenearInterpolation(const CPxPict* src, CPxPict* dst, int numerator, int denominator);
  void Reduce_0HoldAndAverage(const CPxPict* src, CPxPict* dst, int numerator, int denominator);

  // Resampling to any size by sampling the source at mapped coordinates,
  // the edge pixels repeating outwards. The one-argument forms enlarge
  // three times.
  CPxPict* Transforming_NearestNeighbor(const CPxPict* src);
  CPxPict* Transforming_BiLinerInterpolation(const CPxPict* src);
  CPxPict* Transforming_CubicConvolution(const CPxPict* src);
  void Transforming_NearestNeighbor(const CPxPict* src, CPxPict* dst, int width, int height);
  void Transforming_BiLinerInterpolation(const CPxPict* src, CPxPict* dst, int width, int height);
  void Transforming_CubicConvolution(const CPxPict* src, CPxPict* dst, int width, int height);

 protected:
  // The base check, then anything but RGB 24 bits is refused.
  void InPictCheck(const CPxPict* pict) override;

 private:
  void CheckSource(const CPxPict* src);
  void CheckTarget(const CPxPict* dst, long long width, long long height);
  // The checks of every ratio method: the ratio, the source, and a target
  // of numerator * size / denominator.
  void CheckFraction(const CPxPict* src, const CPxPict* dst, int numerator, int denominator);
  using SizeMethod = void (CPxPictEffectZoom::*)(const CPxPict*, CPxPict*, int, int);
  // A new picture three times src's size, filled by method.
  CPxPict* EnlargeThreeTimes(const CPxPict* src, SizeMethod method);
};
