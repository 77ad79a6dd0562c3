// Area averaging (method 16) against the run-buffer definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "tests/support/TestSupport.h"
#include "tests/pixora/zoom/ZoomReference.h"

namespace {

// Area averaging is run on small seeded pictures and compared pixel for pixel with the slow
// reference, once with the scale given as a fraction and once as a target size. Where the
// reference's run would grow too long, the test counts overlaps itself. The remaining tests pin
// down a hand-computed row, the equality of reduced and unreduced fractions, and the message
// thrown for each refused input. Refusals arrive as thrown CString values, so those tests catch
// that type and compare the text.
struct RatioCase {
  int width, height, numerator, denominator;
};

// Reductions and enlargements, ratios in and out of lowest terms, and
// ratios close to 1 whose runs are thousands of pixels long.
const RatioCase kRatioCases[] = {
    {1, 1, 1, 1},       {1, 1, 3, 1},       {2, 3, 1, 1},      {7, 5, 1, 2},      {7, 5, 2, 4},
    {13, 11, 1, 5},     {13, 11, 2, 3},     {13, 11, 3, 2},    {31, 4, 5, 7},     {31, 4, 7, 5},
    {10, 9, 1, 3},      {6, 6, 4, 6},       {31, 4, 3999, 4000}, {31, 4, 4000, 3999}, {17, 23, 999, 1000},
    {64, 30, 1, 10},     {5, 7, 5, 1},       {9, 2, 206, 309},
    // Rows wide enough for the block forms of 1 / 2 .. 1 / 5, with ends
    // that fall inside and outside a block.
    {97, 6, 1, 2},      {150, 7, 1, 3},     {121, 9, 1, 4},    {203, 11, 1, 5},   {64, 5, 2, 10},
};

// The target size is the truncated product, so 7 x 5 by 1 / 2 gives 3 x 2 and the last source
// column and row contribute nothing. The reference gets the fraction as listed, 2 / 4 included:
// repeating twice as often and averaging twice as many values leaves the mean unchanged.
TEST(ZoomOut, ByRatioGivesExactlyTheRunBufferMeans) {
  CPxPictEffectZoom zoom;
  for (const RatioCase& c : kRatioCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.numerator << "/" << c.denominator);
    // The seed depends on the case alone, so a failing case can be repeated with the same pixels.
    const Pixels pixels = TestPixels(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.numerator));
    CPxPict src;
    Fill(src, pixels);
    const int width = ref::FractionSize(c.width, c.numerator, c.denominator);
    const int height = ref::FractionSize(c.height, c.numerator, c.denominator);
    std::unique_ptr<CPxPict> result(zoom.ZoomOut(&src, c.numerator, c.denominator));
    EXPECT_TRUE(SamePixels(ref::ZoomOut(pixels, width, height, c.numerator, c.denominator, c.numerator, c.denominator),
                           PixelsOf(*result)));
  }
}

// A source size and the exact target size, whose two axes may scale differently.
struct SizeCase {
  int width, height, targetWidth, targetHeight;
};

const SizeCase kSizeCases[] = {
    {3, 1, 2, 1},   {1, 1, 4, 3},   {7, 3, 3, 2},    {13, 11, 29, 5}, {101, 67, 17, 23},
    {16, 9, 16, 9}, {5, 8, 1, 1},   {40, 30, 39, 31}, {12, 5, 7, 12},
    // Tall narrow pictures widened while their rows are reduced: most
    // target pixels of a row lie inside one source pixel (widening by a
    // whole number, by 25/2 and by 10/3).
    {4, 300, 1000, 7}, {4, 300, 50, 7},  {3, 200, 10, 3},
};

TEST(ZoomOut, BySizeGivesExactlyTheRunBufferMeans) {
  CPxPictEffectZoom zoom;
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.targetWidth << "x" << c.targetHeight);
    const Pixels pixels = TestPixels(c.width, c.height, static_cast<unsigned>(c.targetWidth * 7 + c.height));
    CPxPict src;
    Fill(src, pixels);
    // The definition's ratios are the target over the source size, each
    // reduced by the library's own reduction.
    int nx = c.targetWidth, mx = c.width, ny = c.targetHeight, my = c.height;
    // Both arguments are changed in place. For 16 to 16 the pair becomes 1 / 1, and the reference
    // builds a run of 16 values instead of 256.
    CPxPictEffectZoom::ReduceFraction(nx, mx);
    CPxPictEffectZoom::ReduceFraction(ny, my);
    std::unique_ptr<CPxPict> result(zoom.ZoomOut(&src, CSize(c.targetWidth, c.targetHeight)));
    EXPECT_TRUE(SamePixels(ref::ZoomOut(pixels, c.targetWidth, c.targetHeight, nx, mx, ny, my), PixelsOf(*result)));
  }
}

