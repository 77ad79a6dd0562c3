// Area averaging (method 16). The definition lays every row out as a run
// in which each source pixel repeats n times and averages groups of m run
// pixels; here each output pixel instead adds the source pixels it
// overlaps, weighted by the overlap count, so a row costs source width +
// target width steps whatever the ratio. Rows first, then columns, each
// pass truncating as the definition does.
//
// The row pass is made one row at a time as the column pass needs it, so
// the intermediate picture of the definition never exists: one row of it
// and one row of column sums are all the memory taken.
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

using pxzoom::CAreaAxis;

namespace {

// The three ways of dividing the sums by m; each is copied into the loops
// so that its numbers stay in registers.
struct CDivide32 {
  std::uint32_t multiplier;
  int shift;
  std::uint32_t operator()(std::uint32_t value) const { return (value * multiplier) >> shift; }
};
struct CDivide64 {
  std::uint64_t multiplier;
  int shift;
  std::uint64_t operator()(std::uint64_t value) const { return (value * multiplier) >> shift; }
};
struct CDividePlain {
  std::uint64_t divisor;
  std::uint64_t operator()(std::uint64_t value) const { return value / divisor; }
};

// Calls f with the accumulator type and divider for sums of up to 255 * m:
// 32-bit arithmetic when the sums and their products with the multiplier
// fit, else 64 bits, else plain division.
template <typename F>
void WithDivider(long long m, F&& f) {
  const std::uint64_t largest = 255ull * static_cast<std::uint64_t>(m);
  const pxzoom::CExactDivision division(static_cast<std::uint64_t>(m), largest);
  if (!division.found) {
    f(std::uint64_t{}, CDividePlain{static_cast<std::uint64_t>(m)});
  } else if (static_cast<unsigned __int128>(largest) * division.multiplier <= UINT32_MAX) {
    f(std::uint32_t{}, CDivide32{static_cast<std::uint32_t>(division.multiplier), division.shift});
  } else {
    f(std::uint64_t{}, CDivide64{division.multiplier, division.shift});
  }
}

// One row of the row pass when every output covers exactly m whole source
// pixels (the reduced ratio 1 / m): plain sums. M is m when known while
// compiling (the loop is then unrolled), else 0.
template <typename Acc, int M, typename Divide>
void WholeRow(const BYTE* p, BYTE* d, int width, int m, Divide divide) {
  const int group = M > 0 ? M : m;
  for (int j = 0; j < width; ++j, d += 3, p += 3 * group) {
    Acc blue = 0, green = 0, red = 0;
    for (int k = 0; k < group; ++k) {
      blue += p[3 * k];
      green += p[3 * k + 1];
      red += p[3 * k + 2];
    }
    d[0] = static_cast<BYTE>(divide(blue));
    d[1] = static_cast<BYTE>(divide(green));
    d[2] = static_cast<BYTE>(divide(red));
  }
}

#if defined(__SSE2__)
// The same for m up to 5, where one output's pixels fit in 16 bytes: each
// channel is masked out of one load and its bytes summed by psadbw. The
// outputs whose load would pass the end of the row take the plain loop.
template <typename Acc, typename Divide>
void WholeRowBlocks(const BYTE* p, BYTE* d, int width, int m, Divide divide) {
  alignas(16) BYTE masks[3][16] = {};
  for (int i = 0; i < 3 * m; ++i) masks[i % 3][i] = 0xFF;
  const __m128i blueMask = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[0]));
  const __m128i greenMask = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[1]));
  const __m128i redMask = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[2]));
  const __m128i zero = _mm_setzero_si128();
  const int block = 3 * m;
  // Output j loads bytes block * j .. block * j + 15; the row holds
  // block * width bytes, so the last 15 / block outputs would pass its end.
  const int loaded = width - 15 / block;
  int j = 0;
  for (; j < loaded; ++j, d += 3, p += block) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blue = _mm_sad_epu8(_mm_and_si128(v, blueMask), zero);
    const __m128i green = _mm_sad_epu8(_mm_and_si128(v, greenMask), zero);
    const __m128i red = _mm_sad_epu8(_mm_and_si128(v, redMask), zero);
    __m128i sums = _mm_or_si128(blue, _mm_or_si128(_mm_slli_epi64(green, 16), _mm_slli_epi64(red, 32)));
    sums = _mm_add_epi64(sums, _mm_srli_si128(sums, 8));
    const std::uint64_t packed = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums));
    d[0] = static_cast<BYTE>(divide(static_cast<Acc>(packed & 0xFFFF)));
    d[1] = static_cast<BYTE>(divide(static_cast<Acc>((packed >> 16) & 0xFFFF)));
    d[2] = static_cast<BYTE>(divide(static_cast<Acc>(packed >> 32)));
  }
  if (j < width) WholeRow<Acc, 0>(p, d, width - j, m, divide);
}
#endif

