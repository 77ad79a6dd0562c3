// Resampling to any size (methods 0 to 2, effect types 28 to 30). The
// destination pixel x samples the source at x / (W' / W); neighbours
// beyond the picture are its edge pixels repeated outwards.
#include <memory>
#include <vector>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "pixora/zoom/PxZoomSupport.h"

namespace {

// The index is 64-bit so that callers can add a neighbour offset to a whole position without
// overflowing int. The length must be at least 1: with 0, the second test would return -1.
inline int Clamp(long long index, int length) {
  if (index < 0) return 0;
  if (index >= length) return length - 1;
  return static_cast<int>(index);
}

// The sampling position f = x / (W' / W) of every destination pixel along
// one axis, the whole source pixel it falls in and the fraction beyond it.
struct CSampleAxis {
  // The three vectors run in parallel, one entry per destination pixel, and position[x] is
  // whole[x] + fraction[x].
  std::vector<double> position;
  std::vector<int> whole;
  std::vector<double> fraction;

  // Neither length may be 0 when the loop runs, since x is divided by their ratio. From 2 pixels
  // to 6 the scale is 3, so x = 4 gives position 1.333, whole 1 and fraction 0.333.
  CSampleAxis(int sourceLength, int targetLength) {
    const double scale = static_cast<double>(targetLength) / sourceLength;
    for (int x = 0; x < targetLength; ++x) {
      const double f = x / scale;
      // Positions are never negative, so truncation is the same as rounding down and the fraction
      // stays in 0 up to but not including 1.
      const long long i = static_cast<long long>(f);
      position.push_back(f);
      whole.push_back(static_cast<int>(i));
      fraction.push_back(f - static_cast<double>(i));
    }
  }
};

}  // namespace

// The result's size comes from m_width and m_height, not from src. The unique_ptr frees the
// picture if Create or the method throws; on success the caller takes ownership.
CPxPict* CPxPictEffectZoom::EnlargeThreeTimes(const CPxPict* src, SizeMethod method) {
  InPictCheck(src);
  auto result = std::make_unique<CPxPict>();
  // The product is formed in double and cast to 64 bits, so it cannot overflow int before
  // CheckedSize sees it.
  const int width = pxzoom::CheckedSize(static_cast<long long>(m_width * 3.0));
  const int height = pxzoom::CheckedSize(static_cast<long long>(m_height * 3.0));
  result->Create(width, height, 24, PictTypeRgb, nullptr, nullptr);
  (this->*method)(src, result.get(), width, height);
  return result.release();
}

CPxPict* CPxPictEffectZoom::Transforming_NearestNeighbor(const CPxPict* src) {
  // The SizeMethod parameter type selects the four-argument overload here, so this does not call
  // itself.
  return EnlargeThreeTimes(src, &CPxPictEffectZoom::Transforming_NearestNeighbor);
}

CPxPict* CPxPictEffectZoom::Transforming_BiLinerInterpolation(const CPxPict* src) {
  return EnlargeThreeTimes(src, &CPxPictEffectZoom::Transforming_BiLinerInterpolation);
}

CPxPict* CPxPictEffectZoom::Transforming_CubicConvolution(const CPxPict* src) {
  return EnlargeThreeTimes(src, &CPxPictEffectZoom::Transforming_CubicConvolution);
}

void CPxPictEffectZoom::Transforming_NearestNeighbor(const CPxPict* src, CPxPict* dst, int width, int height) {
  CheckSource(src);
  CheckTarget(dst, width, height);
  const int w = m_width;
  const int h = m_height;
  const CSampleAxis columns(w, width);
  const CSampleAxis rows(h, height);
  // Byte offsets are worked out once per column and reused for every row.
  std::vector<size_t> columnOffset(static_cast<size_t>(width));
  for (size_t x = 0; x < columnOffset.size(); ++x) {
    // Adding 0.5 and truncating takes the nearest pixel, halves going up. From 2 pixels to 6 this
    // gives 0, 0, 1, 1, 1, 2; the last is past the edge and is clamped to 1.
    columnOffset[x] = 3 * static_cast<size_t>(Clamp(static_cast<long long>(columns.position[x] + 0.5), w));
  }
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  for (int y = 0; y < height; ++y) {
    const BYTE* s = srcLines[Clamp(static_cast<long long>(rows.position[static_cast<size_t>(y)] + 0.5), h)];
    BYTE* p = dstLines[y];
    for (int x = 0; x < width; ++x, p += 3) {
      const BYTE* q = s + columnOffset[static_cast<size_t>(x)];
      p[0] = q[0];
      p[1] = q[1];
      p[2] = q[2];
    }
  }
}

