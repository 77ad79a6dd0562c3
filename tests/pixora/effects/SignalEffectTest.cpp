// The signal-processing effects: each against a plain reference of its
// definition or against values worked out by hand, over odd sizes and the
// edge pixels; the Fourier pair against known spectra (a flat picture, a
// single cosine) and a direct O(N^2) transform; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pixora/effects/PxPictEffectPd.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kNotGrey = "Effect:グレートスケール画像にしか対応していません。";
const char* const kBadArgument = "Effect:引数が異常です。";
const char* const kBadCtl = "Effect:引数ctlの値が異常です。";
const char* const kEmpty = "Effect:画像は空です。";

// Grey values row after row, as the tests build and read pictures.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<int> values;

  Plane(int w, int h, const std::function<int(int, int)>& value) : width(w), height(h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) values.push_back(value(x, y));
    }
  }
  int operator()(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
  int& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
  friend bool operator==(const Plane& a, const Plane& b) {
    return a.width == b.width && a.height == b.height && a.values == b.values;
  }
};

void PrintTo(const Plane& p, std::ostream* os) {
  *os << p.width << "x" << p.height << ":";
  for (int y = 0; y < p.height; ++y) {
    *os << "\n ";
    for (int x = 0; x < p.width; ++x) *os << " " << p(x, y);
  }
}

std::unique_ptr<CPxPict> ToPict(const Plane& p) {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(p.width, p.height, 8, PictTypeGray);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) pict->GetLineArray()[y][x] = static_cast<BYTE>(p(x, y));
  }
  return pict;
}

// The pixels of an operation's result, which must be an 8-bit grey picture.
Plane FromPict(const CPxPict* pict) {
  EXPECT_NE(pict, nullptr);
  if (pict == nullptr) return Plane(0, 0, nullptr);
  EXPECT_EQ(pict->GetBitCount(), 8);
  EXPECT_EQ(pict->GetPictType(), PictTypeGray);
  const CSize size = pict->GetSize();
  return Plane(size.cx, size.cy, [pict](int x, int y) { return pict->GetLineArray()[y][x]; });
}

// Runs an operation and takes its result over.
Plane Result(const std::function<CPxPict*()>& operation) {
  std::unique_ptr<CPxPict> result(operation());
  return FromPict(result.get());
}

int MaxDifference(const Plane& a, const Plane& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.values.size() != b.values.size()) return std::numeric_limits<int>::max();
  int most = 0;
  for (size_t i = 0; i < a.values.size(); ++i) most = std::max(most, std::abs(a.values[i] - b.values[i]));
  return most;
}

// Values scattered over 0..255 with runs of both ends among them.
Plane Scattered(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  return Plane(width, height, [&random](int, int) {
    const unsigned r = random();
    if (r % 9 == 0) return 0;
    if (r % 9 == 1) return 255;
    return static_cast<int>((r >> 8) % 256);
  });
}

Plane Flat(int width, int height, int value) {
  return Plane(width, height, [value](int, int) { return value; });
}

// The pictures the filters run over: odd and even sizes, single rows and
// columns, one pixel.
std::vector<Plane> Pictures() {
  return {Scattered(7, 5, 1), Scattered(6, 4, 2), Scattered(1, 6, 3), Scattered(9, 1, 4), Scattered(1, 1, 5),
          Scattered(13, 11, 6)};
}

int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }

// ---------------------------------------------------------------- storing

