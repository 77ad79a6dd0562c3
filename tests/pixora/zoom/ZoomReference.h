// Plain, slow implementations of the resampling definitions, written
// straight from them: they build the repeated runs, the full kernel tables
// and the whole enlarged grids that the library avoids.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/pixora/zoom/ZoomTestPictures.h"

namespace ref {

// These functions compute the expected pixels for the resampling tests by following each
// definition literally, with no regard for speed. Reductions and enlargements are described on a
// grid n times as fine as the source, which is then read or averaged in steps of d. Kernel weights
// come from small functions of the distance and are sampled into tables for the grid methods,
// while the arbitrary-size method evaluates its cubic directly. Where a result can leave 0 to 255,
// Wrap drops the fraction and keeps the low byte, so 256.7 becomes 0 and -1 becomes 255; rounding
// and wrapping are part of what is compared.
inline int Wrap(double value) { return static_cast<BYTE>(static_cast<std::int64_t>(value)); }

// ---- area averaging: runs of repeated pixels, groups of m averaged ----

// One pass over one line of values: every value repeated n times, output
// j the truncated mean of run values j*m .. j*m + m - 1.
inline std::vector<int> RunAverage(const std::vector<int>& line, long long n, long long m, int outputs) {
  // The run holds line.size() * n values, so large factors cost memory: {10, 20} with n 3 becomes
  // 10, 10, 10, 20, 20, 20.
  std::vector<int> run;
  for (int v : line) run.insert(run.end(), static_cast<size_t>(n), v);
  std::vector<int> out;
  for (int j = 0; j < outputs; ++j) {
    long long sum = 0;
    // The outputs may need no more than the run holds, outputs * m <= line.size() * n; at() throws
    // beyond that.
    for (long long k = j * m; k < j * m + m; ++k) sum += run.at(static_cast<size_t>(k));
    out.push_back(static_cast<int>(sum / m));
  }
  return out;
}

// Averages along the rows with nx / mx, then down the columns with ny / my, one colour channel at
// a time. The mean is truncated after both passes, so swapping them could change a value.
inline Pixels ZoomOut(const Pixels& src, int width, int height, long long nx, long long mx, long long ny,
                      long long my) {
  // Already the target's width but still the source's height.
  Pixels between(width, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int c = 0; c < 3; ++c) {
      std::vector<int> line;
      for (int x = 0; x < src.width; ++x) line.push_back(src.at(x, y, c));
      const std::vector<int> out = RunAverage(line, nx, mx, width);
      for (int x = 0; x < width; ++x) between.at(x, y, c) = out[static_cast<size_t>(x)];
    }
  }
  Pixels dst(width, height);
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < 3; ++c) {
      std::vector<int> column;
      for (int y = 0; y < src.height; ++y) column.push_back(between.at(x, y, c));
      const std::vector<int> out = RunAverage(column, ny, my, height);
      for (int y = 0; y < height; ++y) dst.at(x, y, c) = out[static_cast<size_t>(y)];
    }
  }
  return dst;
}

// ---- kernels ----

inline double Triangle(double t) {
  // Falls in a straight line from 1 at the centre to 0 one source pixel away.
  const double u = std::fabs(t);
  return u < 1 ? 1 - u : 0;
}
// Cubic convolution with free parameter a. It is 1 at 0 and 0 at distances 1 and 2, so source
// values are kept where the grid meets them. With a = -0.5 it gives 0.5625 at 0.5 and -0.0625 at
// 1.5; the negative part can push sums out of the byte range.
inline double Cubic(double t, double a) {
  const double u = std::fabs(t);
  if (u < 1) return (a + 2) * u * u * u - (a + 3) * u * u + 1;
  if (u < 2) return a * u * u * u - 5 * a * u * u + 8 * a * u - 4 * a;
  return 0;
}
inline double CubicHalf(double t) { return Cubic(t, -0.5); }
// The same curve as Cubic with a = -1, multiplied out. Transform uses this one, the kernel tables
// use CubicHalf.
inline double CubicMinusOne(double t) {
  const double u = std::fabs(t);
  if (u < 1) return 1 - 2 * u * u + u * u * u;
  if (u < 2) return 4 - 8 * u + 5 * u * u - u * u * u;
  return 0;
}
// Not 0 at the neighbours: 2 / 3 at the centre and 1 / 6 at distance 1. The three add up to 1, but
// the source values are smoothed even where the grid meets them.
inline double BSpline(double t) {
  const double u = std::fabs(t);
  if (u <= 1) return 0.5 * u * u * u - u * u + 2.0 / 3.0;
  if (u < 2) return -(1.0 / 6.0) * u * u * u + u * u - 2 * u + 4.0 / 3.0;
  return 0;
}

// Cubic here stands for the curve with a = -0.5.
enum class Kernel { Triangle, Cubic, BSpline };

