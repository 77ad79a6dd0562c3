// Whole-number enlargement (methods 3 to 6) and reduction (7, 8), the
// interpolation kernels, and the kernel spreading shared with the
// fractional enlargements.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

namespace {

// Gives the cubic kernel the one-argument form that Spread calls, with a fixed at -0.5.
double CubicHalf(double t) { return CPxPictEffectZoom::Magnify_CubicFunction(t, -0.5); }

// For every source pixel along one axis, the destination pixels its
// kernel reaches and the weight of each.
struct CSpreadAxis {
  std::vector<size_t> begin;  // entries of source pixel s: begin[s] .. begin[s + 1] - 1
  std::vector<int> target;
  std::vector<double> weight;

  // Take n = 3, d = 2 and the bilinear kernel (length 5, centre 2). Source pixel 1 lies at grid
  // position 3 and its kernel starts at 1; k = 1 and k = 3 hit positions 2 and 4, so destination
  // pixels 1 and 2 each get weight 2/3.
  void Build(int sourceLength, int targetLength, long long n, long long d, double (*kernel)(double), long long length,
             long long centre) {
    begin.assign(static_cast<size_t>(sourceLength) + 1, 0);
    target.clear();
    weight.clear();
    for (int s = 0; s < sourceLength; ++s) {
      begin[static_cast<size_t>(s)] = target.size();
      const long long origin = static_cast<long long>(s) * n - centre;  // grid position of k = 0
      // Skips the part of the kernel before grid position 0. This also keeps the remainder below
      // from being taken of a negative number.
      long long k = origin < 0 ? -origin : 0;
      const long long off = (origin + k) % d;
      // Moves on to the next multiple of d, where a destination pixel reads the grid. For
      // whole-number enlargement d is 1 and nothing is skipped.
      if (off != 0) k += d - off;
      for (; k < length; k += d) {
        const long long position = (origin + k) / d;
        // Positions grow with k, so the rest of the kernel lies past the edge as well.
        if (position >= targetLength) break;
        target.push_back(static_cast<int>(position));
        // Dividing by n turns the distance on the grid into source pixels, the unit the kernels
        // expect.
        weight.push_back(kernel(static_cast<double>(k - centre) / static_cast<double>(n)));
      }
    }
    // Closes the entries of the last source pixel.
    begin[static_cast<size_t>(sourceLength)] = target.size();
  }
};

}  // namespace

// Works from the source outwards: each source pixel adds its weighted value to the destination
// pixels its kernel reaches. The axes are independent, so two small tables replace a table for the
// whole plane.
void pxzoom::Spread(const CPxPict& src, CPxPict& dst, long long n, long long d, double (*kernel)(double),
                    long long length, long long centre) {
  const CSize srcSize = src.GetSize();
  const CSize dstSize = dst.GetSize();
  CSpreadAxis rows;
  CSpreadAxis columns;
  rows.Build(srcSize.cy, dstSize.cy, n, d, kernel, length, centre);
  columns.Build(srcSize.cx, dstSize.cx, n, d, kernel, length, centre);
  BYTE** srcLines = src.GetLineArray();
  BYTE** dstLines = dst.GetLineArray();
  // The rows serve as accumulators below and must start at zero. Just the pixel bytes are cleared,
  // not what may follow them in a row.
  for (int y = 0; y < dstSize.cy; ++y) std::fill(dstLines[y], dstLines[y] + 3 * static_cast<size_t>(dstSize.cx), 0);

  // For one destination pixel the contributions arrive in the order of
  // their source pixels, so walking a kernel row across a whole source row
  // keeps the defined order of the additions.
  for (int sy = 0; sy < srcSize.cy; ++sy) {
    const BYTE* srcRow = srcLines[sy];
    for (size_t r = rows.begin[static_cast<size_t>(sy)]; r < rows.begin[static_cast<size_t>(sy) + 1]; ++r) {
      BYTE* dstRow = dstLines[rows.target[r]];
      const double rowWeight = rows.weight[r];
      for (int sx = 0; sx < srcSize.cx; ++sx) {
        const BYTE* v = srcRow + 3 * static_cast<size_t>(sx);
        for (size_t c = columns.begin[static_cast<size_t>(sx)]; c < columns.begin[static_cast<size_t>(sx) + 1]; ++c) {
          const double w = rowWeight * columns.weight[c];
          BYTE* p = dstRow + 3 * static_cast<size_t>(columns.target[c]);
          // The running sum is kept in the byte itself, so LowByte is applied after every single
          // contribution and no fraction is carried on. Summing in double and converting once, or
          // adding in another order, can change the result.
          p[0] = LowByte(p[0] + w * v[0]);
          p[1] = LowByte(p[1] + w * v[1]);
          p[2] = LowByte(p[2] + w * v[2]);
        }
      }
    }
  }
}