TEST(SignalEffect, LimitDropsTheFractionAndClamps) {
  struct Case {
    double value;
    int stored;
  };
  const Case cases[] = {
      {0.0, 0},   {3.7, 3},    {-0.5, 0},  {-300.0, 0}, {254.999, 254}, {255.9, 255},
      {1e300, 255}, {-1e300, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
      // a whole number missed by a rounding error is that number
      {100.0 - 1e-13, 100}, {99.9999, 99}, {16.0 - 1e-7, 15},
  };
  for (const Case& c : cases) EXPECT_EQ(CPxPictEffectPd::Limit(c.value), c.stored) << c.value;
}

// ---------------------------------------------------------------- refusals

// Every operation that reads a picture, with workable arguments.
const std::vector<std::pair<std::string, std::function<CPxPict*(CPxPictEffectPd&, CPxPict*)>>>& Operations() {
  using Effect = CPxPictEffectPd;
  static const std::vector<std::pair<std::string, std::function<CPxPict*(Effect&, CPxPict*)>>> operations = {
      {"Subsample", [](Effect& e, CPxPict* p) { return e.Subsample(p, 2, 2, 1); }},
      {"Quantize", [](Effect& e, CPxPict* p) { return e.Quantize(p, 4); }},
      {"FourierSpectrum", [](Effect& e, CPxPict* p) { return e.FourierSpectrum(p); }},
      {"FourierBandPass", [](Effect& e, CPxPict* p) { return e.FourierBandPass(p, 0.1, 0.6); }},
      {"BoxFilter", [](Effect& e, CPxPict* p) { return e.BoxFilter(p, 3, 3); }},
      {"RecursiveSmooth", [](Effect& e, CPxPict* p) { return e.RecursiveSmooth(p, 0.3, 0.3); }},
      {"DiamondFilter", [](Effect& e, CPxPict* p) { return e.DiamondFilter(p, 3, 3); }},
      {"LaplacianSharpen", [](Effect& e, CPxPict* p) { return e.LaplacianSharpen(p, 2.0); }},
      {"AffineTransform", [](Effect& e, CPxPict* p) { return e.AffineTransform(p, 30, 2, 2, 1, -1); }},
  };
  return operations;
}

CString RefusalOf(const std::function<CPxPict*()>& operation) {
  try {
    std::unique_ptr<CPxPict> result(operation());
  } catch (const CString& text) {
    return text;
  }
  return CString("(no refusal)");
}

TEST(SignalEffect, OnlyGreyPicturesAreTaken) {
  CPxPict empty, rgb, palette;
  rgb.Create(4, 3, 24, PictTypeRgb);
  palette.Create(4, 3, 8, PictTypeIndex);
  for (const auto& [name, operation] : Operations()) {
    SCOPED_TRACE(name);
    CPxPictEffectPd effect;
    EXPECT_EQ(RefusalOf([&] { return operation(effect, nullptr); }), CString(kEmpty));
    EXPECT_EQ(RefusalOf([&] { return operation(effect, &empty); }), CString(kEmpty));
    EXPECT_EQ(RefusalOf([&] { return operation(effect, &rgb); }), CString(kNotGrey));
    EXPECT_EQ(RefusalOf([&] { return operation(effect, &palette); }), CString(kNotGrey));
  }
}

TEST(SignalEffect, EveryOperationLeavesItsInputAndMakesAPictureOfItsSize) {
  const Plane source = Scattered(7, 5, 11);
  for (const auto& [name, operation] : Operations()) {
    SCOPED_TRACE(name);
    auto input = ToPict(source);
    CPxPictEffectPd effect;
    std::unique_ptr<CPxPict> result(operation(effect, input.get()));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result.get(), input.get());
    EXPECT_EQ(FromPict(input.get()), source);
    EXPECT_EQ(result->GetSize(), CSize(7, 5));
    EXPECT_EQ(result->GetBitCount(), 8);
    EXPECT_EQ(result->GetPictType(), PictTypeGray);
    EXPECT_EQ(result->GetRgbquad()[77].rgbGreen, 77);
  }
}

