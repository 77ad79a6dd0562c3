#include "pixora/effects/PxPictEffectPd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// How far below a whole number a computed value may lie by rounding error
// alone. Values built from 8-bit samples in double precision are off by
// far less; a value genuinely this close to the next number is not made
// from such samples.
constexpr double kRoundingSlack = 1e-9;

// The largest number of taps of the box and diamond filters along an axis.
constexpr int kMaxFilterSize = 63;

[[noreturn]] void ThrowBadArgument() { throw CString("Effect:引数が異常です。"); }

void CheckFilterSize(int width, int height) {
  if (width < 1 || width > kMaxFilterSize || height < 1 || height > kMaxFilterSize) ThrowBadArgument();
}

// Runs line over every row of src into the same row of dst.
template <class Line>
void EachRow(const CPxPict& src, CPxPict& dst, Line line) {
  const CSize size = src.GetSize();
  BYTE** in = src.GetLineArray();
  BYTE** out = dst.GetLineArray();
  for (int y = 0; y < size.cy; ++y) line(in[y], out[y], size.cx);
}

// Runs line over every column of src into the same column of dst.
template <class Line>
void EachColumn(const CPxPict& src, CPxPict& dst, Line line) {
  const CSize size = src.GetSize();
  BYTE** in = src.GetLineArray();
  BYTE** out = dst.GetLineArray();
  std::vector<BYTE> column(static_cast<size_t>(size.cy));
  std::vector<BYTE> result(static_cast<size_t>(size.cy));
  for (int x = 0; x < size.cx; ++x) {
    for (int y = 0; y < size.cy; ++y) column[y] = in[y][x];
    line(column.data(), result.data(), size.cy);
    for (int y = 0; y < size.cy; ++y) out[y][x] = result[y];
  }
}

// The windowed-sinc low-pass filter along one line, with the cutoff as a
// fraction of the sampling rate. Samples beyond the line repeat its end.
class CLowPassLine {
 public:
  explicit CLowPassLine(double cutoff) {
    const int taps = static_cast<int>(std::min(4.0 / cutoff, 63.0));
    m_coefficients.resize(static_cast<size_t>(taps) + 1);
    double sum = 0.0;
    for (int k = 1; k <= taps; ++k) {
      const double theta = std::numbers::pi * cutoff * k;
      m_coefficients[k] = std::sin(theta) / theta * (std::cos(theta / 4.0) + 1.0) / 2.0;
      sum += m_coefficients[k];
    }
    m_norm = 1.0 + 2.0 * sum;
  }

  void operator()(const BYTE* in, BYTE* out, int length) const {
    const int taps = static_cast<int>(m_coefficients.size()) - 1;
    for (int x = 0; x < length; ++x) {
      double sum = 0.0;
      for (int k = 1; k <= taps; ++k) {
        const int right = std::min(x + k, length - 1);
        const int left = std::max(x - k, 0);
        sum += m_coefficients[k] * (in[right] + in[left]);
      }
      out[x] = CPxPictEffectPd::Limit((in[x] + sum) / m_norm);
    }
  }

 private:
  std::vector<double> m_coefficients;  // [0] unused
  double m_norm = 1.0;
};

// The mean of taps samples around each one (offsets -taps / 2 onward);
// samples outside the line are left out, the divisor stays taps. The sum
// is divided in whole numbers, which gives the fraction-dropped mean
// exactly.
void BoxLine(const BYTE* in, BYTE* out, int length, int taps) {
  const int before = taps / 2;
  const int after = taps - 1 - before;
  for (int x = 0; x < length; ++x) {
    const int first = std::max(x - before, 0);
    const int last = std::min(x + after, length - 1);
    int sum = 0;
    for (int i = first; i <= last; ++i) sum += in[i];
    out[x] = static_cast<BYTE>(sum / taps);
  }
}

// First-order recursion from 0; the recursion keeps the unclamped sum.
void RecursiveLine(const BYTE* in, BYTE* out, int length, double k) {
  double s = 0.0;
  for (int x = 0; x < length; ++x) {
    s = (1.0 - k) * in[x] + k * s;
    out[x] = CPxPictEffectPd::Limit(s);
  }
}