// A triangle: 1 at distance 0, 0.25 at 0.75, and 0 from 1 on.
double CPxPictEffectZoom::Magnify_BiLinearFunction(double t) {
  const double u = std::fabs(t);
  return u < 1.0 ? 1.0 - u : 0.0;
}

// For every a the value is 1 at distance 0 and 0 at 1 and 2, so a destination pixel exactly on a
// source pixel gets no share from its neighbours. a shapes the curve between these points,
// including the negative part beyond 1.
double CPxPictEffectZoom::Magnify_CubicFunction(double t, double a) {
  const double u = std::fabs(t);
  if (u < 1.0) return (a + 2.0) * u * u * u - (a + 3.0) * u * u + 1.0;
  if (u < 2.0) return a * u * u * u - 5.0 * a * u * u + 8.0 * a * u - 4.0 * a;
  return 0.0;
}

// Computes no sine: these are the cubic pieces that Magnify_CubicFunction gives for a = -1.
double CPxPictEffectZoom::Sinc(double t) {
  const double u = std::fabs(t);
  if (u < 1.0) return 1.0 - 2.0 * u * u + u * u * u;
  if (u < 2.0) return 4.0 - 8.0 * u + 5.0 * u * u - u * u * u;
  return 0.0;
}

// The weight is 2/3 at distance 0 and 1/6 at distance 1, where both pieces meet. Neighbours
// therefore contribute even exactly on a source pixel, which smooths the picture; 1/6 + 2/3 + 1/6
// still adds up to 1.
double CPxPictEffectZoom::Magnify_BSplineFunction(double t) {
  const double u = std::fabs(t);
  if (u <= 1.0) return 0.5 * u * u * u - u * u + 2.0 / 3.0;
  if (u < 2.0) return -(1.0 / 6.0) * u * u * u + u * u - 2.0 * u + 4.0 / 3.0;
  return 0.0;
}

void CPxPictEffectZoom::IntegralMagnify_0Hold(const CPxPict* src, CPxPict* dst, int factor) {
  pxzoom::CheckFactor(factor);
  CheckSource(src);
  // Multiplied in long long, so that a large factor cannot overflow int before the comparison with
  // the target.
  CheckTarget(dst, static_cast<long long>(m_width) * factor, static_cast<long long>(m_height) * factor);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  const CSize size = dst->GetSize();
  for (int y = 0; y < size.cy; ++y) {
    // Integer division repeats each source row factor times: with factor 3, rows 0 to 2 read
    // source row 0.
    const BYTE* s = srcLines[y / factor];
    BYTE* d = dstLines[y];
    for (int x = 0; x < size.cx; ++x, d += 3) {
      const BYTE* p = s + 3 * static_cast<size_t>(x / factor);
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
    }
  }
}

void CPxPictEffectZoom::IntegralMagnify_BiLinearInterpolation(const CPxPict* src, CPxPict* dst, int factor) {
  pxzoom::CheckFactor(factor);
  CheckSource(src);
  CheckTarget(dst, static_cast<long long>(m_width) * factor, static_cast<long long>(m_height) * factor);
  const long long n = factor;
  // With d = 1 every grid position is a destination pixel. Factor 2 gives three positions with
  // weights 0.5, 1 and 0.5.
  pxzoom::Spread(*src, *dst, n, 1, &CPxPictEffectZoom::Magnify_BiLinearFunction, 2 * n - 1, n - 1);
}