TEST(SignalEffect, BadArgumentsAreRefused) {
  auto pict = ToPict(Scattered(5, 4, 7));
  CPxPict* p = pict.get();
  CPxPictEffectPd e;
  const std::pair<std::function<CPxPict*()>, const char*> cases[] = {
      {[&] { return e.Subsample(p, 2, 2, 3); }, kBadCtl},
      {[&] { return e.Subsample(p, 2, 2, -1); }, kBadCtl},
      {[&] { return e.Subsample(p, 0, 2, 0); }, kBadArgument},
      {[&] { return e.Subsample(p, 2, 0, 1); }, kBadArgument},
      {[&] { return e.Subsample(p, -2, 2, 2); }, kBadArgument},
      {[&] { return e.BoxFilter(p, 0, 3); }, kBadArgument},
      {[&] { return e.BoxFilter(p, 3, 64); }, kBadArgument},
      {[&] { return e.DiamondFilter(p, 64, 3); }, kBadArgument},
      {[&] { return e.DiamondFilter(p, 3, -1); }, kBadArgument},
      {[&] { return e.AffineTransform(p, 0, 0, 1, 0, 0); }, kBadArgument},
      {[&] { return e.AffineTransform(p, 0, 1, 0, 0, 0); }, kBadArgument},
      {[&] { return e.ZonePlate(1, -5, 4); }, kBadArgument},
      {[&] { return e.ZonePlate(1, 5, 0); }, "サイズが０の画像は作成できません。"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(RefusalOf(cases[i].first), CString(cases[i].second)) << "case " << i;
  }
}

// ---------------------------------------------------------------- zone plate

TEST(SignalEffect, ZonePlateFollowsItsPhase) {
  CPxPictEffectPd effect;
  const Plane big = Result([&] { return effect.ZonePlate(1, 640, 400); });
  ASSERT_EQ(big.width, 640);
  ASSERT_EQ(big.height, 400);
  EXPECT_EQ(big(320, 200), 240);
  EXPECT_EQ(*std::min_element(big.values.begin(), big.values.end()), 16);
  EXPECT_EQ(*std::max_element(big.values.begin(), big.values.end()), 240);

  const double pi = std::numbers::pi;
  for (int mode : {1, 0, 2}) {
    for (const CSize size : {CSize(640, 400), CSize(7, 5), CSize(4, 9), CSize(1, 1)}) {
      const int w = size.cx, h = size.cy;
      const Plane expected(w, h, [&](int x, int y) {
        const double cx = x - w / 2, cy = y - h / 2;
        const double phase =
            mode == 1 ? pi * (cx * cx + cy * cy) / std::min(w, h) : pi * cx * cx / w + pi * cy * cy / h;
        return static_cast<int>(std::cos(phase) * 112 + 128);
      });
      EXPECT_EQ(Result([&] { return effect.ZonePlate(mode, w, h); }), expected) << "mode " << mode;
    }
  }
}

// ---------------------------------------------------------------- subsampling

// A filter along one line of values.
using Line = std::vector<int>;
using LineReference = std::function<Line(const Line&)>;

// across over every row, then down over every column of that result.
Plane AlongRowsThenColumns(const Plane& p, const LineReference& across, const LineReference& down) {
  Plane rows = p;
  for (int y = 0; y < p.height; ++y) {
    const Line out = across(Line(p.values.begin() + y * p.width, p.values.begin() + (y + 1) * p.width));
    for (int x = 0; x < p.width; ++x) rows.at(x, y) = out[x];
  }
  Plane result = rows;
  for (int x = 0; x < p.width; ++x) {
    Line column;
    for (int y = 0; y < p.height; ++y) column.push_back(rows(x, y));
    const Line out = down(column);
    for (int y = 0; y < p.height; ++y) result.at(x, y) = out[y];
  }
  return result;
}

// The windowed-sinc low-pass filter along one line, the end values
// standing in beyond it.
LineReference LowPassLine(double cutoff) {
  return [cutoff](const Line& in) {
    const int taps = std::min(static_cast<int>(4 / cutoff), 63);
    std::vector<double> c(taps + 1);
    double total = 0;
    for (int k = 1; k <= taps; ++k) {
      const double theta = std::numbers::pi * cutoff * k;
      c[k] = std::sin(theta) / theta * (std::cos(theta / 4) + 1) / 2;
      total += c[k];
    }
    const int n = static_cast<int>(in.size());
    const auto sample = [&](int j) { return in[std::clamp(j, 0, n - 1)]; };
    Line out(in.size());
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int k = 1; k <= taps; ++k) sum += c[k] * (sample(i + k) + sample(i - k));
      out[i] = CPxPictEffectPd::Limit((sample(i) + sum) / (1 + 2 * total));
    }
    return out;
  };
}

Plane MosaicReference(const Plane& p, int stepX, int stepY) {
  return Plane(p.width, p.height, [&](int x, int y) { return p(stepX * (x / stepX), stepY * (y / stepY)); });
}

TEST(SignalEffect, SubsampleMosaicShowsEachBlocksTopLeftPixel) {
  const Plane p(4, 4, [](int x, int y) { return 10 * x + 50 * y; });
  CPxPictEffectPd effect;
  auto pict = ToPict(p);
  const Plane out = Result([&] { return effect.Subsample(pict.get(), 2, 2, 0); });
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(out(x, y), 0);
  EXPECT_EQ(out(3, 3), 120);
  EXPECT_EQ(out(3, 1), 20);

  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    for (const auto& [sx, sy] : {std::pair{2, 3}, {1, 1}, {4, 2}, {20, 20}}) {
      EXPECT_EQ(Result([&] { return effect.Subsample(in.get(), sx, sy, 0); }), MosaicReference(q, sx, sy))
          << q.width << "x" << q.height << " steps " << sx << "," << sy;
    }
  }
}

TEST(SignalEffect, SubsampleFiltersAgainstTheReference) {
  CPxPictEffectPd effect;
  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    for (const auto& [sx, sy] : {std::pair{2, 2}, {3, 1}, {1, 5}, {16, 20}}) {
      SCOPED_TRACE(testing::Message() << q.width << "x" << q.height << " steps " << sx << "," << sy);
      const Plane filtered = AlongRowsThenColumns(q, LowPassLine(1.0 / sx), LowPassLine(1.0 / sy));
      EXPECT_EQ(Result([&] { return effect.Subsample(in.get(), sx, sy, 2); }), filtered);
      EXPECT_EQ(Result([&] { return effect.Subsample(in.get(), sx, sy, 1); }), MosaicReference(filtered, sx, sy));
    }
  }
}