// Each stepX x stepY block of dst takes the top-left pixel of that block
// in src; src may be dst, as a block's top-left pixel maps to itself.
void Mosaic(const CPxPict& src, CPxPict& dst, int stepX, int stepY) {
  const CSize size = src.GetSize();
  BYTE** in = src.GetLineArray();
  BYTE** out = dst.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* row = in[y - y % stepY];
    for (int x = 0; x < size.cx; ++x) out[y][x] = row[x - x % stepX];
  }
}

// One axis of the affine transform's source point: the left (or upper)
// pixel, the one after it (the same at the last pixel, where its weight is
// 0) and the weight of the second. Outside when the point is not within
// the picture.
struct CSourceAxis {
  bool inside = false;
  int first = 0;
  int second = 0;
  double fraction = 0.0;

  // centred: the coordinate relative to pixel length / 2. A point off an
  // edge by no more than a rounding error is on that edge.
  CSourceAxis(double centred, int length) {
    double position = centred + length / 2;
    if (!(position >= -kRoundingSlack && position <= length - 1 + kRoundingSlack)) return;
    position = std::clamp(position, 0.0, static_cast<double>(length - 1));
    inside = true;
    first = static_cast<int>(std::floor(position));
    fraction = position - first;
    second = std::min(first + 1, length - 1);
  }
};

}  // namespace

CPxPictEffectPd::~CPxPictEffectPd() = default;

BYTE CPxPictEffectPd::Limit(double value) {
  const double lifted = value + kRoundingSlack;
  if (!(lifted > 0.0)) return 0;  // also NaN
  if (lifted >= 255.0) return 255;
  return static_cast<BYTE>(lifted);
}

CPxPict* CPxPictEffectPd::Separable(const CPxPict& pict, const LineFilter& across, const LineFilter& down) {
  std::unique_ptr<CPxPict> rows(NewOutput());
  std::unique_ptr<CPxPict> output(NewOutput());
  EachRow(pict, *rows, across);
  EachColumn(*rows, *output, down);
  return output.release();
}

void CPxPictEffectPd::InPictCheck(const CPxPict* pict) {
  CPxPictEffect::InPictCheck(pict);
  if (m_type != PictTypeGray || m_bitCount != 8) throw CString("Effect:グレートスケール画像にしか対応していません。");
}

CPxPict* CPxPictEffectPd::ZonePlate(int mode, int width, int height) {
  // A size of 0 gets the picture's own refusal.
  if (width < 0 || height < 0) ThrowBadArgument();
  auto output = std::make_unique<CPxPict>();
  output->Create(width, height, 8, PictTypeGray);
  const double pi = std::numbers::pi;
  const double shorter = std::min(width, height);
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < height; ++y) {
    const double cy = y - height / 2;
    for (int x = 0; x < width; ++x) {
      const double cx = x - width / 2;
      const double phase = mode == 1 ? pi * (cx * cx + cy * cy) / shorter : pi * cx * cx / width + pi * cy * cy / height;
      out[y][x] = static_cast<BYTE>(std::cos(phase) * 112.0 + 128.0);
    }
  }
  return output.release();
}

CPxPict* CPxPictEffectPd::Subsample(CPxPict* pict, int stepX, int stepY, int ctl) {
  InPictCheck(pict);
  if (ctl < 0 || ctl > 2) throw CString("Effect:引数ctlの値が異常です。");
  if (stepX < 1 || stepY < 1) ThrowBadArgument();
  if (ctl == 0) {
    std::unique_ptr<CPxPict> output(NewOutput());
    Mosaic(*pict, *output, stepX, stepY);
    return output.release();
  }
  std::unique_ptr<CPxPict> output(Separable(*pict, CLowPassLine(1.0 / stepX), CLowPassLine(1.0 / stepY)));
  if (ctl == 1) Mosaic(*output, *output, stepX, stepY);
  return output.release();
}

CPxPict* CPxPictEffectPd::Quantize(CPxPict* pict, int bits) {
  InPictCheck(pict);
  const int drop = 8 - std::clamp(bits, 0, 8);
  std::unique_ptr<CPxPict> output(NewOutput());
  EachRow(*pict, *output, [drop](const BYTE* in, BYTE* out, int length) {
    for (int x = 0; x < length; ++x) out[x] = static_cast<BYTE>((in[x] >> drop) << drop);
  });
  return output.release();
}

CPxPict* CPxPictEffectPd::BoxFilter(CPxPict* pict, int width, int height) {
  InPictCheck(pict);
  CheckFilterSize(width, height);
  return Separable(*pict, [width](const BYTE* in, BYTE* out, int length) { BoxLine(in, out, length, width); },
                   [height](const BYTE* in, BYTE* out, int length) { BoxLine(in, out, length, height); });
}