// Rows wide enough for the four-at-a-time weighted row pass, at ratios of
// thumbnails and web-sized views: sums in 16 and 32 bits, weights of a few
// and of hundreds, outputs of up to four pixels and one of five (the plain
// loop), rows ending inside a block. Each on noise and on a bright picture
// whose sums come close to the limits of their accumulators.
TEST(ZoomOut, WideRowsAtAnyRatioGiveExactlyTheRunBufferMeans) {
  const SizeCase cases[] = {
      {1000, 4, 400, 4},  {1001, 3, 401, 3}, {500, 3, 400, 3}, {510, 2, 254, 2}, {771, 2, 320, 2},
      {2572, 2, 2048, 2}, {97, 2, 30, 2},    {300, 40, 120, 17}, {83, 5, 64, 4}, {20, 643, 16, 512},
      {16, 1001, 12, 401},
  };
  CPxPictEffectZoom zoom;
  for (const SizeCase& c : cases) {
    const Pixels noise = TestPixels(c.width, c.height, static_cast<unsigned>(c.targetWidth));
    const Pixels bright = GrayPixels(c.width, c.height, [](int x, int y) { return 255 - (x * 7 + y) % 5; });
    for (const Pixels* pixels : {&noise, &bright}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.targetWidth << "x"
                                      << c.targetHeight << (pixels == &bright ? " bright" : " noise"));
      CPxPict src;
      Fill(src, *pixels);
      int nx = c.targetWidth, mx = c.width, ny = c.targetHeight, my = c.height;
      CPxPictEffectZoom::ReduceFraction(nx, mx);
      CPxPictEffectZoom::ReduceFraction(ny, my);
      std::unique_ptr<CPxPict> result(zoom.ZoomOut(&src, CSize(c.targetWidth, c.targetHeight)));
      EXPECT_TRUE(
          SamePixels(ref::ZoomOut(*pixels, c.targetWidth, c.targetHeight, nx, mx, ny, my), PixelsOf(*result)));
    }
  }
}

// A denominator so large that the sums outgrow 32 bits. The run would be
// fifty million pixels, so the reference here counts each source pixel's
// overlap with the output's window directly.
TEST(ZoomOut, HugeDenominatorKeepsExactSums) {
  // 255 * 16843013 is 4294968315, just over 2^32 = 4294967296, so a bright pixel's sum no longer
  // fits 32 bits. The ratio is slightly below 1, which truncates 3 x 2 to 2 x 1.
  const int n = 16843012, m = 16843013;  // 255 * m > 2^32
  const Pixels pixels = TestPixels(3, 2, 5);
  CPxPict src;
  Fill(src, pixels);
  CPxPictEffectZoom zoom;
  std::unique_ptr<CPxPict> result(zoom.ZoomOut(&src, n, m));
  // Source pixel i covers run positions i * n up to (i + 1) * n, output j covers j * m up to (j +
  // 1) * m. Pixel 0 gives output 0 its n positions, pixel 1 gives it the one position left up to
  // m, and pixel 0 gives output 1 nothing.
  auto overlap = [&](long long i, long long j) {
    const long long from = std::max(i * n, j * m), to = std::min((i + 1) * n, (j + 1) * m);
    return to > from ? to - from : 0;
  };
  // Rows are averaged first, at the source height, then columns. The order matters because each
  // pass truncates its own result.
  Pixels between(2, 2), expected(2, 1);
  for (int y = 0; y < 2; ++y)
    for (int j = 0; j < 2; ++j)
      for (int c = 0; c < 3; ++c) {
        long long sum = 0;
        for (int i = 0; i < 3; ++i) sum += overlap(i, j) * pixels.at(i, y, c);
        between.at(j, y, c) = static_cast<int>(sum / m);
      }
  for (int x = 0; x < 2; ++x)
    for (int c = 0; c < 3; ++c) {
      long long sum = 0;
      // The target has one row, so 0 is the output index throughout.
      for (int i = 0; i < 2; ++i) sum += overlap(i, 0) * between.at(x, i, c);
      expected.at(x, 0, c) = static_cast<int>(sum / m);
    }
  EXPECT_TRUE(SamePixels(expected, PixelsOf(*result)));
}