// The kernel's one-dimensional table for factor n, with its centre.
inline std::vector<double> KernelTable(Kernel kernel, int n, int& centre) {
  // The table leaves out the end points, where the weight is 0. For n = 2 the triangle has 3
  // entries, 0.5, 1, 0.5, with centre 1; the wider kernels have 7 with centre 3.
  const int length = kernel == Kernel::Triangle ? 2 * n - 1 : 4 * n - 1;
  centre = kernel == Kernel::Triangle ? n - 1 : 2 * n - 1;
  std::vector<double> w;
  for (int k = 0; k < length; ++k) {
    // Grid steps from the centre turned into a distance in source pixels.
    const double t = static_cast<double>(k - centre) / n;
    w.push_back(kernel == Kernel::Triangle ? Triangle(t) : kernel == Kernel::Cubic ? CubicHalf(t) : BSpline(t));
  }
  return w;
}

// ---- whole-number ratios ----

inline Pixels ZeroHold(const Pixels& src, int n) {
  // Integer division repeats each source pixel in an n x n block: with n = 3, columns 0 to 2 read
  // source column 0.
  Pixels dst(src.width * n, src.height * n);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) dst.at(x, y, c) = src.at(x / n, y / n, c);
  return dst;
}

// The spreading of every source pixel over the n-times grid, with the
// square weight table, each addition truncated and wrapped into a byte.
inline Pixels Spread(const Pixels& src, int n, Kernel kernel) {
  int c0 = 0;
  const std::vector<double> w = KernelTable(kernel, n, c0);
  const int length = static_cast<int>(w.size());
  std::vector<std::vector<double>> w2(static_cast<size_t>(length), std::vector<double>(static_cast<size_t>(length)));
  for (int i = 0; i < length; ++i)
    for (int j = 0; j < length; ++j) w2[static_cast<size_t>(i)][static_cast<size_t>(j)] = w[static_cast<size_t>(i)] * w[static_cast<size_t>(j)];
  Pixels dst(src.width * n, src.height * n);
  for (int sy = 0; sy < src.height; ++sy)
    for (int sx = 0; sx < src.width; ++sx)
      for (int i = 0; i < length; ++i)
        for (int j = 0; j < length; ++j) {
          // Source pixel (sx, sy) sits at grid position (sx * n, sy * n), and the table's centre
          // is laid over it.
          const int y = sy * n + i - c0;
          const int x = sx * n + j - c0;
          // Weight falling outside the grid is dropped and not made up for. With the triangle and
          // n = 2, the last grid column gets just half of the last source column.
          if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
          for (int c = 0; c < 3; ++c) {
            const double d = dst.at(x, y, c);
            // Truncating at each addition makes the outcome depend on the visiting order and
            // differ from one rounded total: 50.5 added twice gives 50, then 100, not 101. A
            // negative step is stored as its low byte, so 0 - 12.5 is kept as 244.
            dst.at(x, y, c) = Wrap(d + w2[static_cast<size_t>(i)][static_cast<size_t>(j)] * src.at(sx, sy, c));
          }
        }
  return dst;
}

// Keeps the top left pixel of each n x n block; an incomplete block at the right or bottom is left
// out, so 7 columns with n = 2 read 0, 2 and 4.
inline Pixels DownSample(const Pixels& src, int n) {
  Pixels dst(src.width / n, src.height / n);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) dst.at(x, y, c) = src.at(x * n, y * n, c);
  return dst;
}

// Sums the whole block and truncates once; incomplete blocks are left out here too.
inline Pixels BlockMean(const Pixels& src, int n) {
  Pixels dst(src.width / n, src.height / n);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) {
        long long sum = 0;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) sum += src.at(x * n + j, y * n + i, c);
        dst.at(x, y, c) = static_cast<int>(sum / static_cast<double>(n * n));
      }
  return dst;
}

// ---- fractional ratios ----

inline int FractionSize(int size, int n, int d) { return static_cast<int>(static_cast<long long>(n) * size / d); }

// The whole-number enlargement by n read at every d-th grid position.
inline Pixels SampledSpread(const Pixels& src, int n, int d, Kernel kernel) {
  // The truncated target size keeps x * d inside the grid: 5 columns by 2 / 3 give a grid of 10, a
  // target of 3 and reads at 0, 3 and 6.
  const Pixels grid = Spread(src, n, kernel);
  Pixels dst(FractionSize(src.width, n, d), FractionSize(src.height, n, d));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) dst.at(x, y, c) = grid.at(x * d, y * d, c);
  return dst;
}

// Multiplies before dividing, so no fraction is lost early: with 2 / 3, columns 0, 1 and 2 read
// source columns 0, 1 and 3.
inline Pixels FractionZeroHold(const Pixels& src, int n, int d) {
  Pixels dst(FractionSize(src.width, n, d), FractionSize(src.height, n, d));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) dst.at(x, y, c) = src.at(x * d / n, y * d / n, c);
  return dst;
}

