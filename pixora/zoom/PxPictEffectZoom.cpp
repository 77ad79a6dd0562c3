// The zoom dispatcher, the input checks and the reduction of ratios.
#include "pixora/zoom/PxPictEffectZoom.h"

#include <climits>
#include <memory>

#include "pixora/zoom/PxZoomSupport.h"
#include "platform/ui/MessageBox.h"

namespace {

// A double truncated towards zero and held within int.
int TruncToInt(double value) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
  // Casting a NaN or an out-of-range double to int is undefined behaviour. In range, 2.9 gives 2
  // and -2.9 gives -2.
  if (!(value > INT_MIN)) return INT_MIN;
  if (!(value < INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

// Fits width and height to the proportions of a source of size: the
// widest box of the full height, else the tallest box of the full width.
void FitToAspect(CSize source, int& width, int& height) {
  // Needs a source width other than 0, so Zoom runs its picture check before it calls this.
  const double ratio = static_cast<double>(source.cy) / source.cx;
  const int fittedWidth = TruncToInt(height / ratio);
  // A 100 x 200 source in a 200 x 200 box has ratio 2: the fitted width is 100, which fits, and
  // the box becomes 100 x 200.
  if (fittedWidth <= width) {
    width = fittedWidth;
    return;
  }
  // A 400 x 300 source in a 200 x 200 box has ratio 0.75: the width for full height would be 266,
  // too wide, so the height becomes 150 and the width stays 200.
  const int fittedHeight = TruncToInt(width * ratio);
  if (fittedHeight > height) {
    AfxMessageBox("２つとも満たさない！", MB_OK);
    return;
  }
  height = fittedHeight;
}

struct SimpleFraction {
  int numerator;
  int denominator;
  double value;  // cut, not rounded, after the tenth decimal
};

// Rows must stay in ascending order of value, because the search stops at the first row above x
// and looks only at that row and the one before it.
constexpr SimpleFraction kSimpleFractions[] = {
    {1, 20, 0.0500000000}, {1, 19, 0.0526315789}, {1, 18, 0.0555555555}, {1, 17, 0.0588235294}, {1, 16, 0.0625000000},
    {1, 15, 0.0666666666}, {1, 14, 0.0714285714}, {1, 13, 0.0769230769}, {1, 12, 0.0833333333}, {1, 11, 0.0909090909},
    {2, 21, 0.0952380952}, {1, 10, 0.1000000000}, {2, 19, 0.1052631578}, {1, 9, 0.1111111111},  {2, 17, 0.1176470588},
    {1, 8, 0.1250000000},  {2, 15, 0.1333333333}, {1, 7, 0.1428571428},  {2, 13, 0.1538461538}, {1, 6, 0.1666666666},
    {2, 11, 0.1818181818}, {1, 5, 0.2000000000},  {2, 9, 0.2222222222},  {1, 4, 0.2500000000},  {3, 11, 0.2727272727},
    {2, 7, 0.2857142857},  {3, 10, 0.3000000000}, {1, 3, 0.3333333333},  {4, 11, 0.3636363636}, {3, 8, 0.3750000000},
    {2, 5, 0.4000000000},  {3, 7, 0.4285714285},  {4, 9, 0.4444444444},  {5, 11, 0.4545454545}, {1, 2, 0.5000000000},
    {6, 11, 0.5454545454}, {5, 9, 0.5555555555},  {4, 7, 0.5714285714},  {3, 5, 0.6000000000},  {5, 8, 0.6250000000},
    {7, 11, 0.6363636363}, {2, 3, 0.6666666666},  {7, 10, 0.7000000000}, {5, 7, 0.7142857142},  {8, 11, 0.7272727272},
    {3, 4, 0.7500000000},  {7, 9, 0.7777777777},  {4, 5, 0.8000000000},  {9, 11, 0.8181818181}, {5, 6, 0.8333333333},
    {6, 7, 0.8571428571},  {7, 8, 0.8750000000},  {8, 9, 0.8888888888},  {9, 10, 0.9000000000}, {1, 1, 1.0000000000},
};

// The row of the table nearest to x; between two rows at equal distance
// the smaller fraction.
const SimpleFraction& NearestSimpleFraction(double x) {
  constexpr int rows = static_cast<int>(sizeof kSimpleFractions / sizeof kSimpleFractions[0]);
  int i = 0;
  while (i < rows && x - kSimpleFractions[i].value >= 0) ++i;
  // A ratio of 1 or more passes every row and gets the last one, 1/1. A ratio below 0.05 stops at
  // once and gets 1/20.
  if (i == rows) return kSimpleFractions[rows - 1];
  if (i == 0) return kSimpleFractions[0];
  const SimpleFraction& above = kSimpleFractions[i];
  const SimpleFraction& below = kSimpleFractions[i - 1];
  // For x = 0.35 the neighbours are 1/3, about 0.0167 below, and 4/11, about 0.0136 above, so 4/11
  // is chosen. The strict comparison sends a tie to below.
  return (above.value - x < x - below.value) ? above : below;
}

// The common factors ReduceFraction tries, in this order. A common prime above 101 is not found
// here: 206/309 stays as it is, although both divide by 103.
constexpr int kReductionFactors[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 39, 41, 43,
                                     47, 49, 53, 59, 61, 67, 71, 73, 79, 83, 87, 89, 97, 101};

}  // namespace

CPxPictEffectZoom::~CPxPictEffectZoom() = default;

void CPxPictEffectZoom::InPictCheck(const CPxPict* pict) {
  // Goes first, since the next line reads m_type and m_bitCount, which this method does not set
  // itself.
  CPxPictEffect::InPictCheck(pict);
  if (m_type != PictTypeRgb || m_bitCount != 24) throw CString("Effect:RGB 24bpp画像にしか対応していません。");
}

void CPxPictEffectZoom::CheckSource(const CPxPict* src) { InPictCheck(src); }

// The destination of a method must be an RGB 24 picture of the size the
// method fills; anything else would be written outside its rows.
void CPxPictEffectZoom::CheckTarget(const CPxPict* dst, long long width, long long height) {
  if (dst == nullptr || dst->IsEmpty()) throw CString("Effect:画像は空です。");
  if (dst->GetPictType() != PictTypeRgb || dst->GetBitCount() != 24) {
    throw CString("Effect:RGB 24bpp画像にしか対応していません。");
  }
  const CSize size = dst->GetSize();
  // The expected size comes in as long long, so a product too large for int fails to match instead
  // of wrapping round to a size that might.
  if (size.cx != width || size.cy != height) pxzoom::ThrowTargetSize();
}

void CPxPictEffectZoom::CheckFraction(const CPxPict* src, const CPxPict* dst, int numerator, int denominator) {
  pxzoom::CheckRatio(numerator, denominator);
  // Has to precede the CheckTarget call, which uses m_width and m_height. For a 100 x 75 source at
  // 2/3 the target must be 66 x 50, both cut towards zero.
  CheckSource(src);
  const long long n = numerator;
  const long long d = denominator;
  CheckTarget(dst, n * m_width / d, n * m_height / d);
}

CPxPict* CPxPictEffectZoom::Zoom(const CPxPict* src, int width, int height, int numerator, int denominator,
                                 int method, int bySize, int keepAspect) {
  PxZoomRequest request;
  request.method = method;
  // Only exactly 1 selects sizing by width and height, whereas any nonzero keepAspect counts as
  // set.
  request.bySize = bySize == 1;
  request.width = width;
  request.height = height;
  request.numerator = numerator;
  request.denominator = denominator;
  request.keepAspect = keepAspect != 0;
  return Zoom(src, request);
}

CPxPict* CPxPictEffectZoom::Zoom(const CPxPict* src, const PxZoomRequest& request) {
  InPictCheck(src);
  const CSize size = src->GetSize();
  const int method = request.method;
  int width = request.width;
  int height = request.height;
  int numerator = request.numerator;
  int denominator = request.denominator;
  // Changes the local width and height only. Methods 3 to 15 take their size from the ratio, so
  // keepAspect has no effect on their result.
  if (request.keepAspect) FitToAspect(size, width, height);

  // Held by a unique_ptr so that a throw from a check, from create or from a method frees the
  // unfinished picture.
  auto result = std::make_unique<CPxPict>();
  auto create = [&result](long long w, long long h) {
    result->Create(pxzoom::CheckedSize(w), pxzoom::CheckedSize(h), 24, PictTypeRgb, nullptr, nullptr);
  };
  // Widened to 64 bits so that products such as w * n reach CheckedSize without having wrapped in
  // int.
  const long long w = size.cx;
  const long long h = size.cy;
  const long long n = numerator;
  const long long d = denominator;
  // These checks stand before the first switch because it already divides by d for methods 7 to
  // 15.
  if (method >= 3 && method <= 6 && numerator < 0) pxzoom::CheckFactor(numerator);
  if (method == 7 || method == 8) pxzoom::CheckDivisor(denominator);
  if (method >= 9 && method <= 15) pxzoom::CheckRatio(numerator, denominator);

  switch (method) {
    case 0:
    case 1:
    case 2:
      create(width, height);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      create(w * n, h * n);
      break;
    case 7:
    case 8:
      create(w / d, h / d);
      break;
    case kPxZoomAreaAveraging:
      if (request.bySize) {
        create(width, height);
        break;
      }
      // Reduces the local pair in place, while n and d keep the old values; that is why the size
      // below is worked out from numerator and denominator. A 640 x 480 source at 50/100 becomes
      // 1/2 and gives 320 x 240, and ZoomOut later receives the same reduced pair.
      ReduceFraction(numerator, denominator);
      pxzoom::CheckRatio(numerator, denominator);
      create(static_cast<long long>(numerator) * w / denominator, static_cast<long long>(numerator) * h / denominator);
      break;
    default:
      // Any method not handled above makes no Create call, so result stays an empty picture.
      if (method >= 9 && method <= 15) create(n * w / d, n * h / d);
      break;
  }

  CPxPict* dst = result.get();
  const CSize target = dst->GetSize();
  // Each method fills a picture already sized for it. CheckFraction repeats the n * w / d of
  // methods 9 to 15, so the two formulas have to change together.
  switch (method) {
    case 0: Transforming_NearestNeighbor(src, dst, target.cx, target.cy); break;
    case 1: Transforming_BiLinerInterpolation(src, dst, target.cx, target.cy); break;
    case 2: Transforming_CubicConvolution(src, dst, target.cx, target.cy); break;
    case 3: IntegralMagnify_0Hold(src, dst, numerator); break;
    case 4: IntegralMagnify_BiLinearInterpolation(src, dst, numerator); break;
    case 5: IntegralMagnify_CubicInterpolation(src, dst, numerator); break;
    case 6: IntegralMagnify_BSplineInterpolation(src, dst, numerator); break;
    case 7: IntegralReduce_DownSampling(src, dst, denominator); break;
    case 8: IntegralReduce_AverageHandling(src, dst, denominator); break;
    case 9: Magnify_0Hold(src, dst, numerator, denominator); break;
    case 10: Magnify_BiLinearInterpolation(src, dst, numerator, denominator); break;
    case 11: Magnify_CubicInterpolation(src, dst, numerator, denominator); break;
    case 12: Magnify_BSplinewInterpolation(src, dst, numerator, denominator); break;
    case 13: Reduce_AverageAndGain(src, dst, numerator, denominator); break;
    case 14: Reduce_BiLenearInterpolation(src, dst, numerator, denominator); break;
    case 15: Reduce_0HoldAndAverage(src, dst, numerator, denominator); break;
    case kPxZoomAreaAveraging:
      if (request.bySize) {
        // No ratio is passed: the size of dst, created from the request, sets the scale.
        ZoomOut(src, dst);
      } else {
        ZoomOut(src, dst, numerator, denominator);
      }
      break;
    default:
      break;  // an unknown method gives the empty picture
  }
  // Ownership passes to the caller here; CPxImage::EffectZoom puts the picture in place of its
  // own.
  return result.release();
}

// Reduces the pair in place and returns 1 when the numerator was not above the denominator, else
// 0. Both zero checks come before the remainders, which would otherwise divide by zero.
int CPxPictEffectZoom::ReduceFraction(int& numerator, int& denominator) {
  if (numerator == 0) throw CString("拡大縮小で分子が０です。");
  if (denominator == 0) throw CString("拡大縮小で分母が０です。");
  if (numerator == denominator) {
    numerator = denominator = 1;
    return 1;
  }
  const int result = numerator < denominator ? 1 : 0;
  // When one number divides the other the result is direct, whatever the size of the common
  // factor: 103/206 becomes 1/2, and 300/100 becomes 3/1.
  if (numerator < denominator && denominator % numerator == 0) {
    denominator /= numerator;
    numerator = 1;
  } else if (numerator > denominator && numerator % denominator == 0) {
    numerator /= denominator;
    denominator = 1;
  }
  for (const int factor : kReductionFactors) {
    // Repeats each factor until it no longer divides both. 12/18 becomes 6/9 by 2 and then 2/3 by
    // 3.
    while (numerator % factor == 0 && denominator % factor == 0) {
      numerator /= factor;
      denominator /= factor;
    }
  }
  return result;
}

void CPxPictEffectZoom::ReduceFractionPlus(int& numerator, int& denominator) {
  // Numerators up to 2 return at once with the pair untouched, before the denominator is looked
  // at.
  if (numerator <= 2) return;
  if (denominator == 0) throw CString("拡大縮小で分母が０です。");
  const double x = static_cast<double>(numerator) / denominator;
  // This replaces the ratio by a near one rather than an equal one: 37/100 becomes 3/8, since
  // 0.375 is closer to 0.37 than 4/11 is.
  const SimpleFraction& chosen = NearestSimpleFraction(x);
  numerator = chosen.numerator;
  denominator = chosen.denominator;
  CString text;
  // Shows the pair already replaced and the signed error; for 37/100 that is 3 / 8 and -0.005000.
  text.Format("%d / %d     %f", numerator, denominator, x - chosen.value);
  AfxMessageBox(text, MB_OK);
}
