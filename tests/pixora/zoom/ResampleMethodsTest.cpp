// The whole-number, fractional and arbitrary-size methods against plain
// implementations of their definitions, and the worked values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "tests/support/TestSupport.h"
#include "tests/pixora/zoom/ZoomReference.h"

namespace {

// Runs method on a picture of pixels into a destination of size.
Pixels Resample(const Pixels& pixels, CSize size, const std::function<void(CPxPictEffectZoom&, const CPxPict*, CPxPict*)>& method) {
  CPxPict src;
  Fill(src, pixels);
  CPxPict dst;
  // The destination must exist before the call, because the methods write into it rather than
  // allocate. Its size has to agree with the factor that the callback passes, so callers work out
  // both from the same numbers.
  dst.Create(size.cx, size.cy, 24, PictTypeRgb);
  CPxPictEffectZoom zoom;
  method(zoom, &src, &dst);
  return PixelsOf(dst);
}

// The shapes include a lone pixel, wide ones and a tall one, so edge handling and a mix-up of x
// and y both show.
const CSize kSizes[] = {{1, 1}, {3, 2}, {5, 4}, {8, 3}, {2, 7}};

// ---- whole-number ratios ----

TEST(IntegralMagnify, MatchesTheSpreadingDefinition) {
  // Each row pairs a reference kernel with the method that should match it. Zero hold is checked
  // separately because its reference takes no kernel.
  const struct {
    ref::Kernel kernel;
    void (CPxPictEffectZoom::*method)(const CPxPict*, CPxPict*, int);
  } kernels[] = {
      {ref::Kernel::Triangle, &CPxPictEffectZoom::IntegralMagnify_BiLinearInterpolation},
      {ref::Kernel::Cubic, &CPxPictEffectZoom::IntegralMagnify_CubicInterpolation},
      {ref::Kernel::BSpline, &CPxPictEffectZoom::IntegralMagnify_BSplineInterpolation},
  };
  for (const CSize size : kSizes) {
    for (int n : {1, 2, 3, 4}) {
      // The last argument differs for every pair of n and width, so no two rounds ask for the same
      // test picture.
      const Pixels pixels = TestPixels(size.cx, size.cy, static_cast<unsigned>(n * 100 + size.cx));
      const CSize target(size.cx * n, size.cy * n);
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " times " << n);
      EXPECT_TRUE(SamePixels(ref::ZeroHold(pixels, n), Resample(pixels, target, [n](auto& z, auto s, auto d) {
                               z.IntegralMagnify_0Hold(s, d, n);
                             })));
      for (const auto& k : kernels) {
        SCOPED_TRACE(static_cast<int>(k.kernel));
        // The method is called through a member pointer, so one loop body serves all three
        // kernels.
        EXPECT_TRUE(SamePixels(ref::Spread(pixels, n, k.kernel),
                               Resample(pixels, target, [&](auto& z, auto s, auto d) { (z.*k.method)(s, d, n); })));
      }
    }
  }
}

TEST(IntegralReduce, MatchesTheDefinitions) {
  // Several sizes don't divide evenly, so the leftover rows and columns are exercised too: 5x5
  // over 2 gives 2x2 and leaves one row and one column over.
  for (const CSize size : {CSize(1, 1), CSize(5, 5), CSize(7, 3), CSize(9, 8), CSize(16, 4)}) {
    for (int n : {1, 2, 3, 4}) {
      // Integer division can leave no pixels, as for 7x3 over 4, where 3 / 4 is 0. A picture of
      // size zero can't be created, so such pairs are skipped.
      if (size.cx / n == 0 || size.cy / n == 0) continue;
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " over " << n);
      const Pixels pixels = TestPixels(size.cx, size.cy, static_cast<unsigned>(n + size.cy));
      const CSize target(size.cx / n, size.cy / n);
      EXPECT_TRUE(SamePixels(ref::DownSample(pixels, n), Resample(pixels, target, [n](auto& z, auto s, auto d) {
                               z.IntegralReduce_DownSampling(s, d, n);
                             })));
      EXPECT_TRUE(SamePixels(ref::BlockMean(pixels, n), Resample(pixels, target, [n](auto& z, auto s, auto d) {
                               z.IntegralReduce_AverageHandling(s, d, n);
                             })));
    }
  }
}