// Source pixels stand at grid positions divisible by n and the rest count as 0. The d x d sum is
// scaled by n * n / (d * d).
inline Pixels AverageAndGain(const Pixels& src, int n, int d) {
  Pixels dst(FractionSize(src.width, n, d), FractionSize(src.height, n, d));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) {
        long long sum = 0;
        for (int gy = y * d; gy < y * d + d; ++gy)
          for (int gx = x * d; gx < x * d + d; ++gx)
            if (gx % n == 0 && gy % n == 0) sum += src.at(gx / n, gy / n, c);
        // The number of source pixels in a block varies. With 2 / 3 the first block holds four, so
        // a flat 200 gives 800 * 4 / 9 = 355, which wraps to 99.
        dst.at(x, y, c) = Wrap(sum * (static_cast<double>(n * n) / static_cast<double>(d * d)));
      }
  return dst;
}

inline Pixels ReduceBiLinear(const Pixels& src, int n, int d) {
  std::vector<double> w;
  // 2 * n - 1 triangle weights, for n = 2 again 0.5, 1, 0.5.
  for (int k = 0; k <= 2 * n - 2; ++k) w.push_back(1 - std::abs(k - (n - 1)) / static_cast<double>(n));
  Pixels dst(FractionSize(src.width, n, d), FractionSize(src.height, n, d));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int i = 0; i < static_cast<int>(w.size()); ++i)
          for (int j = 0; j < static_cast<int>(w.size()); ++j) {
            // The window starts at the output's grid position and is not centred on it. With 2 /
            // 3, output 0 averages source columns 0 and 1, while output 1 meets just column 2, at
            // full weight.
            const int gx = x * d + j;
            const int gy = y * d + i;
            // Source pixels past the right or bottom edge are skipped without rescaling the other
            // weights.
            if (gx % n != 0 || gy % n != 0 || gx / n >= src.width || gy / n >= src.height) continue;
            sum += w[static_cast<size_t>(i)] * w[static_cast<size_t>(j)] * src.at(gx / n, gy / n, c);
          }
        dst.at(x, y, c) = Wrap(sum);
      }
  return dst;
}

// Averages d x d positions of the n-times repeated picture. Unlike ZoomOut it divides once for
// both axes, so there is a single truncation.
inline Pixels ZeroHoldAndAverage(const Pixels& src, int n, int d) {
  Pixels dst(FractionSize(src.width, n, d), FractionSize(src.height, n, d));
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x)
      for (int c = 0; c < 3; ++c) {
        long long sum = 0;
        for (int i = 0; i < d; ++i)
          for (int j = 0; j < d; ++j) sum += src.at((x * d + j) / n, (y * d + i) / n, c);
        dst.at(x, y, c) = static_cast<int>(sum / (static_cast<double>(d) * d));
      }
  return dst;
}

// ---- arbitrary sizes ----

inline int Edge(int i, int length) { return i < 0 ? 0 : i >= length ? length - 1 : i; }

// Cubic here stands for CubicMinusOne, unlike the Kernel value of the same name.
enum class Sampling { Nearest, BiLinear, Cubic };

// Maps each output pixel back to a source position and samples there; neighbours beyond the border
// repeat the edge pixel through Edge.
inline Pixels Transform(const Pixels& src, int width, int height, Sampling sampling) {
  Pixels dst(width, height);
  const double sx = static_cast<double>(width) / src.width;
  const double sy = static_cast<double>(height) / src.height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Going from 3 columns to 2, x = 1 lands on 1.5, which splits into column 1 and a fraction
      // of 0.5.
      const double fx = x / sx;
      const double fy = y / sy;
      const int ix = static_cast<int>(fx);
      const int iy = static_cast<int>(fy);
      const double dx = fx - ix;
      const double dy = fy - iy;
      for (int c = 0; c < 3; ++c) {
        auto p = [&](int px, int py) { return static_cast<double>(src.at(Edge(px, src.width), Edge(py, src.height), c)); };
        if (sampling == Sampling::Nearest) {
          // Adding 0.5 may step past the last column: from 2 to 4 columns, x = 3 gives 1.5 + 0.5 =
          // 2, which Edge brings back to 1.
          dst.at(x, y, c) = static_cast<int>(p(static_cast<int>(fx + 0.5), static_cast<int>(fy + 0.5)));
        } else if (sampling == Sampling::BiLinear) {
          // Weights the four surrounding pixels; the closing 0.5 turns the truncation in Wrap into
          // rounding.
          const double v = p(ix, iy) * (1 - dx) * (1 - dy) + p(ix + 1, iy) * dx * (1 - dy) +
                           p(ix, iy + 1) * (1 - dx) * dy + p(ix + 1, iy + 1) * dx * dy + 0.5;
          dst.at(x, y, c) = Wrap(v);
        } else {
          double sum = 0;
          // Sums 4 x 4 neighbours from one before to two after. No 0.5 is added, so this result is
          // truncated, and overshoot beyond 0 to 255 wraps.
          for (int r = -1; r <= 2; ++r)
            for (int q = -1; q <= 2; ++q) sum += p(ix + q, iy + r) * (CubicMinusOne(q - dx) * CubicMinusOne(r - dy));
          dst.at(x, y, c) = Wrap(sum);
        }
      }
    }
  return dst;
}

}  // namespace ref
