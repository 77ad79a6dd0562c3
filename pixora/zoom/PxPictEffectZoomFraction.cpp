// Scaling by a ratio numerator / denominator (methods 9 to 15). A source
// pixel (sx, sy) sits at grid position (sx * N, sy * N) and destination
// pixel (X, Y) reads grid position (X * D, Y * D).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

namespace {

// Fixes a at -0.5, since Spread takes a kernel with one argument.
double CubicHalf(double t) { return CPxPictEffectZoom::Magnify_CubicFunction(t, -0.5); }

// The source pixels whose grid positions lie in each window X * D ..
// X * D + D - 1 along one axis.
struct CWindowAxis {
  // One entry per destination pixel: the first source pixel in its window and how many follow from
  // there. The count may be 0.
  std::vector<int> first;
  std::vector<int> count;

  // With N = 2 and D = 3, destination pixel 0 covers grid positions 0 to 2 and finds source pixels
  // 0 and 1; pixel 1 covers 3 to 5 and finds source pixel 2 alone.
  void Build(int sourceLength, long long n, long long d, int targetLength) {
    first.resize(static_cast<size_t>(targetLength));
    count.resize(static_cast<size_t>(targetLength));
    for (int x = 0; x < targetLength; ++x) {
      const long long low = static_cast<long long>(x) * d;
      // Capped at the last grid position of the source, so that high / n cannot pass sourceLength
      // - 1.
      const long long high = std::min(low + d - 1, static_cast<long long>(sourceLength) * n - 1);
      // Rounds up to the first source pixel at or after low, while the line below rounds down to
      // the last one at or before high.
      const long long from = (low + n - 1) / n;
      const long long to = high / n;
      first[static_cast<size_t>(x)] = static_cast<int>(from);
      // When N is larger than D a window can fall between two source pixels: with 3 / 2, pixel 2
      // covers positions 4 and 5, from is 2, to is 1, and the count is 0.
      count[static_cast<size_t>(x)] = to >= from ? static_cast<int>(to - from + 1) : 0;
    }
  }
};

// The source pixels of the bilinear window of each destination pixel
// along one axis: grid positions X * D + k, k = 0 .. 2N - 2, that are
// multiples of N, with the triangle weight of k.
struct CTriangleAxis {
  // The entries of destination pixel x run from begin[x] to begin[x + 1] - 1, so there is one
  // element more than there are pixels.
  std::vector<size_t> begin;
  std::vector<int> source;
  std::vector<double> weight;

  // With N = 2 and D = 3, pixel 0 takes source pixels 0 and 1 at weight 0.5 each, while pixel 1
  // starts at position 3, finds k = 1 and takes source pixel 2 at weight 1.
  void Build(int sourceLength, long long n, long long d, int targetLength) {
    begin.assign(static_cast<size_t>(targetLength) + 1, 0);
    source.clear();
    weight.clear();
    const long long length = 2 * n - 1;
    for (int x = 0; x < targetLength; ++x) {
      begin[static_cast<size_t>(x)] = source.size();
      const long long origin = static_cast<long long>(x) * d;
      // Starts at the first k that puts origin + k on a multiple of n. The outer remainder turns n
      // into 0 when origin is such a multiple already. Steps of n leave at most two entries per
      // pixel.
      for (long long k = (n - origin % n) % n; k < length; k += n) {
        const long long s = (origin + k) / n;
        // Source pixels past the edge are left out, and the weights already stored stay as they
        // are.
        if (s >= sourceLength) break;
        source.push_back(static_cast<int>(s));
        weight.push_back(CPxPictEffectZoom::Magnify_BiLinearFunction(static_cast<double>(k - (n - 1)) /
                                                                     static_cast<double>(n)));
      }
    }
    begin[static_cast<size_t>(targetLength)] = source.size();
  }
};

}  // namespace