// At factor 1 every output position falls on a source pixel. Triangle and cubic weigh that pixel 1
// and its neighbours 0, so they copy. The B-spline weighs it 2/3 and each direct neighbour 1/6, so
// it blurs even here.
TEST(IntegralMagnify, FactorOneCopiesExceptTheBSplineBlur) {
  const Pixels pixels = TestPixels(5, 4, 77);
  for (auto method : {&CPxPictEffectZoom::IntegralMagnify_0Hold, &CPxPictEffectZoom::IntegralMagnify_BiLinearInterpolation,
                      &CPxPictEffectZoom::IntegralMagnify_CubicInterpolation}) {
    EXPECT_TRUE(SamePixels(pixels, Resample(pixels, CSize(5, 4), [&](auto& z, auto s, auto d) { (z.*method)(s, d, 1); })));
  }
  // A lone white pixel: 255 * 4/9, 255 * 1/9 beside it, 255 * 1/36 on the
  // diagonals.
  const Pixels dot = GrayPixels(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 255 : 0; });
  // The weights multiply across the axes: 2/3 * 2/3 = 4/9 in the centre, 2/3 * 1/6 = 1/9 beside it
  // and 1/6 * 1/6 = 1/36 diagonally. The products 113.3, 28.3 and 7.08 lose their fractions when
  // stored.
  const Pixels blurred =
      Resample(dot, CSize(5, 5), [](auto& z, auto s, auto d) { z.IntegralMagnify_BSplineInterpolation(s, d, 1); });
  EXPECT_EQ(RowValues(blurred, 1), (std::vector<int>{0, 7, 28, 7, 0}));
  EXPECT_EQ(RowValues(blurred, 2), (std::vector<int>{0, 28, 113, 28, 0}));
  EXPECT_EQ(RowValues(blurred, 3), (std::vector<int>{0, 7, 28, 7, 0}));
  // Row 0 is two rows from the dot, where the kernel has reached 0.
  EXPECT_EQ(RowValues(blurred, 0), (std::vector<int>{0, 0, 0, 0, 0}));
}

// Source pixel i sits at grid position 2 * i. Position 3 lies halfway between the 200 at position
// 2 and nothing at position 4, so it gets 100 instead of holding 200.
TEST(IntegralMagnify, BiLinearFadesAtTheLastRowAndColumn) {
  const Pixels row = GrayPixels(2, 1, [](int x, int) { return x * 200; });
  const Pixels big =
      Resample(row, CSize(4, 2), [](auto& z, auto s, auto d) { z.IntegralMagnify_BiLinearInterpolation(s, d, 2); });
  EXPECT_EQ(RowValues(big, 0), (std::vector<int>{0, 100, 200, 100}));
  // The second row is halfway between the only source row and a missing one, so each value is half
  // of the one above.
  EXPECT_EQ(RowValues(big, 1), (std::vector<int>{0, 50, 100, 50}));
}

TEST(IntegralMagnify, CubicOvershootWrapsInsteadOfClamping) {
  // Next to a black-white edge the cubic kernel adds up to more than 255
  // (or less than 0) before the byte is stored; the value wraps around.
  const Pixels edge = GrayPixels(6, 6, [](int x, int) { return x < 3 ? 0 : 255; });
  const Pixels big = Resample(edge, CSize(24, 24), [](auto& z, auto s, auto d) { z.IntegralMagnify_CubicInterpolation(s, d, 4); });
  // The reference has to wrap in the same way. Clamping in the method alone would break this
  // comparison as well as the two bounds below.
  EXPECT_TRUE(SamePixels(ref::Spread(edge, 4, ref::Kernel::Cubic), big));
  // Just right of the edge (grid column 12) the white side overshoots and
  // shows as dark values; on the black side the undershoot below 0 shows
  // as bright ones.
  EXPECT_LT(big.at(14, 12, 0), 32);
  // Row 12 falls on source row 3, so only the horizontal weights count. Column 6 is source
  // position 1.5, where the white column 3 is 1.5 away. A weight of -0.0625 gives -15, stored as
  // 241, and a weight of -0.125 gives -31, stored as 225; both pass the bound.
  EXPECT_GT(big.at(6, 12, 0), 224);
}