void CPxPictEffectZoom::Transforming_BiLinerInterpolation(const CPxPict* src, CPxPict* dst, int width, int height) {
  CheckSource(src);
  CheckTarget(dst, width, height);
  const int w = m_width;
  const int h = m_height;
  const CSampleAxis columns(w, width);
  const CSampleAxis rows(h, height);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  for (int y = 0; y < height; ++y) {
    const int iy = rows.whole[static_cast<size_t>(y)];
    const double dy = rows.fraction[static_cast<size_t>(y)];
    const BYTE* top = srcLines[Clamp(iy, h)];
    // On the last source row iy + 1 equals h and clamps back to h - 1, so top and bottom are the
    // same line and dy has no effect.
    const BYTE* bottom = srcLines[Clamp(iy + 1LL, h)];
    BYTE* p = dstLines[y];
    for (int x = 0; x < width; ++x, p += 3) {
      const int ix = columns.whole[static_cast<size_t>(x)];
      const double dx = columns.fraction[static_cast<size_t>(x)];
      const size_t left = 3 * static_cast<size_t>(Clamp(ix, w));
      const size_t right = 3 * static_cast<size_t>(Clamp(ix + 1LL, w));
      for (int c = 0; c < 3; ++c) {
        const double p00 = top[left + c];
        const double p10 = top[right + c];
        const double p01 = bottom[left + c];
        const double p11 = bottom[right + c];
        // The four weights add up to 1, so the blend stays within the range of its four samples.
        // With dy = 0, dx = 0.5 and samples 10 and 20 it is 15, and 15.5 with the half added.
        const double value =
            p00 * (1 - dx) * (1 - dy) + p10 * dx * (1 - dy) + p01 * (1 - dx) * dy + p11 * dx * dy + 0.5;
        p[c] = pxzoom::LowByte(value);
      }
    }
  }
}

namespace {
// The four cubic weights K(c - f) for the neighbours c = -1 .. 2 and their
// clamped indices, for each destination pixel along one axis.
struct CCubicAxis {
  std::vector<double> weight;  // 4 per destination pixel
  std::vector<int> index;      // 4 per destination pixel

  // Entries are appended for c = -1, 0, 1, 2 in turn, so those of pixel x start at 4 * x in both
  // vectors. Fraction 0.25 gives the distances -1.25, -0.25, 0.75 and 1.75.
  CCubicAxis(const CSampleAxis& axis, int sourceLength) {
    for (size_t x = 0; x < axis.whole.size(); ++x) {
      for (int c = -1; c <= 2; ++c) {
        weight.push_back(CPxPictEffectZoom::Sinc(c - axis.fraction[x]));
        // Clamping repeats edge pixels: whole 0 in a source of 2 gives the indices 0, 0, 1, 1,
        // while the weights keep their unclamped distances.
        index.push_back(Clamp(static_cast<long long>(axis.whole[x]) + c, sourceLength));
      }
    }
  }
};
}  // namespace

// Each output pixel sums a 4 by 4 neighbourhood. Weights and indices depend on one axis only, so
// they are built once per column and once per row before the loops.
void CPxPictEffectZoom::Transforming_CubicConvolution(const CPxPict* src, CPxPict* dst, int width, int height) {
  CheckSource(src);
  CheckTarget(dst, width, height);
  const CSampleAxis columnSamples(m_width, width);
  const CSampleAxis rowSamples(m_height, height);
  const CCubicAxis columns(columnSamples, m_width);
  const CCubicAxis rows(rowSamples, m_height);
  BYTE** srcLines = src->GetLineArray();
  BYTE** dstLines = dst->GetLineArray();
  for (int y = 0; y < height; ++y) {
    const double* ky = &rows.weight[4 * static_cast<size_t>(y)];
    const int* iy = &rows.index[4 * static_cast<size_t>(y)];
    BYTE* p = dstLines[y];
    for (int x = 0; x < width; ++x, p += 3) {
      const double* kx = &columns.weight[4 * static_cast<size_t>(x)];
      const int* ix = &columns.index[4 * static_cast<size_t>(x)];
      double sum[3] = {0, 0, 0};
      for (int r = 0; r < 4; ++r) {
        const BYTE* line = srcLines[iy[r]];
        for (int c = 0; c < 4; ++c) {
          // The kernel is separable: a neighbour's weight is its column weight times its row
          // weight.
          const double k = kx[c] * ky[r];
          const BYTE* v = line + 3 * static_cast<size_t>(ix[c]);
          sum[0] += v[0] * k;
          sum[1] += v[1] * k;
          sum[2] += v[2] * k;
        }
      }
      // The sums stay in double until all sixteen terms are in, so no partial result is rounded to
      // a byte. Unlike the bilinear blend, no half is added.
      p[0] = pxzoom::LowByte(sum[0]);
      p[1] = pxzoom::LowByte(sum[1]);
      p[2] = pxzoom::LowByte(sum[2]);
    }
  }
}
