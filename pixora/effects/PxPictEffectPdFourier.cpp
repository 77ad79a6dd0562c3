// The Fourier operations of CPxPictEffectPd: the spectrum and the
// band-pass, over a centred two-dimensional transform.
#include "pixora/effects/PxPictEffectPd.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The smallest power of two strictly greater than length.
int TransformLength(int length) {
  long long n = 1;
  while (n <= length) n <<= 1;
  if (n > (1ll << 30)) throw std::bad_alloc();
  return static_cast<int>(n);
}

// The one-dimensional radix-2 transform of one length, normalised by
// 1 / sqrt(length). Samples of odd index are negated before it and results
// of odd index after it: that puts frequency 0 at length / 2, and the
// inverse (the opposite sign of the exponent) undoes the forward transform.
class CCentredTransform {
 public:
  explicit CCentredTransform(int length)
      : m_length(length),
        m_reversed(static_cast<size_t>(length)),
        m_cos(static_cast<size_t>(length / 2)),
        m_sin(static_cast<size_t>(length / 2)),
        m_scale(1.0 / std::sqrt(static_cast<double>(length))) {
    int bits = 0;
    while ((1 << bits) < length) ++bits;
    for (int i = 0; i < length; ++i) {
      int reversed = 0;
      for (int b = 0; b < bits; ++b) reversed |= ((i >> b) & 1) << (bits - 1 - b);
      m_reversed[i] = reversed;
    }
    for (int k = 0; k < length / 2; ++k) {
      const double angle = 2.0 * std::numbers::pi * k / length;
      m_cos[k] = std::cos(angle);
      m_sin[k] = std::sin(angle);
    }
  }