void CPxPictEffectZoom::Magnify_0Hold(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  const CSize size = dst->GetSize();
  std::vector<size_t> column(static_cast<size_t>(size.cx));
  // Byte offsets of the source columns, worked out once for all rows. At 3 / 2 the columns 0 to 5
  // read source pixels 0, 0, 1, 2, 2, 3. As x is below N * W / D, the result stays below W.
  for (int x = 0; x < size.cx; ++x) column[static_cast<size_t>(x)] = 3 * static_cast<size_t>(x * d / n);
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* s = srcLines[y * d / n];
    BYTE* p = dstLines[y];
    for (int x = 0; x < size.cx; ++x, p += 3) {
      const BYTE* q = s + column[static_cast<size_t>(x)];
      p[0] = q[0];
      p[1] = q[1];
      p[2] = q[2];
    }
  }
}

void CPxPictEffectZoom::Magnify_BiLinearInterpolation(const CPxPict* src, CPxPict* dst, int numerator,
                                                      int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  // The triangle is zero from distance 1 on, so 2N - 1 grid positions around the centre N - 1
  // suffice. For N = 3 these are five, with t from -2/3 to 2/3.
  pxzoom::Spread(*src, *dst, n, d, &CPxPictEffectZoom::Magnify_BiLinearFunction, 2 * n - 1, n - 1);
}

void CPxPictEffectZoom::Magnify_CubicInterpolation(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  // The cubic kernel reaches just short of two source pixels each way: for N = 3, eleven positions
  // around centre 5, with t from -5/3 to 5/3.
  pxzoom::Spread(*src, *dst, n, d, &CubicHalf, 4 * n - 1, 2 * n - 1);
}

void CPxPictEffectZoom::Magnify_BSplinewInterpolation(const CPxPict* src, CPxPict* dst, int numerator,
                                                      int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  // Same reach as the cubic kernel, as the B-spline also becomes zero at distance 2.
  pxzoom::Spread(*src, *dst, n, d, &CPxPictEffectZoom::Magnify_BSplineFunction, 4 * n - 1, 2 * n - 1);
}

void CPxPictEffectZoom::Reduce_AverageAndGain(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  const CSize size = dst->GetSize();
  CWindowAxis rows;
  CWindowAxis columns;
  rows.Build(m_height, n, d, size.cy);
  columns.Build(m_width, n, d, size.cx);
  // The inverse of the nominal number of source pixels in a window, not of the number found. At 1
  // / 2 each window holds 2 x 2 pixels and the gain is 1 / 4.
  const double gain = static_cast<double>(n * n) / static_cast<double>(d * d);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const int rowFirst = rows.first[static_cast<size_t>(y)];
    const int rowCount = rows.count[static_cast<size_t>(y)];
    BYTE* p = dstLines[y];
    for (int x = 0; x < size.cx; ++x, p += 3) {
      // Counted in bytes, three to a pixel. An empty window makes both ends equal, and the sums
      // stay 0.
      const size_t columnFirst = 3 * static_cast<size_t>(columns.first[static_cast<size_t>(x)]);
      const size_t columnEnd = columnFirst + 3 * static_cast<size_t>(columns.count[static_cast<size_t>(x)]);
      std::uint64_t sum[3] = {0, 0, 0};
      for (int r = rowFirst; r < rowFirst + rowCount; ++r) {
        const BYTE* s = srcLines[r];
        for (size_t c = columnFirst; c < columnEnd; c += 3) {
          sum[0] += s[c];
          sum[1] += s[c + 1];
          sum[2] += s[c + 2];
        }
      }
      for (int ch = 0; ch < 3; ++ch) p[ch] = pxzoom::LowByte(static_cast<double>(sum[ch]) * gain);
    }
  }
}