TEST(SignalEffect, SubsampleFilterKeepsFlatPicturesAndStepOneIsTheIdentity) {
  CPxPictEffectPd effect;
  // The taps reach far past these pictures: the edge pixels stand in.
  auto flat = ToPict(Flat(5, 3, 173));
  EXPECT_EQ(Result([&] { return effect.Subsample(flat.get(), 3, 2, 2); }), Flat(5, 3, 173));
  const Plane q = Scattered(9, 7, 21);
  auto in = ToPict(q);
  EXPECT_EQ(Result([&] { return effect.Subsample(in.get(), 1, 1, 2); }), q);
  // A step blurs a sharp edge: values between the two sides appear.
  auto edge = ToPict(Plane(12, 1, [](int x, int) { return x < 6 ? 0 : 200; }));
  const Plane soft = Result([&] { return effect.Subsample(edge.get(), 2, 1, 2); });
  EXPECT_GT(soft(6, 0), 100);
  EXPECT_LT(soft(5, 0), 100);
  EXPECT_GT(soft(5, 0), 0);
}

// ---------------------------------------------------------------- quantising

TEST(SignalEffect, QuantizeKeepsTheTopBits) {
  CPxPictEffectPd effect;
  const Plane ramp(16, 16, [](int x, int y) { return 16 * y + x; });
  auto in = ToPict(ramp);
  const Plane four = Result([&] { return effect.Quantize(in.get(), 4); });
  EXPECT_EQ(four(15, 15), 240);  // 255
  EXPECT_EQ(four(15, 0), 0);     // 15
  EXPECT_EQ(four(0, 1), 16);
  for (int bits = -3; bits <= 11; ++bits) {
    const int kept = std::clamp(bits, 0, 8);
    const Plane expected(16, 16, [&](int x, int y) { return ((16 * y + x) >> (8 - kept)) << (8 - kept); });
    EXPECT_EQ(Result([&] { return effect.Quantize(in.get(), bits); }), expected) << "bits " << bits;
  }
}

// ---------------------------------------------------------------- Fourier

// The smallest power of two strictly greater than n.
int PowerAbove(int n) {
  int p = 1;
  while (p <= n) p *= 2;
  return p;
}

// The centred, normalised two-dimensional DFT of the picture mirrored to
// powers of two, summed directly.
std::vector<std::complex<double>> DirectSpectrum(const Plane& p, int& W, int& H) {
  W = PowerAbove(p.width);
  H = PowerAbove(p.height);
  std::vector<std::complex<double>> a(static_cast<size_t>(W) * H);
  for (int v = 0; v < H; ++v) {
    for (int u = 0; u < W; ++u) {
      const int x = u < p.width ? u : 2 * p.width - 1 - u;
      const int y = v < p.height ? v : 2 * p.height - 1 - v;
      a[static_cast<size_t>(v) * W + u] = p(x, y);
    }
  }
  const auto transform = [](std::vector<std::complex<double>>& line, int sign) {
    const int n = static_cast<int>(line.size());
    std::vector<std::complex<double>> out(n);
    for (int k = 0; k < n; ++k) {
      for (int j = 0; j < n; ++j) {
        const double angle = sign * 2 * std::numbers::pi * j * k / n;
        out[k] += (j % 2 ? -1.0 : 1.0) * line[j] * std::polar(1.0, angle);
      }
      out[k] *= (k % 2 ? -1.0 : 1.0) / std::sqrt(n);
    }
    line = out;
  };
  for (int v = 0; v < H; ++v) {
    std::vector<std::complex<double>> row(a.begin() + v * W, a.begin() + (v + 1) * W);
    transform(row, -1);
    std::copy(row.begin(), row.end(), a.begin() + v * W);
  }
  for (int u = 0; u < W; ++u) {
    std::vector<std::complex<double>> column(H);
    for (int v = 0; v < H; ++v) column[v] = a[static_cast<size_t>(v) * W + u];
    transform(column, -1);
    for (int v = 0; v < H; ++v) a[static_cast<size_t>(v) * W + u] = column[v];
  }
  return a;
}

Plane SpectrumReference(const Plane& p) {
  int W = 0, H = 0;
  const auto a = DirectSpectrum(p, W, H);
  std::vector<double> level(a.size());
  double largest = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < a.size(); ++i) {
    const double power = std::norm(a[i]);
    level[i] = power == 0 ? 0 : std::log(std::sqrt(power));
    largest = std::max(largest, level[i]);
  }
  const int left = (W - p.width) / 2, top = (H - p.height) / 2;
  return Plane(p.width, p.height, [&](int x, int y) {
    return CPxPictEffectPd::Limit(level[static_cast<size_t>(y + top) * W + x + left] * 255 / largest);
  });
}