// From 3 to 2 is the ratio 2 / 3: each value twice, then groups of three. (0 + 0 + 90) / 3 is 30
// and (90 + 200 + 200) / 3 is 163.33, truncated to 163.
TEST(ZoomOut, ThreeToTwoAveragesTheRepeatedRun) {
  // Run 0,0,90,90,200,200 averaged in threes.
  CPxPict src;
  Fill(src, GrayPixels(3, 1, [](int x, int) { return x == 0 ? 0 : x == 1 ? 90 : 200; }));
  CPxPictEffectZoom zoom;
  std::unique_ptr<CPxPict> result(zoom.ZoomOut(&src, CSize(2, 1)));
  EXPECT_EQ(RowValues(PixelsOf(*result), 0), (std::vector<int>{30, 163}));
}

// Both fractions also truncate to the same size, 4 x 3 from 9 x 7.
TEST(ZoomOut, RatioOutOfLowestTermsGivesTheSamePicture) {
  CPxPict src;
  Fill(src, TestPixels(9, 7, 3));
  CPxPictEffectZoom zoom;
  std::unique_ptr<CPxPict> half(zoom.ZoomOut(&src, 1, 2));
  std::unique_ptr<CPxPict> twoQuarters(zoom.ZoomOut(&src, 2, 4));
  EXPECT_TRUE(SamePixels(PixelsOf(*half), PixelsOf(*twoQuarters)));
}

// The form that writes into a given picture does not resize it; a destination one column too wide
// is refused.
TEST(ZoomOut, IntoADestinationOfTheWrongSizeIsRefused) {
  CPxPict src;
  Fill(src, TestPixels(10, 10, 1));
  CPxPict dst;
  dst.Create(6, 5, 24, PictTypeRgb);  // 1/2 needs 5 x 5
  CPxPictEffectZoom zoom;
  try {
    zoom.ZoomOut(&src, &dst, 1, 2);
    FAIL() << "no refusal";
  } catch (const CString& text) {
    EXPECT_EQ(text, CString("Effect:出力画像の大きさが倍率と合いません。"));
  }
}

TEST(ZoomOut, RefusesBadRatiosAndPictures) {
  CPxPict rgb;
  Fill(rgb, TestPixels(4, 4, 2));
  CPxPict gray;
  gray.Create(4, 4, 8, PictTypeGray);
  CPxPict empty;
  CPxPictEffectZoom zoom;
  // The calls that return a picture delete it, so a missing refusal does not leak. 1 / 5 of 4
  // pixels truncates to 0, which is the zero size case, and the two-picture form has its
  // destination checked for format and emptiness as well.
  const struct {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { delete zoom.ZoomOut(&rgb, 0, 2); }, "拡大縮小で分子が０です。"},
      {[&] { delete zoom.ZoomOut(&rgb, 1, 0); }, "拡大縮小で分母が０です。"},
      {[&] { delete zoom.ZoomOut(&rgb, -1, 2); }, "Effect:引数の値が範囲を超えています。"},
      {[&] { delete zoom.ZoomOut(&rgb, 1, 5); }, "サイズが０の画像は作成できません。"},
      {[&] { delete zoom.ZoomOut(&gray, CSize(2, 2)); }, "Effect:RGB 24bpp画像にしか対応していません。"},
      {[&] { zoom.ZoomOut(&rgb, &gray); }, "Effect:RGB 24bpp画像にしか対応していません。"},
      {[&] { zoom.ZoomOut(&rgb, &empty); }, "Effect:画像は空です。"},
      {[&] { delete zoom.ZoomOut(nullptr, 1, 2); }, "Effect:画像は空です。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8ForTest(c.text));
    try {
      c.call();
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no refusal";
    } catch (const CString& text) {
      EXPECT_EQ(text, CString(c.text));
    }
  }
}

}  // namespace