// Each destination pixel gathers at most two source pixels per axis, however strong the reduction.
// With N = 1 and D = 5 it reads the single source pixel at 5x, 5y with weight 1.
void CPxPictEffectZoom::Reduce_BiLenearInterpolation(const CPxPict* src, CPxPict* dst, int numerator,
                                                     int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  const CSize size = dst->GetSize();
  CTriangleAxis rows;
  CTriangleAxis columns;
  rows.Build(m_height, n, d, size.cy);
  columns.Build(m_width, n, d, size.cx);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    BYTE* p = dstLines[y];
    for (int x = 0; x < size.cx; ++x, p += 3) {
      double sum[3] = {0, 0, 0};
      for (size_t r = rows.begin[static_cast<size_t>(y)]; r < rows.begin[static_cast<size_t>(y) + 1]; ++r) {
        const BYTE* s = srcLines[rows.source[r]];
        for (size_t c = columns.begin[static_cast<size_t>(x)]; c < columns.begin[static_cast<size_t>(x) + 1]; ++c) {
          // The two-dimensional weight is the product of the axis weights, so both tables are
          // built once and combined here.
          const double w = rows.weight[r] * columns.weight[c];
          const BYTE* v = s + 3 * static_cast<size_t>(columns.source[c]);
          sum[0] += w * v[0];
          sum[1] += w * v[1];
          sum[2] += w * v[2];
        }
      }
      for (int ch = 0; ch < 3; ++ch) p[ch] = pxzoom::LowByte(sum[ch]);
    }
  }
}

void CPxPictEffectZoom::Reduce_0HoldAndAverage(const CPxPict* src, CPxPict* dst, int numerator, int denominator) {
  CheckFraction(src, dst, numerator, denominator);
  const long long n = numerator;
  const long long d = denominator;
  const CSize size = dst->GetSize();
  // The D x D block of the picture repeated N times is the overlap of the
  // block with the source pixels, counted along each axis.
  pxzoom::CAreaAxis rows;
  // The weights of all destination pixels lie end to end in one array, so the start of each
  // pixel's share has to be tracked separately. At 2 / 3, the first pixel overlaps source pixel 0
  // twice and source pixel 1 once.
  pxzoom::CAreaAxis columns;
  rows.Build(m_height, n, d, size.cy);
  columns.Build(m_width, n, d, size.cx);
  const double area = static_cast<double>(d) * static_cast<double>(d);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  // Running totals of the counts: element x is where the weights of column x begin.
  std::vector<size_t> columnWeightAt(static_cast<size_t>(size.cx) + 1, 0);
  for (int x = 0; x < size.cx; ++x) {
    columnWeightAt[static_cast<size_t>(x) + 1] = columnWeightAt[static_cast<size_t>(x)] + columns.count[static_cast<size_t>(x)];
  }
  size_t rowWeight = 0;
  for (int y = 0; y < size.cy; ++y) {
    const int rowFirst = rows.first[static_cast<size_t>(y)];
    const int rowCount = rows.count[static_cast<size_t>(y)];
    BYTE* p = dstLines[y];
    for (int x = 0; x < size.cx; ++x, p += 3) {
      const std::uint32_t* cw = columns.weight.data() + columnWeightAt[static_cast<size_t>(x)];
      const int columnFirst = columns.first[static_cast<size_t>(x)];
      const int columnCount = columns.count[static_cast<size_t>(x)];
      // With a large D the two weights and the pixel value together can exceed 64 bits; the sums
      // along one line still fit.
      unsigned __int128 sum[3] = {0, 0, 0};
      for (int r = 0; r < rowCount; ++r) {
        const BYTE* s = srcLines[rowFirst + r] + 3 * static_cast<size_t>(columnFirst);
        std::uint64_t line[3] = {0, 0, 0};
        for (int c = 0; c < columnCount; ++c, s += 3) {
          line[0] += static_cast<std::uint64_t>(cw[c]) * s[0];
          line[1] += static_cast<std::uint64_t>(cw[c]) * s[1];
          line[2] += static_cast<std::uint64_t>(cw[c]) * s[2];
        }
        // The row weight is applied once to the finished line, instead of to each pixel in it.
        const std::uint64_t rw = rows.weight[rowWeight + static_cast<size_t>(r)];
        for (int ch = 0; ch < 3; ++ch) sum[ch] += static_cast<unsigned __int128>(line[ch]) * rw;
      }
      for (int ch = 0; ch < 3; ++ch) p[ch] = pxzoom::LowByte(static_cast<double>(sum[ch]) / area);
    }
    // Moves on after the whole row is done, because all its pixels share the same row weights.
    rowWeight += static_cast<size_t>(rowCount);
  }
}