// Columns 128 + 64, 128 - 64, 128 - 64, 128 + 64 repeated: a flat level
// and one cosine of period 4. For widths of 2 mod 4 the mirrored
// extension continues the pattern, so the spectrum has exactly three
// lines: frequency 0 and plus and minus a quarter of the extended width.
Plane Cosine(int width, int height) {
  return Plane(width, height, [](int x, int) { return (x % 4 == 0 || x % 4 == 3) ? 192 : 64; });
}

TEST(SignalEffect, SpectrumOfAFlatPictureIsOneLineAtTheCentre) {
  CPxPictEffectPd effect;
  // 300 x 200 extends to 512 x 256, and the central 300 x 200 of it starts
  // at (106, 28): frequency 0 lands at (150, 100).
  for (const auto& [w, h, x0, y0] : {std::tuple{300, 200, 150, 100}, {7, 5, 4, 3}, {8, 2, 4, 1}}) {
    auto in = ToPict(Flat(w, h, 90));
    Plane expected = Flat(w, h, 0);
    expected.at(x0, y0) = 255;
    EXPECT_EQ(Result([&] { return effect.FourierSpectrum(in.get()); }), expected) << w << "x" << h;
  }
}

TEST(SignalEffect, SpectrumOfACosineHasItsTwoLines) {
  CPxPictEffectPd effect;
  // 6 x 5 extends to 8 x 8; the central part starts at (1, 1), so
  // frequency 0 is at (3, 3) and the cosine's lines at (1, 3) and (5, 3).
  auto in = ToPict(Cosine(6, 5));
  const Plane out = Result([&] { return effect.FourierSpectrum(in.get()); });
  // |F| = 128 * 8 at frequency 0 and 32 * sqrt(2) * 8 at each line.
  const int line = static_cast<int>(std::log(32 * std::sqrt(2.0) * 8) * 255 / std::log(128.0 * 8));
  Plane expected = Flat(6, 5, 0);
  expected.at(3, 3) = 255;
  expected.at(1, 3) = line;
  expected.at(5, 3) = line;
  EXPECT_EQ(out, expected);

  // 10 x 3 extends to 16 x 4: lines at a quarter of 16 from the centre.
  auto wide = ToPict(Cosine(10, 3));
  const Plane out10 = Result([&] { return effect.FourierSpectrum(wide.get()); });
  EXPECT_EQ(out10(5, 2), 255);
  EXPECT_GT(out10(1, 2), 200);
  EXPECT_GT(out10(9, 2), 200);
  EXPECT_EQ(std::count(out10.values.begin(), out10.values.end(), 0), 30 - 3);
}

TEST(SignalEffect, SpectrumMatchesTheDirectTransform) {
  CPxPictEffectPd effect;
  for (const Plane& q : {Scattered(7, 5, 31), Scattered(8, 4, 32), Scattered(1, 9, 33), Scattered(16, 3, 34)}) {
    auto in = ToPict(q);
    EXPECT_LE(MaxDifference(Result([&] { return effect.FourierSpectrum(in.get()); }), SpectrumReference(q)), 1)
        << q.width << "x" << q.height;
  }
}

TEST(SignalEffect, SpectrumWithoutAnyStrongCoefficientIsBlack) {
  CPxPictEffectPd effect;
  // All zero: every level is 0, and so is the largest.
  auto black = ToPict(Flat(6, 5, 0));
  EXPECT_EQ(Result([&] { return effect.FourierSpectrum(black.get()); }), Flat(6, 5, 0));
  // One faint pixel: every magnitude is below 1, every level negative.
  Plane faint = Flat(16, 16, 0);
  faint.at(0, 0) = 1;
  auto in = ToPict(faint);
  EXPECT_EQ(Result([&] { return effect.FourierSpectrum(in.get()); }), Flat(16, 16, 0));
}

// The band-pass from the direct transform: the kept band, then the direct
// inverse.
Plane BandPassReference(const Plane& p, double low, double high) {
  int W = 0, H = 0;
  auto a = DirectSpectrum(p, W, H);
  for (int v = 0; v < H; ++v) {
    for (int u = 0; u < W; ++u) {
      const int du = std::abs(u - W / 2), dv = std::abs(v - H / 2);
      const bool kept = dv <= static_cast<int>(H * high / 2) && du <= static_cast<int>(W * high / 2) &&
                        !(dv < static_cast<int>(H * low / 2) && du < static_cast<int>(W * low / 2));
      if (!kept) a[static_cast<size_t>(v) * W + u] = 0;
    }
  }
  // The inverse is the forward sum with the other sign: conjugate, sum
  // forward, conjugate; the sums themselves are real, so the real part is
  // kept.
  Plane out = Flat(p.width, p.height, 0);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      std::complex<double> sum = 0;
      for (int v = 0; v < H; ++v) {
        for (int u = 0; u < W; ++u) {
          const double sign = ((u + v + x + y) % 2) ? -1.0 : 1.0;
          const double angle = 2 * std::numbers::pi * (static_cast<double>(u) * x / W + static_cast<double>(v) * y / H);
          sum += sign * a[static_cast<size_t>(v) * W + u] * std::polar(1.0, angle);
        }
      }
      out.at(x, y) = CPxPictEffectPd::Limit(sum.real() / std::sqrt(static_cast<double>(W) * H));
    }
  }
  return out;
}