CPxPict* CPxPictEffectPd::RecursiveSmooth(CPxPict* pict, double kx, double ky) {
  InPictCheck(pict);
  return Separable(*pict, [kx](const BYTE* in, BYTE* out, int length) { RecursiveLine(in, out, length, kx); },
                   [ky](const BYTE* in, BYTE* out, int length) { RecursiveLine(in, out, length, ky); });
}

CPxPict* CPxPictEffectPd::DiamondFilter(CPxPict* pict, int width, int height) {
  InPictCheck(pict);
  CheckFilterSize(width, height);
  const int a = width / 2;
  const int b = height / 2;
  // Row dy of the diamond covers |dx| <= reach[|dy|]: the cells with
  // |dx| * b + |dy| * a <= a * b.
  std::vector<int> reach(static_cast<size_t>(b) + 1);
  int cells = 0;
  for (int dy = 0; dy <= b; ++dy) {
    reach[dy] = b == 0 ? a : (a * b - dy * a) / b;
    cells += (dy == 0 ? 1 : 2) * (2 * reach[dy] + 1);
  }
  // Running sums of each row: sums[y][x] = the first x pixels of row y.
  const CSize size = pict->GetSize();
  const size_t stride = static_cast<size_t>(size.cx) + 1;
  std::vector<int> sums(stride * static_cast<size_t>(size.cy));
  BYTE** in = pict->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    int* row = &sums[stride * y];
    for (int x = 0; x < size.cx; ++x) row[x + 1] = row[x] + in[y][x];
  }
  std::unique_ptr<CPxPict> output(NewOutput());
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      int sum = 0;
      for (int dy = -b; dy <= b; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= size.cy) continue;
        const int r = reach[std::abs(dy)];
        const int* row = &sums[stride * yy];
        sum += row[std::min(x + r + 1, size.cx)] - row[std::max(x - r, 0)];
      }
      out[y][x] = static_cast<BYTE>(sum / cells);
    }
  }
  return output.release();
}

CPxPict* CPxPictEffectPd::LaplacianSharpen(CPxPict* pict, double strength) {
  InPictCheck(pict);
  const CSize size = pict->GetSize();
  std::unique_ptr<CPxPict> output(NewOutput());
  BYTE** in = pict->GetLineArray();
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const bool borderRow = y == 0 || y == size.cy - 1;
    for (int x = 0; x < size.cx; ++x) {
      if (borderRow || x == 0 || x == size.cx - 1) {
        out[y][x] = in[y][x];
        continue;
      }
      const int laplacian = 4 * in[y][x] - in[y - 1][x] - in[y + 1][x] - in[y][x - 1] - in[y][x + 1];
      out[y][x] = Limit(in[y][x] + strength * laplacian);
    }
  }
  return output.release();
}

CPxPict* CPxPictEffectPd::AffineTransform(CPxPict* pict, double angle, double scaleX, double scaleY, double shiftX,
                                          double shiftY) {
  InPictCheck(pict);
  if (scaleX == 0.0 || scaleY == 0.0) ThrowBadArgument();
  const double t = angle * std::numbers::pi / 180.0;
  const double c = std::cos(t);
  const double s = std::sin(t);
  const CSize size = pict->GetSize();
  std::unique_ptr<CPxPict> output(NewOutput());
  BYTE** in = pict->GetLineArray();
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const double dy = y - size.cy / 2 - shiftY;
    for (int x = 0; x < size.cx; ++x) {
      const double dx = x - size.cx / 2 - shiftX;
      const CSourceAxis sx((c * dx - s * dy) / scaleX, size.cx);
      const CSourceAxis sy((s * dx + c * dy) / scaleY, size.cy);
      if (!sx.inside || !sy.inside) {
        out[y][x] = 0;
        continue;
      }
      const BYTE* upper = in[sy.first];
      const BYTE* lower = in[sy.second];
      const double top = (1.0 - sx.fraction) * upper[sx.first] + sx.fraction * upper[sx.second];
      const double bottom = (1.0 - sx.fraction) * lower[sx.first] + sx.fraction * lower[sx.second];
      out[y][x] = Limit(top * (1.0 - sy.fraction) + bottom * sy.fraction);
    }
  }
  return output.release();
}