void CPxPictEffectZoom::IntegralMagnify_CubicInterpolation(const CPxPict* src, CPxPict* dst, int factor) {
  pxzoom::CheckFactor(factor);
  CheckSource(src);
  CheckTarget(dst, static_cast<long long>(m_width) * factor, static_cast<long long>(m_height) * factor);
  const long long n = factor;
  // With factor 2, a pixel halfway between two source pixels gets 0.5625 from each near neighbour
  // and -0.0625 from each far one, adding up to 1 along the axis.
  pxzoom::Spread(*src, *dst, n, 1, &CubicHalf, 4 * n - 1, 2 * n - 1);
}

void CPxPictEffectZoom::IntegralMagnify_BSplineInterpolation(const CPxPict* src, CPxPict* dst, int factor) {
  pxzoom::CheckFactor(factor);
  CheckSource(src);
  CheckTarget(dst, static_cast<long long>(m_width) * factor, static_cast<long long>(m_height) * factor);
  const long long n = factor;
  // With factor 2, the halfway weights are 23/48 for the near neighbours and 1/48 for the far
  // ones, all positive.
  pxzoom::Spread(*src, *dst, n, 1, &CPxPictEffectZoom::Magnify_BSplineFunction, 4 * n - 1, 2 * n - 1);
}

void CPxPictEffectZoom::IntegralReduce_DownSampling(const CPxPict* src, CPxPict* dst, int factor) {
  // Has to run before the target check, which divides by factor.
  pxzoom::CheckDivisor(factor);
  CheckSource(src);
  CheckTarget(dst, m_width / factor, m_height / factor);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  const CSize size = dst->GetSize();
  for (int y = 0; y < size.cy; ++y) {
    // Takes the top left pixel of each block and ignores the others. A width of 10 with factor 3
    // gives three columns, read from 0, 3 and 6; the remainder at the right and bottom is dropped.
    const BYTE* s = srcLines[static_cast<size_t>(y) * factor];
    BYTE* d = dstLines[y];
    for (int x = 0; x < size.cx; ++x, d += 3) {
      const BYTE* p = s + 3 * static_cast<size_t>(x) * factor;
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
    }
  }
}

void CPxPictEffectZoom::IntegralReduce_AverageHandling(const CPxPict* src, CPxPict* dst, int factor) {
  pxzoom::CheckDivisor(factor);
  CheckSource(src);
  CheckTarget(dst, m_width / factor, m_height / factor);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  const CSize size = dst->GetSize();
  const double area = static_cast<double>(factor) * factor;
  const size_t blockBytes = 3 * static_cast<size_t>(factor);
  // Holds the totals of one row of blocks, three per destination pixel, so the source is read line
  // by line instead of block by block.
  std::vector<std::uint64_t> sums(3 * static_cast<size_t>(size.cx));
  for (int y = 0; y < size.cy; ++y) {
    // The buffer is reused and must be cleared for each destination row.
    std::fill(sums.begin(), sums.end(), 0);
    for (int i = 0; i < factor; ++i) {
      const BYTE* s = srcLines[static_cast<size_t>(y) * factor + i];
      for (size_t x = 0; x < static_cast<size_t>(size.cx); ++x) {
        const BYTE* p = s + x * blockBytes;
        for (size_t j = 0; j < blockBytes; j += 3) {
          sums[3 * x] += p[j];
          sums[3 * x + 1] += p[j + 1];
          sums[3 * x + 2] += p[j + 2];
        }
      }
    }
    BYTE* d = dstLines[y];
    // Divides once, after all factor * factor pixels are in. The buffer has three entries per
    // pixel, so c is also the byte position in the destination row.
    for (size_t c = 0; c < sums.size(); ++c) d[c] = pxzoom::LowByte(static_cast<double>(sums[c]) / area);
  }
}