TEST(SignalEffect, FullBandGivesThePictureBack) {
  CPxPictEffectPd effect;
  for (const Plane& q : {Scattered(300, 200, 41), Scattered(7, 5, 42), Scattered(1, 1, 43), Scattered(64, 1, 44)}) {
    auto in = ToPict(q);
    EXPECT_TRUE(Result([&] { return effect.FourierBandPass(in.get(), 0.0, 1.0); }) == q) << q.width << "x" << q.height;
  }
}

TEST(SignalEffect, BandPassSeparatesTheCosineFromTheFlatLevel) {
  CPxPictEffectPd effect;
  auto in = ToPict(Cosine(6, 5));
  // On 8 x 8, low 0.25 cuts only frequency 0: what is left swings by 64
  // around 0, and the negative half is stored as 0.
  EXPECT_EQ(Result([&] { return effect.FourierBandPass(in.get(), 0.25, 1.0); }),
            Plane(6, 5, [](int x, int) { return (x % 4 == 0 || x % 4 == 3) ? 64 : 0; }));
  // High 0.25 keeps |du| <= 1 only: the cosine (at du 2) goes, the level
  // stays.
  EXPECT_EQ(Result([&] { return effect.FourierBandPass(in.get(), 0.0, 0.25); }), Flat(6, 5, 128));
  // An empty band leaves nothing.
  EXPECT_EQ(Result([&] { return effect.FourierBandPass(in.get(), 0.0, -1.0); }), Flat(6, 5, 0));
  // Limits far beyond any size keep everything, or cut everything.
  EXPECT_EQ(Result([&] { return effect.FourierBandPass(in.get(), -1e300, 1e300); }), Cosine(6, 5));
  EXPECT_EQ(Result([&] { return effect.FourierBandPass(in.get(), 1e300, 1e300); }), Flat(6, 5, 0));
}

TEST(SignalEffect, BandPassMatchesTheDirectTransform) {
  CPxPictEffectPd effect;
  for (const Plane& q : {Scattered(7, 5, 51), Scattered(8, 3, 52), Scattered(3, 9, 53)}) {
    auto in = ToPict(q);
    for (const auto& [low, high] : {std::pair{0.3, 0.8}, {0.0, 0.5}, {0.5, 1.0}}) {
      EXPECT_LE(MaxDifference(Result([&] { return effect.FourierBandPass(in.get(), low, high); }),
                              BandPassReference(q, low, high)),
                1)
          << q.width << "x" << q.height << " band " << low << ".." << high;
    }
  }
}

// ---------------------------------------------------------------- smoothing

// The box filter along a line from its definition: taps at offsets
// -taps / 2 onward, those outside left out, the sum divided by the tap
// count.
LineReference BoxLine(int taps) {
  return [taps](const Line& in) {
    const int n = static_cast<int>(in.size());
    Line out(in.size());
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int k = -(taps / 2); k <= taps - 1 - taps / 2; ++k) {
        if (i + k >= 0 && i + k < n) sum += in[i + k];
      }
      out[i] = static_cast<int>(std::floor(sum / taps + 1e-9));
    }
    return out;
  };
}

TEST(SignalEffect, BoxFilterDarkensTowardsTheEdges) {
  CPxPictEffectPd effect;
  auto flat = ToPict(Flat(5, 4, 90));
  // Inside 90; along the edges two of three taps (60); corners 60 * 2 / 3.
  EXPECT_EQ(Result([&] { return effect.BoxFilter(flat.get(), 3, 3); }), Plane(5, 4, [](int x, int y) {
              const bool edgeX = x == 0 || x == 4, edgeY = y == 0 || y == 3;
              return edgeX && edgeY ? 40 : (edgeX || edgeY ? 60 : 90);
            }));
  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    for (const auto& [bw, bh] : {std::pair{3, 3}, {4, 2}, {1, 5}, {63, 1}, {2, 63}, {1, 1}}) {
      EXPECT_EQ(Result([&] { return effect.BoxFilter(in.get(), bw, bh); }), AlongRowsThenColumns(q, BoxLine(bw), BoxLine(bh)))
          << q.width << "x" << q.height << " box " << bw << "x" << bh;
    }
  }
}