TEST(IntegralReduce, WorkedValues) {
  // The first three terms give 10 to 13 inside a 2x2 block, and the last two add 20 per block to
  // the right and 40 per block down. The fifth row and column belong to no whole block and must
  // not affect the result.
  const Pixels blocks = GrayPixels(5, 5, [](int x, int y) { return 10 + x % 2 + 2 * (y % 2) + 20 * (x / 2) + 40 * (y / 2); });
  const Pixels mean = Resample(blocks, CSize(2, 2), [](auto& z, auto s, auto d) { z.IntegralReduce_AverageHandling(s, d, 2); });
  // The mean of 10 to 13 is 11.5 and is cut to 11, not rounded to 12.
  EXPECT_EQ(RowValues(mean, 0), (std::vector<int>{11, 31}));  // block 10, 11, 12, 13
  EXPECT_EQ(RowValues(mean, 1), (std::vector<int>{51, 71}));
  // Each value spells out its own position, row in the tens and column in the units, so the result
  // shows which pixels were kept: the top left one of each 3x3 block.
  const Pixels coordinates = GrayPixels(7, 7, [](int x, int y) { return 10 * y + x; });
  const Pixels kept = Resample(coordinates, CSize(2, 2), [](auto& z, auto s, auto d) { z.IntegralReduce_DownSampling(s, d, 3); });
  EXPECT_EQ(RowValues(kept, 0), (std::vector<int>{0, 3}));
  EXPECT_EQ(RowValues(kept, 1), (std::vector<int>{30, 33}));
}

TEST(Kernels, ValuesAtTheSamplePoints) {
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_BiLinearFunction(-0.25), 0.75);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_BiLinearFunction(1.5), 0.0);
  // A weight of 1 at distance 0 and 0 at distance 1 is what makes the cubic methods reproduce a
  // source pixel exactly when they land on it.
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_CubicFunction(0.0, -0.5), 1.0);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_CubicFunction(1.0, -0.5), 0.0);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_CubicFunction(0.5, -0.5), 0.5625);
  // Halfway between two pixels the four weights are 0.5625 twice and -0.0625 twice, which add up
  // to 1, so flat areas keep their brightness. The negative outer weights cause the overshoot at
  // edges.
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_CubicFunction(-1.5, -0.5), -0.0625);
  // Going by these values this is a piecewise cubic, not sin(pi x) / (pi x), which would be about
  // 0.637 at 0.5. Here too the four halfway weights add up to 1: 2 * 0.625 - 2 * 0.125.
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Sinc(0.5), 0.625);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Sinc(1.5), -0.125);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Sinc(2.0), 0.0);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_BSplineFunction(0.0), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(CPxPictEffectZoom::Magnify_BSplineFunction(-1.0), 1.0 / 6.0);
  // Between distances 1 and 2 the value is (2 - x)^3 / 6, so 0.5^3 / 6 = 1/48.
  EXPECT_NEAR(CPxPictEffectZoom::Magnify_BSplineFunction(1.5), 1.0 / 48.0, 1e-15);
}

// ---- fractional ratios ----

struct Ratio {
  // The size is multiplied by n and divided by d.
  int n, d;
};
// The list mixes ratios above, below and equal to one. 4/4 and 6/4 are left unreduced on purpose
// of coverage: the methods must accept a ratio that still has a common factor.
const Ratio kRatios[] = {{1, 1}, {3, 2}, {2, 3}, {5, 3}, {3, 5}, {1, 2}, {7, 4}, {2, 7}, {4, 4}, {6, 4}};