  // sign -1: the forward transform (exponent -2 pi i n k / length); +1:
  // the inverse.
  void Run(double* re, double* im, int sign) const {
    const int n = m_length;
    for (int i = 1; i < n; i += 2) {
      re[i] = -re[i];
      im[i] = -im[i];
    }
    for (int i = 0; i < n; ++i) {
      const int j = m_reversed[i];
      if (i >= j) continue;
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
    for (int half = 1; half < n; half *= 2) {
      const int step = n / (2 * half);
      for (int start = 0; start < n; start += 2 * half) {
        for (int j = 0; j < half; ++j) {
          const double wr = m_cos[static_cast<size_t>(j) * step];
          const double wi = sign * m_sin[static_cast<size_t>(j) * step];
          const int a = start + j;
          const int b = a + half;
          const double tr = re[b] * wr - im[b] * wi;
          const double ti = re[b] * wi + im[b] * wr;
          re[b] = re[a] - tr;
          im[b] = im[a] - ti;
          re[a] += tr;
          im[a] += ti;
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      const double scale = (i & 1) ? -m_scale : m_scale;
      re[i] *= scale;
      im[i] *= scale;
    }
  }

 private:
  int m_length;
  std::vector<int> m_reversed;
  std::vector<double> m_cos;  // of 2 pi k / length, k < length / 2
  std::vector<double> m_sin;
  double m_scale;
};

// The centred spectrum of a grey picture extended to powers of two by
// mirroring at its right and bottom edges: coefficient (u, v) at
// u + v * width, frequency 0 at (width / 2, height / 2).
class CCentredSpectrum {
 public:
  explicit CCentredSpectrum(const CPxPict& pict) {
    const CSize size = pict.GetSize();
    width = TransformLength(size.cx);
    height = TransformLength(size.cy);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    re.assign(count, 0.0);
    im.assign(count, 0.0);
    BYTE** lines = pict.GetLineArray();
    for (int v = 0; v < height; ++v) {
      const BYTE* row = lines[v < size.cy ? v : 2 * size.cy - 1 - v];
      double* out = &re[static_cast<size_t>(v) * width];
      for (int u = 0; u < width; ++u) out[u] = row[u < size.cx ? u : 2 * size.cx - 1 - u];
    }
    Transform(-1);
  }

  void Inverse() { Transform(+1); }

  int width = 0;
  int height = 0;
  std::vector<double> re;
  std::vector<double> im;

 private:
  // Every row, then every column.
  void Transform(int sign) {
    const CCentredTransform across(width);
    for (int v = 0; v < height; ++v) {
      across.Run(&re[static_cast<size_t>(v) * width], &im[static_cast<size_t>(v) * width], sign);
    }
    const CCentredTransform down(height);
    std::vector<double> columnRe(static_cast<size_t>(height));
    std::vector<double> columnIm(static_cast<size_t>(height));
    for (int u = 0; u < width; ++u) {
      for (int v = 0; v < height; ++v) {
        columnRe[v] = re[static_cast<size_t>(v) * width + u];
        columnIm[v] = im[static_cast<size_t>(v) * width + u];
      }
      down.Run(columnRe.data(), columnIm.data(), sign);
      for (int v = 0; v < height; ++v) {
        re[static_cast<size_t>(v) * width + u] = columnRe[v];
        im[static_cast<size_t>(v) * width + u] = columnIm[v];
      }
    }
  }
};

}  // namespace

CPxPict* CPxPictEffectPd::FourierSpectrum(CPxPict* pict) {
  InPictCheck(pict);
  CCentredSpectrum spectrum(*pict);
  // ln |F| in place of the real parts; 0 for a coefficient of 0.
  std::vector<double>& level = spectrum.re;
  double largest = 0.0;
  for (size_t i = 0; i < level.size(); ++i) {
    const double power = level[i] * level[i] + spectrum.im[i] * spectrum.im[i];
    level[i] = power == 0.0 ? 0.0 : std::log(std::sqrt(power));
    if (i == 0 || level[i] > largest) largest = level[i];
  }
  std::unique_ptr<CPxPict> output(NewOutput());
  // No coefficient reaches a magnitude above 1: nothing to show above 0,
  // and the scale would divide by zero or turn the levels upside down.
  if (largest <= 0.0) return output.release();
  const CSize size = pict->GetSize();
  const int left = (spectrum.width - size.cx) / 2;
  const int top = (spectrum.height - size.cy) / 2;
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const double* row = &level[static_cast<size_t>(y + top) * spectrum.width + left];
    for (int x = 0; x < size.cx; ++x) out[y][x] = Limit(row[x] * 255.0 / largest);
  }
  return output.release();
}

CPxPict* CPxPictEffectPd::FourierBandPass(CPxPict* pict, double low, double high) {
  InPictCheck(pict);
  CCentredSpectrum spectrum(*pict);
  const int width = spectrum.width;
  const int height = spectrum.height;
  // The limits stay real numbers, so that any low and high compare safely.
  const double keepU = std::trunc(width * high / 2.0);
  const double keepV = std::trunc(height * high / 2.0);
  const double cutU = std::trunc(width * low / 2.0);
  const double cutV = std::trunc(height * low / 2.0);
  for (int v = 0; v < height; ++v) {
    const double dv = std::abs(v - height / 2);
    for (int u = 0; u < width; ++u) {
      const double du = std::abs(u - width / 2);
      const bool inBand = dv <= keepV && du <= keepU;
      const bool belowBand = dv < cutV && du < cutU;
      if (inBand && !belowBand) continue;
      const size_t i = static_cast<size_t>(v) * width + u;
      spectrum.re[i] = 0.0;
      spectrum.im[i] = 0.0;
    }
  }
  spectrum.Inverse();
  const CSize size = pict->GetSize();
  std::unique_ptr<CPxPict> output(NewOutput());
  BYTE** out = output->GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const double* row = &spectrum.re[static_cast<size_t>(y) * width];
    for (int x = 0; x < size.cx; ++x) out[y][x] = Limit(row[x]);
  }
  return output.release();
}