LineReference RecursiveLine(double k) {
  return [k](const Line& in) {
    Line out(in.size());
    double s = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      s = (1 - k) * in[i] + k * s;
      out[i] = CPxPictEffectPd::Limit(s);
    }
    return out;
  };
}

TEST(SignalEffect, RecursiveSmoothAgainstTheReference) {
  CPxPictEffectPd effect;
  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    for (const auto& [kx, ky] : {std::pair{0.3, 0.3}, {0.0, 0.0}, {0.9, 0.5}, {-0.5, 1.5}}) {
      EXPECT_EQ(Result([&] { return effect.RecursiveSmooth(in.get(), kx, ky); }), AlongRowsThenColumns(q, RecursiveLine(kx), RecursiveLine(ky)))
          << q.width << "x" << q.height << " k " << kx << "," << ky;
    }
  }
}

TEST(SignalEffect, RecursiveSmoothRisesFromZeroToTheFlatLevel) {
  CPxPictEffectPd effect;
  auto flat = ToPict(Flat(60, 3, 100));
  const Plane out = Result([&] { return effect.RecursiveSmooth(flat.get(), 0.3, 0.0); });
  EXPECT_EQ(out(0, 0), 70);
  EXPECT_EQ(out(1, 1), 91);
  EXPECT_EQ(out(2, 2), 97);
  // The recursion settles on the level itself, not just below it.
  for (int x = 30; x < 60; ++x) EXPECT_EQ(out(x, 1), 100) << x;
  // An unstable recursion swings ever wider: clamped, never wrapped.
  const Plane wild = Result([&] { return effect.RecursiveSmooth(flat.get(), -3.0, 0.0); });
  for (int x = 0; x < 60; ++x) EXPECT_EQ(wild(x, 1), x % 2 ? 0 : 255) << x;
}

// The cells of the diamond, found by the inequality over the whole box.
Plane DiamondReference(const Plane& p, int dw, int dh) {
  const int a = dw / 2, b = dh / 2;
  int cells = 0;
  for (int dy = -b; dy <= b; ++dy) {
    for (int dx = -a; dx <= a; ++dx) cells += std::abs(dx) * b + std::abs(dy) * a <= a * b;
  }
  return Plane(p.width, p.height, [&](int x, int y) {
    double sum = 0;
    for (int dy = -b; dy <= b; ++dy) {
      for (int dx = -a; dx <= a; ++dx) {
        const bool inside = x + dx >= 0 && x + dx < p.width && y + dy >= 0 && y + dy < p.height;
        if (inside && std::abs(dx) * b + std::abs(dy) * a <= a * b) sum += p(x + dx, y + dy) * (1.0 / cells);
      }
    }
    return CPxPictEffectPd::Limit(sum);
  });
}

TEST(SignalEffect, DiamondFilterCoversItsDiamond) {
  CPxPictEffectPd effect;
  // The response to one bright pixel draws the kernel: 3 x 3 the cross of
  // five, 5 x 5 thirteen cells with |dx| + |dy| <= 2, 5 x 3 seven.
  Plane dot = Flat(11, 11, 0);
  dot.at(5, 5) = 255;
  auto in = ToPict(dot);
  const auto shape = [](int a, int b, int count) {
    return Plane(11, 11, [=](int x, int y) {
      const int dx = std::abs(x - 5), dy = std::abs(y - 5);
      return dx <= a && dy <= b && dx * b + dy * a <= a * b ? 255 / count : 0;
    });
  };
  EXPECT_EQ(Result([&] { return effect.DiamondFilter(in.get(), 3, 3); }), shape(1, 1, 5));
  EXPECT_EQ(Result([&] { return effect.DiamondFilter(in.get(), 5, 5); }), shape(2, 2, 13));
  EXPECT_EQ(Result([&] { return effect.DiamondFilter(in.get(), 5, 3); }), shape(2, 1, 7));
  EXPECT_EQ(Result([&] { return effect.DiamondFilter(in.get(), 1, 4); }), shape(0, 2, 5));

  // A flat picture stays flat inside; cells outside are missing at the edge.
  auto flat = ToPict(Flat(5, 5, 100));
  const Plane out = Result([&] { return effect.DiamondFilter(flat.get(), 3, 3); });
  EXPECT_EQ(out(2, 2), 100);
  EXPECT_EQ(out(0, 2), 80);
  EXPECT_EQ(out(0, 0), 60);

  for (const Plane& q : Pictures()) {
    auto pict = ToPict(q);
    for (const auto& [dw, dh] : {std::pair{3, 3}, {5, 5}, {2, 2}, {4, 7}, {1, 1}, {63, 63}, {63, 2}}) {
      EXPECT_EQ(Result([&] { return effect.DiamondFilter(pict.get(), dw, dh); }), DiamondReference(q, dw, dh))
          << q.width << "x" << q.height << " diamond " << dw << "x" << dh;
    }
  }
}