// For 3/2, output pixel x is position 2 * x of the threefold enlargement, which is source position
// 2 * x / 3.
TEST(FractionalMagnify, IsTheWholeNumberEnlargementReadAtEveryDthPosition) {
  const struct {
    ref::Kernel kernel;
    // These take numerator and denominator, one argument more than the whole-number methods.
    void (CPxPictEffectZoom::*method)(const CPxPict*, CPxPict*, int, int);
  } kernels[] = {
      {ref::Kernel::Triangle, &CPxPictEffectZoom::Magnify_BiLinearInterpolation},
      {ref::Kernel::Cubic, &CPxPictEffectZoom::Magnify_CubicInterpolation},
      {ref::Kernel::BSpline, &CPxPictEffectZoom::Magnify_BSplinewInterpolation},
  };
  for (const CSize size : kSizes) {
    for (const Ratio r : kRatios) {
      const CSize target(ref::FractionSize(size.cx, r.n, r.d), ref::FractionSize(size.cy, r.n, r.d));
      // A small side with a ratio below one can come to zero pixels, and no destination of that
      // size can be created.
      if (target.cx == 0 || target.cy == 0) continue;
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " by " << r.n << "/" << r.d);
      const Pixels pixels = TestPixels(size.cx, size.cy, static_cast<unsigned>(r.n * 13 + r.d));
      EXPECT_TRUE(SamePixels(ref::FractionZeroHold(pixels, r.n, r.d), Resample(pixels, target, [r](auto& z, auto s, auto d) {
                               z.Magnify_0Hold(s, d, r.n, r.d);
                             })));
      for (const auto& k : kernels) {
        SCOPED_TRACE(static_cast<int>(k.kernel));
        EXPECT_TRUE(SamePixels(ref::SampledSpread(pixels, r.n, r.d, k.kernel),
                               Resample(pixels, target, [&](auto& z, auto s, auto d) { (z.*k.method)(s, d, r.n, r.d); })));
      }
    }
  }
}

// The full ratio list is used here as well, so the reducing methods are also held to their
// definitions for ratios of one and above.
TEST(FractionalReduce, MatchesTheDefinitions) {
  for (const CSize size : {CSize(1, 1), CSize(3, 3), CSize(7, 5), CSize(10, 2), CSize(12, 9)}) {
    for (const Ratio r : kRatios) {
      const CSize target(ref::FractionSize(size.cx, r.n, r.d), ref::FractionSize(size.cy, r.n, r.d));
      if (target.cx == 0 || target.cy == 0) continue;
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " by " << r.n << "/" << r.d);
      const Pixels pixels = TestPixels(size.cx, size.cy, static_cast<unsigned>(r.d * 17 + r.n));
      EXPECT_TRUE(SamePixels(ref::AverageAndGain(pixels, r.n, r.d), Resample(pixels, target, [r](auto& z, auto s, auto d) {
                               z.Reduce_AverageAndGain(s, d, r.n, r.d);
                             })));
      EXPECT_TRUE(SamePixels(ref::ReduceBiLinear(pixels, r.n, r.d), Resample(pixels, target, [r](auto& z, auto s, auto d) {
                               z.Reduce_BiLenearInterpolation(s, d, r.n, r.d);
                             })));
      EXPECT_TRUE(SamePixels(ref::ZeroHoldAndAverage(pixels, r.n, r.d), Resample(pixels, target, [r](auto& z, auto s, auto d) {
                               z.Reduce_0HoldAndAverage(s, d, r.n, r.d);
                             })));
    }
  }
}

