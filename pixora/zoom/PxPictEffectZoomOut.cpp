// Area averaging (method 16). The definition lays every row out as a run
// in which each source pixel repeats n times and averages groups of m run
// pixels; here each output pixel instead adds the source pixels it
// overlaps, weighted by the overlap count, so a row costs source width +
// target width steps whatever the ratio. Rows first, then columns, each
// pass truncating as the definition does.
#include <numeric>
#include <vector>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

using pxzoom::CAreaAxis;
using pxzoom::CExactDivider;

namespace {

template <typename Acc>
void RowPass(const CPxPict& src, CPxPict& dst, const CAreaAxis& axis, const CExactDivider& divide) {
  const int height = src.GetSize().cy;
  const int width = dst.GetSize().cx;
  BYTE** srcLines = src.GetLineArray();
  BYTE** dstLines = dst.GetLineArray();
  for (int y = 0; y < height; ++y) {
    const BYTE* s = srcLines[y];
    BYTE* d = dstLines[y];
    const std::uint32_t* w = axis.weight.data();
    for (int j = 0; j < width; ++j, d += 3) {
      const BYTE* p = s + 3 * static_cast<size_t>(axis.first[static_cast<size_t>(j)]);
      const int n = axis.count[static_cast<size_t>(j)];
      Acc blue = 0, green = 0, red = 0;
      for (int k = 0; k < n; ++k, p += 3) {
        const Acc weight = w[k];
        blue += weight * p[0];
        green += weight * p[1];
        red += weight * p[2];
      }
      w += n;
      d[0] = static_cast<BYTE>(divide(blue));
      d[1] = static_cast<BYTE>(divide(green));
      d[2] = static_cast<BYTE>(divide(red));
    }
  }
}

template <typename Acc>
void ColumnPass(const CPxPict& src, CPxPict& dst, const CAreaAxis& axis, const CExactDivider& divide) {
  const int height = dst.GetSize().cy;
  const size_t bytes = 3 * static_cast<size_t>(dst.GetSize().cx);
  BYTE** srcLines = src.GetLineArray();
  BYTE** dstLines = dst.GetLineArray();
  std::vector<Acc> sum(bytes);
  const std::uint32_t* w = axis.weight.data();
  for (int k = 0; k < height; ++k) {
    std::fill(sum.begin(), sum.end(), Acc{0});
    const int first = axis.first[static_cast<size_t>(k)];
    const int n = axis.count[static_cast<size_t>(k)];
    for (int t = 0; t < n; ++t) {
      const Acc weight = w[t];
      const BYTE* s = srcLines[first + t];
      Acc* a = sum.data();
      for (size_t x = 0; x < bytes; ++x) a[x] += weight * s[x];
    }
    w += n;
    BYTE* d = dstLines[k];
    for (size_t x = 0; x < bytes; ++x) d[x] = static_cast<BYTE>(divide(sum[x]));
  }
}

enum class EPass { Rows, Columns };

template <typename Acc>
void RunPassWith(EPass pass, const CPxPict& src, CPxPict& dst, const CAreaAxis& axis, const CExactDivider& divide) {
  if (pass == EPass::Rows) {
    RowPass<Acc>(src, dst, axis, divide);
  } else {
    ColumnPass<Acc>(src, dst, axis, divide);
  }
}

// Runs one pass with 32-bit sums when the largest sum, 255 * m, fits.
void RunPass(EPass pass, const CPxPict& src, CPxPict& dst, const CAreaAxis& axis, long long m) {
  const std::uint64_t largest = 255ull * static_cast<std::uint64_t>(m);
  const CExactDivider divide(static_cast<std::uint64_t>(m), largest);
  if (largest <= UINT32_MAX) {
    RunPassWith<std::uint32_t>(pass, src, dst, axis, divide);
  } else {
    RunPassWith<std::uint64_t>(pass, src, dst, axis, divide);
  }
}

// Both passes with row ratio nx / mx and column ratio ny / my; dst already
// has the size these give.
void AreaAverage(const CPxPict& src, CPxPict& dst, long long nx, long long mx, long long ny, long long my) {
  const CSize srcSize = src.GetSize();
  const CSize dstSize = dst.GetSize();
  CPxPict between;
  between.Create(dstSize.cx, srcSize.cy, 24, PictTypeRgb, nullptr, nullptr);
  CAreaAxis axis;
  axis.Build(srcSize.cx, nx, mx, dstSize.cx);
  RunPass(EPass::Rows, src, between, axis, mx);
  axis.Build(srcSize.cy, ny, my, dstSize.cy);
  RunPass(EPass::Columns, between, dst, axis, my);
}

}  // namespace

CPxPict* CPxPictEffectZoom::ZoomOut(const CPxPict* src, CSize size) {
  InPictCheck(src);
  CPxPict* result = new CPxPict;
  try {
    result->Create(size.cx, size.cy, 24, PictTypeRgb, nullptr, nullptr);
    ZoomOut(src, result);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

CPxPict* CPxPictEffectZoom::ZoomOut(const CPxPict* src, int numerator, int denominator) {
  InPictCheck(src);
  pxzoom::CheckRatio(numerator, denominator);
  const CSize size = src->GetSize();
  const int width = pxzoom::CheckedSize(static_cast<long long>(numerator) * size.cx / denominator);
  const int height = pxzoom::CheckedSize(static_cast<long long>(numerator) * size.cy / denominator);
  CPxPict* result = new CPxPict;
  try {
    result->Create(width, height, 24, PictTypeRgb, nullptr, nullptr);
    ZoomOut(src, result, numerator, denominator);
  } catch (...) {
    delete result;
    throw;
  }
  return result;
}

void CPxPictEffectZoom::ZoomOut(const CPxPict* src, CPxPict* dst) {
  InPictCheck(dst);
  InPictCheck(src);
  const CSize srcSize = src->GetSize();
  const CSize dstSize = dst->GetSize();
  // Lowest terms give the smallest sums; the values are the same for any
  // equal ratio.
  const long long gx = std::gcd(dstSize.cx, srcSize.cx);
  const long long gy = std::gcd(dstSize.cy, srcSize.cy);
  AreaAverage(*src, *dst, dstSize.cx / gx, srcSize.cx / gx, dstSize.cy / gy, srcSize.cy / gy);
}

void CPxPictEffectZoom::ZoomOut(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  pxzoom::CheckRatio(numerator, denominator);
  InPictCheck(src);
  const CSize size = src->GetSize();
  CheckTarget(dst, static_cast<long long>(numerator) * size.cx / denominator,
              static_cast<long long>(numerator) * size.cy / denominator);
  const long long g = std::gcd(numerator, denominator);
  AreaAverage(*src, *dst, numerator / g, denominator / g, numerator / g, denominator / g);
}
