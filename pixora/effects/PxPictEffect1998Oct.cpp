#include "pixora/effects/PxPictEffect1998Oct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void ThrowBadArgument() { throw CString("Effect:引数が異常です。"); }

// The pixels of an 8-bit picture with a margin of two pixels on every
// side, each margin pixel a copy of the nearest edge pixel: a 5 x 5
// neighbourhood can then be read at every position of the picture.
class CPaddedGray {
 public:
  static constexpr int kMargin = 2;

  explicit CPaddedGray(const CPxPict& pict) {
    const CSize size = pict.GetSize();
    m_stride = static_cast<size_t>(size.cx) + 2 * kMargin;
    m_pixels.resize(m_stride * (static_cast<size_t>(size.cy) + 2 * kMargin));
    for (int y = -kMargin; y < size.cy + kMargin; ++y) {
      const BYTE* source = pict.GetLineArray()[std::clamp(y, 0, size.cy - 1)];
      BYTE* row = m_pixels.data() + Offset(0, y);
      std::memcpy(row, source, static_cast<size_t>(size.cx));
      std::fill(row - kMargin, row, source[0]);
      std::fill(row + size.cx, row + size.cx + kMargin, source[size.cx - 1]);
    }
  }

  const BYTE* At(int x, int y) const { return m_pixels.data() + Offset(x, y); }
  ptrdiff_t Stride() const { return static_cast<ptrdiff_t>(m_stride); }

 private:
  size_t Offset(int x, int y) const {
    return static_cast<size_t>(y + kMargin) * m_stride + static_cast<size_t>(x + kMargin);
  }

  size_t m_stride = 0;
  std::vector<BYTE> m_pixels;
};

// The neighbourhood of one pixel: P(dx, dy) is the value dx columns to the
// right and dy rows below it, for dx and dy from -2 to 2.
class CNeighbourhood {
 public:
  CNeighbourhood(const BYTE* centre, ptrdiff_t stride) : m_centre(centre), m_stride(stride) {}
  int operator()(int dx, int dy) const { return m_centre[dy * m_stride + dx]; }

 private:
  const BYTE* m_centre;
  ptrdiff_t m_stride;
};

BYTE Clamped(long long value) { return static_cast<BYTE>(std::clamp<long long>(value, 0, 255)); }

// The integer part of the length of the gradient (gx, gy), at most 255.
BYTE GradientLength(int gx, int gy) {
  const int square = gx * gx + gy * gy;
  if (square >= 255 * 255) return 255;
  return static_cast<BYTE>(std::sqrt(static_cast<double>(square)));
}

// A mask of the edge-preserving smoothing: the pixels it covers, relative
// to the centre pixel.
struct CMask {
  int count = 0;
  int dx[9] = {};
  int dy[9] = {};
};

// Each mask is a 3 x 3 pattern (rows top to bottom, '1' for a covered
// pixel) whose top-left corner lies at (left, top) from the centre. The
// order decides ties.
std::vector<CMask> MakeSmoothingMasks() {
  struct Pattern {
    int left, top;
    const char* rows[3];
  };
  static const Pattern patterns[] = {
      {-2, -2, {"110", "111", "011"}}, {-1, -2, {"111", "111", "010"}}, {0, -2, {"011", "111", "110"}},
      {0, -1, {"011", "111", "011"}},  {0, 0, {"110", "111", "011"}},   {-1, 0, {"010", "111", "111"}},
      {-2, 0, {"011", "111", "110"}},  {-2, -1, {"110", "111", "110"}}, {-1, -1, {"111", "111", "111"}},
  };
  std::vector<CMask> masks;
  for (const Pattern& pattern : patterns) {
    CMask mask;
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        if (pattern.rows[row][column] != '1') continue;
        mask.dx[mask.count] = pattern.left + column;
        mask.dy[mask.count] = pattern.top + row;
        ++mask.count;
      }
    }
    masks.push_back(mask);
  }
  return masks;
}

// Inverts the pixels of one row of 1, 4, 8 or 24 bits: every bit of the
// bytes the pixels occupy, leaving the padding bits of the last byte.
void InvertRow(BYTE* row, int width, int bitCount) {
  const unsigned long long bits = static_cast<unsigned long long>(width) * static_cast<unsigned>(bitCount);
  const size_t wholeBytes = static_cast<size_t>(bits / 8);
  for (size_t i = 0; i < wholeBytes; ++i) row[i] = static_cast<BYTE>(~row[i]);
  const unsigned restBits = static_cast<unsigned>(bits % 8);
  if (restBits != 0) row[wholeBytes] ^= static_cast<BYTE>(0xFF << (8 - restBits));
}

}  // namespace

CPxPictEffect1998Oct::~CPxPictEffect1998Oct() = default;

void CPxPictEffect1998Oct::InPictCheck(const CPxPict* pict) {
  CPxPictEffect::InPictCheck(pict);
  if (m_type != PictTypeGray || m_bitCount != 8) throw CString("Effect:グレートスケール画像にしか対応していません。");
}