TEST(FractionalResampling, WorkedValues) {
  const Pixels ab = GrayPixels(2, 1, [](int x, int) { return x == 0 ? 10 : 250; });
  // Positions 0, 2 and 4 of the threefold row 10, 10, 10, 250, 250, 250 are read, which gives 10,
  // 10, 250.
  EXPECT_EQ(RowValues(Resample(ab, CSize(3, 1), [](auto& z, auto s, auto d) { z.Magnify_0Hold(s, d, 3, 2); }), 0),
            (std::vector<int>{10, 10, 250}));

  const Pixels noise = TestPixels(4, 3, 8);
  // With 2/2 each position read lies exactly on a source pixel, so the unreduced ratio still gives
  // a copy.
  EXPECT_TRUE(SamePixels(noise, Resample(noise, CSize(4, 3), [](auto& z, auto s, auto d) {
                           z.Magnify_BiLinearInterpolation(s, d, 2, 2);
                         })));
  // A denominator of 1 must agree with the whole-number method, including the fade at the last row
  // and column.
  EXPECT_TRUE(SamePixels(Resample(noise, CSize(12, 9), [](auto& z, auto s, auto d) { z.IntegralMagnify_BiLinearInterpolation(s, d, 3); }),
                         Resample(noise, CSize(12, 9), [](auto& z, auto s, auto d) { z.Magnify_BiLinearInterpolation(s, d, 3, 1); })));

  // Windows holding 4, 2 and 1 source pixels, each with the gain 4/9.
  const Pixels uniform = GrayPixels(3, 3, [](int, int) { return 100; });
  const Pixels gained = Resample(uniform, CSize(2, 2), [](auto& z, auto s, auto d) { z.Reduce_AverageAndGain(s, d, 2, 3); });
  // The window sums are 400, 200 and 100. Times 4/9 they give 177.7, 88.8 and 44.4, cut to whole
  // numbers. The gain stays the same for the smaller windows at the right and bottom, so those
  // come out darker.
  EXPECT_EQ(RowValues(gained, 0), (std::vector<int>{177, 88}));
  EXPECT_EQ(RowValues(gained, 1), (std::vector<int>{88, 44}));

  const Pixels columns = GrayPixels(3, 3, [](int x, int) { return x == 0 ? 0 : x == 1 ? 90 : 200; });
  // Doubling the columns gives 0, 0, 90, 90, 200, 200, and the means of each three are 30 and
  // 163.3.
  const Pixels held = Resample(columns, CSize(2, 2), [](auto& z, auto s, auto d) { z.Reduce_0HoldAndAverage(s, d, 2, 3); });
  EXPECT_EQ(RowValues(held, 0), (std::vector<int>{30, 163}));
  EXPECT_EQ(RowValues(held, 1), (std::vector<int>{30, 163}));

  const Pixels coordinates = GrayPixels(6, 4, [](int x, int y) { return 10 * y + x; });
  const Pixels every2nd = Resample(coordinates, CSize(3, 2), [](auto& z, auto s, auto d) { z.Reduce_BiLenearInterpolation(s, d, 1, 2); });
  // At 1/2 the sampled positions are source pixels 0, 2 and 4, so they are taken unchanged and
  // nothing is averaged.
  EXPECT_EQ(RowValues(every2nd, 0), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(RowValues(every2nd, 1), (std::vector<int>{20, 22, 24}));
}

TEST(FractionalResampling, GainAboveOneWrapsInLightAreas) {
  // 2/3 of a uniform 200: a window of four pixels gives 355, stored as 99.
  const Pixels light = GrayPixels(3, 3, [](int, int) { return 200; });
  const Pixels gained = Resample(light, CSize(2, 2), [](auto& z, auto s, auto d) { z.Reduce_AverageAndGain(s, d, 2, 3); });
  // Only the top left window holds four pixels. The others reach 177 at most and fit in a byte.
  EXPECT_EQ(gained.at(0, 0, 0), 355 - 256);
}

// ---- arbitrary sizes ----

TEST(Transforming, MatchesTheSamplingDefinitions) {
  // The cases cover one pixel spread out, both axes shrinking, an unchanged size, and one axis
  // growing while the other shrinks.
  const struct {
    CSize from, to;
  } cases[] = {
      {{1, 1}, {3, 2}}, {{4, 3}, {9, 7}}, {{5, 5}, {2, 3}}, {{7, 2}, {7, 2}}, {{3, 4}, {10, 1}}, {{16, 9}, {5, 31}},
  };
  const struct {
    ref::Sampling sampling;
    // These names are overloaded. The pointer type picks the form with a destination and a size
    // over the one that takes just the source.
    void (CPxPictEffectZoom::*method)(const CPxPict*, CPxPict*, int, int);
  } methods[] = {
      {ref::Sampling::Nearest, &CPxPictEffectZoom::Transforming_NearestNeighbor},
      {ref::Sampling::BiLinear, &CPxPictEffectZoom::Transforming_BiLinerInterpolation},
      {ref::Sampling::Cubic, &CPxPictEffectZoom::Transforming_CubicConvolution},
  };
  for (const auto& c : cases) {
    const Pixels pixels = TestPixels(c.from.cx, c.from.cy, static_cast<unsigned>(c.to.cx * 3 + c.to.cy));
    for (const auto& m : methods) {
      SCOPED_TRACE(testing::Message() << c.from.cx << "x" << c.from.cy << " to " << c.to.cx << "x" << c.to.cy
                                      << " sampling " << static_cast<int>(m.sampling));
      EXPECT_TRUE(SamePixels(ref::Transform(pixels, c.to.cx, c.to.cy, m.sampling),
                             Resample(pixels, c.to, [&](auto& z, auto s, auto d) { (z.*m.method)(s, d, c.to.cx, c.to.cy); })));
    }
  }
}

TEST(Transforming, WorkedValues) {
  const Pixels ab = GrayPixels(2, 1, [](int x, int) { return x == 0 ? 10 : 250; });
  // The output pixels lie at source positions 0, 2/3 and 4/3, and the nearest columns are 0, 1 and
  // 1. Zero hold at 3/2 cuts the position instead and gives 10, 10, 250.
  EXPECT_EQ(RowValues(Resample(ab, CSize(3, 1), [](auto& z, auto s, auto d) { z.Transforming_NearestNeighbor(s, d, 3, 1); }), 0),
            (std::vector<int>{10, 250, 250}));
  const Pixels ramp = GrayPixels(2, 1, [](int x, int) { return x * 200; });
  // The last position is 1.5, past the final column, and keeps the edge value 200. The
  // whole-number bilinear method would fade to 100 there.
  EXPECT_EQ(RowValues(Resample(ramp, CSize(4, 1), [](auto& z, auto s, auto d) { z.Transforming_BiLinerInterpolation(s, d, 4, 1); }), 0),
            (std::vector<int>{0, 100, 200, 200}));
  const Pixels noise = TestPixels(6, 5, 4);
  // At an unchanged size every position is a source pixel, where the cubic weights are exactly 1
  // and 0.
  EXPECT_TRUE(SamePixels(noise, Resample(noise, CSize(6, 5), [](auto& z, auto s, auto d) {
                           z.Transforming_CubicConvolution(s, d, 6, 5);
                         })));
}

TEST(Transforming, OneArgumentFormsEnlargeThreeTimes) {
  CPxPict src;
  Fill(src, TestPixels(10, 7, 6));
  CPxPictEffectZoom zoom;
  // The casts select the overload that takes only the source; without them the names would be
  // ambiguous.
  for (auto method : {static_cast<CPxPict* (CPxPictEffectZoom::*)(const CPxPict*)>(&CPxPictEffectZoom::Transforming_NearestNeighbor),
                      static_cast<CPxPict* (CPxPictEffectZoom::*)(const CPxPict*)>(&CPxPictEffectZoom::Transforming_BiLinerInterpolation),
                      static_cast<CPxPict* (CPxPictEffectZoom::*)(const CPxPict*)>(&CPxPictEffectZoom::Transforming_CubicConvolution)}) {
    // These forms create the result themselves, and the caller has to delete it.
    std::unique_ptr<CPxPict> big((zoom.*method)(&src));
    EXPECT_EQ(big->GetSize(), CSize(30, 21));
  }
  CPxPict gray;
  gray.Create(4, 4, 8, PictTypeGray);
  try {
    // The delete matters only if the call returns after all: it frees the picture before FAIL
    // reports the missing exception.
    delete zoom.Transforming_CubicConvolution(&gray);
    FAIL() << "no refusal";
  } catch (const CString& text) {
    EXPECT_EQ(text, CString("Effect:RGB 24bpp画像にしか対応していません。"));
  }
}

}  // namespace