// ---------------------------------------------------------------- sharpening

TEST(SignalEffect, LaplacianSharpenLeavesTheBorder) {
  CPxPictEffectPd effect;
  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    for (double strength : {2.0, 0.5, -1.0, 0.0}) {
      const Plane expected(q.width, q.height, [&](int x, int y) {
        if (x == 0 || y == 0 || x == q.width - 1 || y == q.height - 1) return q(x, y);
        const int l = 4 * q(x, y) - q(x, y - 1) - q(x, y + 1) - q(x - 1, y) - q(x + 1, y);
        return Clamp(static_cast<long long>(std::trunc(q(x, y) + strength * l)));
      });
      EXPECT_EQ(Result([&] { return effect.LaplacianSharpen(in.get(), strength); }), expected)
          << q.width << "x" << q.height << " strength " << strength;
    }
  }
  // A lone bright pixel: 100 + 2 * 4 * 100 clamps, its neighbours drop to 0.
  Plane dot = Flat(3, 3, 0);
  dot.at(1, 1) = 100;
  auto in = ToPict(dot);
  const Plane out = Result([&] { return effect.LaplacianSharpen(in.get(), 2.0); });
  EXPECT_EQ(out(1, 1), 255);
}

// ---------------------------------------------------------------- affine

TEST(SignalEffect, AffineIdentityGivesThePictureBackEdgesIncluded) {
  CPxPictEffectPd effect;
  for (const Plane& q : Pictures()) {
    auto in = ToPict(q);
    EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 0, 1, 1, 0, 0); }), q) << q.width << "x" << q.height;
    EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 360, 1, 1, 0, 0); }), q) << q.width << "x" << q.height;
  }
}

TEST(SignalEffect, AffineEnlargesTheCentralQuarter) {
  CPxPictEffectPd effect;
  // On a linear ramp bilinear interpolation is exact: output pixel x reads
  // the source at (x - w / 2) / 2 + w / 2.
  for (const auto& [w, h] : {std::pair{4, 4}, {5, 3}, {8, 7}}) {
    const Plane ramp(w, h, [](int x, int y) { return 10 * x + 20 * y; });
    auto in = ToPict(ramp);
    const Plane expected(w, h, [&](int x, int y) {
      const double sx = (x - w / 2) / 2.0 + w / 2, sy = (y - h / 2) / 2.0 + h / 2;
      return static_cast<int>(10 * sx + 20 * sy);
    });
    EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 0, 2, 2, 0, 0); }), expected) << w << "x" << h;
  }
}

TEST(SignalEffect, AffineRotatesShiftsAndBlanksWhatLiesOutside) {
  CPxPictEffectPd effect;
  const Plane q = Scattered(5, 5, 61);
  auto in = ToPict(q);
  // 90 degrees: output (x, y) reads source column 4 - y, row x.
  EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 90, 1, 1, 0, 0); }),
            Plane(5, 5, [&](int x, int y) { return q(4 - y, x); }));
  // 180 degrees turns the picture round its centre pixel.
  EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 180, 1, 1, 0, 0); }),
            Plane(5, 5, [&](int x, int y) { return q(4 - x, 4 - y); }));
  // A shift of (2, -1) moves the picture right and up; what comes in is 0.
  EXPECT_EQ(Result([&] { return effect.AffineTransform(in.get(), 0, 1, 1, 2, -1); }), Plane(5, 5, [&](int x, int y) {
              return x >= 2 && y <= 3 ? q(x - 2, y + 1) : 0;
            }));
  // Half a pixel of shift averages two neighbours; halved scale shows the
  // whole picture in the central half and 0 around it.
  const Plane half = Result([&] { return effect.AffineTransform(in.get(), 0, 1, 1, 0.5, 0); });
  EXPECT_EQ(half(0, 2), 0);
  EXPECT_EQ(half(3, 2), (q(2, 2) + q(3, 2)) / 2);
  const Plane small = Result([&] { return effect.AffineTransform(in.get(), 0, 0.5, 0.5, 0, 0); });
  EXPECT_EQ(small(2, 2), q(2, 2));
  EXPECT_EQ(small(0, 0), 0);
  EXPECT_EQ(small(1, 1), q(0, 0));
  EXPECT_EQ(small(4, 4), 0);
  // Arguments that give no number leave the pixel 0, without harm.
  const Plane nowhere =
      Result([&] { return effect.AffineTransform(in.get(), 0, 1, 1, std::numeric_limits<double>::quiet_NaN(), 0); });
  EXPECT_EQ(nowhere, Flat(5, 5, 0));
}

}  // namespace