CPxPict* CPxPictEffect1998Oct::MapThroughTable(const CPxPict& pict, const unsigned char (&table)[256]) {
  std::unique_ptr<CPxPict> output(NewOutput());
  const CSize size = pict.GetSize();
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* source = pict.GetLineArray()[y];
    BYTE* target = output->GetLineArray()[y];
    for (int x = 0; x < size.cx; ++x) target[x] = table[source[x]];
  }
  return output.release();
}

template <class Kernel>
CPxPict* CPxPictEffect1998Oct::MapNeighbourhoods(const CPxPict& pict, Kernel kernel) {
  std::unique_ptr<CPxPict> output(NewOutput());
  const CPaddedGray padded(pict);
  const CSize size = pict.GetSize();
  for (int y = 0; y < size.cy; ++y) {
    BYTE* target = output->GetLineArray()[y];
    for (int x = 0; x < size.cx; ++x) target[x] = kernel(CNeighbourhood(padded.At(x, y), padded.Stride()));
  }
  return output.release();
}

void CPxPictEffect1998Oct::Negate(CPxPict* pict) {
  CPxPictEffect::InPictCheck(pict);
  if (m_bitCount != 1 && m_bitCount != 4 && m_bitCount != 8 && m_bitCount != 24) return;
  for (int y = 0; y < m_height; ++y) InvertRow(pict->GetLineArray()[y], m_width, m_bitCount);
}

CPxPict* CPxPictEffect1998Oct::Posterize(CPxPict* pict, int bits) {
  InPictCheck(pict);
  if (bits < 1 || bits > 7) ThrowBadArgument();
  const int top = (1 << bits) - 1;
  unsigned char table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<unsigned char>((v >> (8 - bits)) * 255 / top);
  return MapThroughTable(*pict, table);
}

CPxPict* CPxPictEffect1998Oct::LinearTone(CPxPict* pict, int low, int high) {
  InPictCheck(pict);
  unsigned char table[256];
  // In 64 bits: the arguments are not limited, and 255 * low or high - low
  // would overflow an int for extreme values.
  const long long d = static_cast<long long>(high) - low;
  for (int v = 0; v < 256; ++v) {
    if (d == 0) {
      table[v] = v < low ? 0 : (v == low ? 128 : 255);
      continue;
    }
    table[v] = Clamped((255LL * v - 255LL * low + d / 2) / d);
  }
  return MapThroughTable(*pict, table);
}

CPxPict* CPxPictEffect1998Oct::Smooth3x3(CPxPict* pict, int weighted) {
  InPictCheck(pict);
  if (weighted != 0 && weighted != 1) ThrowBadArgument();
  const int centreWeight = weighted ? 4 : 1;
  const int divisor = weighted ? 12 : 9;
  return MapNeighbourhoods(*pict, [centreWeight, divisor](const CNeighbourhood& p) {
    int sum = (centreWeight - 1) * p(0, 0);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) sum += p(dx, dy);
    }
    return static_cast<BYTE>(sum / divisor);
  });
}

CPxPict* CPxPictEffect1998Oct::Sharpen3x3(CPxPict* pict) {
  InPictCheck(pict);
  return MapNeighbourhoods(*pict, [](const CNeighbourhood& p) {
    return Clamped(5 * p(0, 0) - p(0, -1) - p(-1, 0) - p(1, 0) - p(0, 1));
  });
}

CPxPict* CPxPictEffect1998Oct::EdgeDifference(CPxPict* pict) {
  InPictCheck(pict);
  return MapNeighbourhoods(*pict, [](const CNeighbourhood& p) {
    return GradientLength(p(0, -1) - p(0, 1), p(-1, 0) - p(1, 0));
  });
}

CPxPict* CPxPictEffect1998Oct::EdgeSobel(CPxPict* pict) {
  InPictCheck(pict);
  return MapNeighbourhoods(*pict, [](const CNeighbourhood& p) {
    const int gx = p(-1, -1) + 2 * p(0, -1) + p(1, -1) - p(-1, 1) - 2 * p(0, 1) - p(1, 1);
    const int gy = p(-1, -1) + 2 * p(-1, 0) + p(-1, 1) - p(1, -1) - 2 * p(1, 0) - p(1, 1);
    return GradientLength(gx, gy);
  });
}

CPxPict* CPxPictEffect1998Oct::Median3x3(CPxPict* pict) {
  InPictCheck(pict);
  return MapNeighbourhoods(*pict, [](const CNeighbourhood& p) {
    BYTE values[9];
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) values[n++] = static_cast<BYTE>(p(dx, dy));
    }
    std::nth_element(values, values + 4, values + 9);
    return values[4];
  });
}

CPxPict* CPxPictEffect1998Oct::EdgePreservingSmooth(CPxPict* pict) {
  InPictCheck(pict);
  static const std::vector<CMask> masks = MakeSmoothingMasks();
  return MapNeighbourhoods(*pict, [](const CNeighbourhood& p) {
    int bestRange = 256;
    int bestMean = 0;
    for (const CMask& mask : masks) {
      int sum = 0;
      int lowest = 255;
      int highest = 0;
      for (int i = 0; i < mask.count; ++i) {
        const int v = p(mask.dx[i], mask.dy[i]);
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
      if (highest - lowest >= bestRange) continue;
      bestRange = highest - lowest;
      bestMean = sum / mask.count;
    }
    return static_cast<BYTE>(bestMean);
  });
}