template <typename Acc, typename Divide>
void WeightedRow(const BYTE* s, BYTE* d, const CAreaAxis& axis, Divide divide) {
  const int width = static_cast<int>(axis.first.size());
  const int* first = axis.first.data();
  const int* count = axis.count.data();
  const std::uint32_t* w = axis.weight.data();
  for (int j = 0; j < width; ++j, d += 3) {
    const BYTE* p = s + 3 * static_cast<size_t>(first[j]);
    const int n = count[j];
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

// Makes one row of the row pass from one source row.
using RowMaker = std::function<void(const BYTE* source, BYTE* row)>;

template <typename Acc, typename Divide>
RowMaker MakeRowMaker(const CAreaAxis& axis, long long n, long long m, Divide divide) {
  const int width = static_cast<int>(axis.first.size());
  const int group = static_cast<int>(m);
  if (n != 1) return [&axis, divide](const BYTE* s, BYTE* d) { WeightedRow<Acc>(s, d, axis, divide); };
#if defined(__SSE2__)
  if (m >= 2 && m <= 5) {
    return [=](const BYTE* s, BYTE* d) { WholeRowBlocks<Acc>(s, d, width, group, divide); };
  }
#endif
  switch (m) {
    case 2: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 2>(s, d, width, group, divide); };
    case 3: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 3>(s, d, width, group, divide); };
    case 4: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 4>(s, d, width, group, divide); };
    case 5: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 5>(s, d, width, group, divide); };
    case 8: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 8>(s, d, width, group, divide); };
    case 10: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 10>(s, d, width, group, divide); };
    default: return [=](const BYTE* s, BYTE* d) { WholeRow<Acc, 0>(s, d, width, group, divide); };
  }
}

// The column pass's loops over one row, apart so that the compiler knows
// the rows do not overlap.
template <typename Acc>
void StartSums(Acc* __restrict sum, const BYTE* __restrict row, Acc weight, size_t bytes) {
  for (size_t x = 0; x < bytes; ++x) sum[x] = weight * row[x];
}
template <typename Acc>
void AddToSums(Acc* __restrict sum, const BYTE* __restrict row, Acc weight, size_t bytes) {
  for (size_t x = 0; x < bytes; ++x) sum[x] += weight * row[x];
}
template <typename Acc, typename Divide>
void StoreMeans(BYTE* __restrict row, const Acc* __restrict sum, size_t bytes, Divide divide) {
  for (size_t x = 0; x < bytes; ++x) row[x] = static_cast<BYTE>(divide(sum[x]));
}

// The column pass over rows made on demand. The rows of one output follow
// each other and the next output starts at or after the last of them, so
// keeping the last made row means each is made once.
template <typename Acc, typename Divide>
void ColumnPass(const CPxPict& src, CPxPict& dst, const CAreaAxis& axis, const RowMaker& makeRow, Divide divide) {
  const int height = dst.GetSize().cy;
  const size_t bytes = 3 * static_cast<size_t>(dst.GetSize().cx);
  BYTE** srcLines = src.GetLineArray();
  BYTE** dstLines = dst.GetLineArray();
  std::vector<BYTE> row(bytes);
  std::vector<Acc> sums(bytes);
  int made = -1;
  const std::uint32_t* w = axis.weight.data();
  for (int k = 0; k < height; ++k) {
    const int first = axis.first[static_cast<size_t>(k)];
    const int n = axis.count[static_cast<size_t>(k)];
    for (int t = 0; t < n; ++t) {
      if (first + t != made) {
        made = first + t;
        makeRow(srcLines[made], row.data());
      }
      if (t == 0) {
        StartSums<Acc>(sums.data(), row.data(), w[t], bytes);
      } else {
        AddToSums<Acc>(sums.data(), row.data(), w[t], bytes);
      }
    }
    w += n;
    StoreMeans(dstLines[k], sums.data(), bytes, divide);
  }
}

// Both passes with row ratio nx / mx and column ratio ny / my; dst already
// has the size these give.
void AreaAverage(const CPxPict& src, CPxPict& dst, long long nx, long long mx, long long ny, long long my) {
  const CSize srcSize = src.GetSize();
  const CSize dstSize = dst.GetSize();
  CAreaAxis rows;
  CAreaAxis columns;
  rows.Build(srcSize.cx, nx, mx, dstSize.cx);
  columns.Build(srcSize.cy, ny, my, dstSize.cy);
  RowMaker makeRow;
  WithDivider(mx, [&](auto acc, auto divide) { makeRow = MakeRowMaker<decltype(acc)>(rows, nx, mx, divide); });
  WithDivider(my, [&](auto acc, auto divide) { ColumnPass<decltype(acc)>(src, dst, columns, makeRow, divide); });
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
