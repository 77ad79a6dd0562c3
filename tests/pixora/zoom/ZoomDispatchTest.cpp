// The zoom dispatcher, its keep-proportions fit, and the reduction of
// ratios.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pixora/zoom/PxPictEffectZoom.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"
#include "tests/pixora/zoom/ZoomTestPictures.h"

namespace {

// Runs call and returns the CString it throws. The marker text returned otherwise equals none of
// the expected messages, so a missing exception fails the comparison readably. Exceptions of other
// types pass through.
CString ThrownBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const CString& text) {
    return text;
  }
  return CString("(nothing thrown)");
}

// The result is 1 when the numerator is not above the denominator and 0 when it is, so 5/5 gives
// 1. Repeated factors are taken out fully: 1600/160 ends at 10/1. 101 is still divided out, 103 is
// not.
TEST(ReduceFraction, ReducesByTheListedFactors) {
  const struct {
    int numerator, denominator, reducedNumerator, reducedDenominator, result;
  } cases[] = {
      {12, 18, 2, 3, 1},   {18, 12, 3, 2, 0},     {206, 309, 206, 309, 1},  // 103 is past the list
      {5, 5, 1, 1, 1},     {4, 12, 1, 3, 1},      {12, 4, 3, 1, 0},
      {1600, 160, 10, 1, 0}, {3999, 4000, 3999, 4000, 1}, {2 * 101 * 7, 3 * 101, 14, 3, 0},
  };
  for (const auto& c : cases) {
    // The function changes its arguments in place, so it gets copies and the table keeps the
    // original ratio for the messages.
    int n = c.numerator, d = c.denominator;
    EXPECT_EQ(CPxPictEffectZoom::ReduceFraction(n, d), c.result) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(n, c.reducedNumerator) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(d, c.reducedDenominator) << c.numerator << "/" << c.denominator;
  }
}

TEST(ReduceFraction, RefusesZeroNumeratorFirst) {
  // With both at zero the numerator's message must win. Setting n to 3 then leaves the denominator
  // as the sole reason to refuse.
  int n = 0, d = 0;
  EXPECT_EQ(ThrownBy([&] { CPxPictEffectZoom::ReduceFraction(n, d); }), CString("拡大縮小で分子が０です。"));
  n = 3;
  EXPECT_EQ(ThrownBy([&] { CPxPictEffectZoom::ReduceFraction(n, d); }), CString("拡大縮小で分母が０です。"));
}

// The number in the box is the given ratio minus the chosen one: 3/100 - 1/20 = -0.02, and 5/2 -
// 1/1 = 1.5.
TEST(ReduceFractionPlus, TakesTheNearestSimpleFractionAndShowsIt) {
  const struct {
    int numerator, denominator, chosenNumerator, chosenDenominator;
    const char* shown;  // null: no box
  } cases[] = {
      {3, 7, 3, 7, "3 / 7     0.000000"},
      {5, 2, 1, 1, "1 / 1     1.500000"},
      {2, 7, 2, 7, nullptr},
      {3, 100, 1, 20, "1 / 20     -0.020000"},
      {7, 20, 4, 11, "4 / 11     -0.013636"},  // 0.35 lies nearer 4/11 than 1/3
      {3, 4, 3, 4, "3 / 4     0.000000"},
      {61, 100, 3, 5, "3 / 5     0.010000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
    // A new host for each case starts with no boxes, so the count below belongs to this call
    // alone.
    CHeadlessHost host;
    int n = c.numerator, d = c.denominator;
    CPxPictEffectZoom::ReduceFractionPlus(n, d);
    EXPECT_EQ(n, c.chosenNumerator);
    EXPECT_EQ(d, c.chosenDenominator);
    if (c.shown == nullptr) {
      EXPECT_TRUE(host.Boxes().empty());
    } else {
      // This has to stop the test on a wrong count, because the next line reads the first box.
      ASSERT_EQ(host.Boxes().size(), 1u);
      EXPECT_EQ(host.Boxes()[0].text, CString(c.shown));
    }
  }
}

// Gives each test a fresh 6 x 4 source, a zoom object and a headless host that records message
// boxes. The members exist before the constructor body fills the source.
class ZoomDispatch : public testing::Test {
 protected:
  ZoomDispatch() { Fill(m_src, TestPixels(6, 4, 9)); }
  CPxPict m_src;
  CPxPictEffectZoom m_zoom;
  CHeadlessHost m_host;
};

TEST_F(ZoomDispatch, KeepAspectFitsTheBoxToTheSource) {
  CPxPict big;
  big.Create(640, 480, 24, PictTypeRgb);
  // After the source come width, height, numerator, denominator, method, the by-size switch and
  // the keep-proportions switch. At height 160 a 640 x 480 picture would be 160 * 640 / 480 = 213
  // wide.
  std::unique_ptr<CPxPict> tall(m_zoom.Zoom(&big, 160, 160, 1, 1, 16, 1, 1));
  EXPECT_EQ(tall->GetSize(), CSize(160, 120));  // 213 > 160, so the height gives way
  // Here the height of 120 needs a width of 160, which fits within 300, so the width gives way
  // instead.
  std::unique_ptr<CPxPict> wide(m_zoom.Zoom(&big, 300, 120, 1, 1, 16, 1, 1));
  EXPECT_EQ(wide->GetSize(), CSize(160, 120));
  // With the last argument 0 the box is taken as given and the picture is distorted.
  std::unique_ptr<CPxPict> free(m_zoom.Zoom(&big, 300, 120, 1, 1, 16, 1, 0));
  EXPECT_EQ(free->GetSize(), CSize(300, 120));
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(ZoomDispatch, EveryMethodRunsItsOperationAtItsSize) {
  // width 9, height 5, ratio 3 / 2 for a 6 x 4 source.
  using Run = std::function<void(CPxPictEffectZoom&, const CPxPict*, CPxPict*)>;
  // The four numbers differ so that the result size tells which ones a method used: 0 to 2 take
  // width and height, 3 to 6 multiply by the numerator 3, 7 and 8 divide by the denominator 2, and
  // 9 to 16 use the whole ratio.
  const struct {
    int method;
    CSize size;
    Run direct;
  } cases[] = {
      {0, {9, 5}, [](auto& z, auto s, auto d) { z.Transforming_NearestNeighbor(s, d, 9, 5); }},
      {1, {9, 5}, [](auto& z, auto s, auto d) { z.Transforming_BiLinerInterpolation(s, d, 9, 5); }},
      {2, {9, 5}, [](auto& z, auto s, auto d) { z.Transforming_CubicConvolution(s, d, 9, 5); }},
      {3, {18, 12}, [](auto& z, auto s, auto d) { z.IntegralMagnify_0Hold(s, d, 3); }},
      {4, {18, 12}, [](auto& z, auto s, auto d) { z.IntegralMagnify_BiLinearInterpolation(s, d, 3); }},
      {5, {18, 12}, [](auto& z, auto s, auto d) { z.IntegralMagnify_CubicInterpolation(s, d, 3); }},
      {6, {18, 12}, [](auto& z, auto s, auto d) { z.IntegralMagnify_BSplineInterpolation(s, d, 3); }},
      {7, {3, 2}, [](auto& z, auto s, auto d) { z.IntegralReduce_DownSampling(s, d, 2); }},
      {8, {3, 2}, [](auto& z, auto s, auto d) { z.IntegralReduce_AverageHandling(s, d, 2); }},
      {9, {9, 6}, [](auto& z, auto s, auto d) { z.Magnify_0Hold(s, d, 3, 2); }},
      {10, {9, 6}, [](auto& z, auto s, auto d) { z.Magnify_BiLinearInterpolation(s, d, 3, 2); }},
      {11, {9, 6}, [](auto& z, auto s, auto d) { z.Magnify_CubicInterpolation(s, d, 3, 2); }},
      {12, {9, 6}, [](auto& z, auto s, auto d) { z.Magnify_BSplinewInterpolation(s, d, 3, 2); }},
      {13, {9, 6}, [](auto& z, auto s, auto d) { z.Reduce_AverageAndGain(s, d, 3, 2); }},
      {14, {9, 6}, [](auto& z, auto s, auto d) { z.Reduce_BiLenearInterpolation(s, d, 3, 2); }},
      {15, {9, 6}, [](auto& z, auto s, auto d) { z.Reduce_0HoldAndAverage(s, d, 3, 2); }},
      {16, {9, 6}, [](auto& z, auto s, auto d) { z.ZoomOut(s, d, 3, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method);
    std::unique_ptr<CPxPict> zoomed(m_zoom.Zoom(&m_src, 9, 5, 3, 2, c.method, 0, 0));
    // Equal sizes come first, since the direct run below writes into a picture of the listed size.
    ASSERT_EQ(zoomed->GetSize(), c.size);
    CPxPict direct;
    direct.Create(c.size.cx, c.size.cy, 24, PictTypeRgb);
    c.direct(m_zoom, &m_src, &direct);
    EXPECT_TRUE(SamePixels(PixelsOf(direct), PixelsOf(*zoomed)));
  }
}

TEST_F(ZoomDispatch, MethodSixteenBySizeOrByReducedRatio) {
  // By size, the ratio of 0/0 is not looked at; otherwise it would be refused.
  std::unique_ptr<CPxPict> bySize(m_zoom.Zoom(&m_src, 5, 3, 0, 0, 16, 1, 0));
  EXPECT_EQ(bySize->GetSize(), CSize(5, 3));
  // By ratio, the zero width and height are ignored instead. 2/4 must give the same pixels as 1/2.
  std::unique_ptr<CPxPict> twoQuarters(m_zoom.Zoom(&m_src, 0, 0, 2, 4, 16, 0, 0));
  std::unique_ptr<CPxPict> half(m_zoom.Zoom(&m_src, 0, 0, 1, 2, 16, 0, 0));
  EXPECT_EQ(half->GetSize(), CSize(3, 2));
  EXPECT_TRUE(SamePixels(PixelsOf(*half), PixelsOf(*twoQuarters)));
}

TEST_F(ZoomDispatch, UnknownMethodGivesAnEmptyPicture) {
  for (int method : {17, -1}) {
    std::unique_ptr<CPxPict> result(m_zoom.Zoom(&m_src, 9, 5, 3, 2, method, 0, 0));
    // An unknown method is not an error: the caller still gets a picture object to delete, only
    // without content.
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsEmpty());
  }
}

TEST_F(ZoomDispatch, RefusesBeforeDividing) {
  CPxPict gray;
  gray.Create(6, 4, 8, PictTypeGray);
  // Methods 7, 8, 9, 15 and 16 report a zero denominator or numerator by name. Method 4 uses the
  // numerator as a plain factor, so 0 there becomes a zero size and -3 is out of range. In the 1/7
  // case 6 / 7 comes to 0, which is refused as a size too.
  const struct {
    const CPxPict* src;
    int width, height, numerator, denominator, method, bySize;
    const char* text;
  } cases[] = {
      {&m_src, 9, 5, 3, 0, 7, 0, "拡大縮小で分母が０です。"},
      {&m_src, 9, 5, 3, 0, 8, 0, "拡大縮小で分母が０です。"},
      {&m_src, 9, 5, 0, 0, 9, 0, "拡大縮小で分子が０です。"},
      {&m_src, 9, 5, 3, 0, 15, 0, "拡大縮小で分母が０です。"},
      {&m_src, 9, 5, 3, 0, 16, 0, "拡大縮小で分母が０です。"},
      {&m_src, 9, 5, 0, 2, 16, 0, "拡大縮小で分子が０です。"},
      {&m_src, 9, 5, -3, 2, 13, 0, "Effect:引数の値が範囲を超えています。"},
      {&m_src, 9, 5, -3, 2, 4, 0, "Effect:引数の値が範囲を超えています。"},
      {&m_src, 9, 5, 0, 2, 4, 0, "サイズが０の画像は作成できません。"},
      {&m_src, 0, 5, 1, 1, 1, 0, "サイズが０の画像は作成できません。"},
      {&m_src, 0, 5, 1, 1, 16, 1, "サイズが０の画像は作成できません。"},
      {&m_src, 9, 5, 1, 7, 8, 0, "サイズが０の画像は作成できません。"},
      {&gray, 9, 5, 1, 1, 16, 1, "Effect:RGB 24bpp画像にしか対応していません。"},
      {nullptr, 9, 5, 1, 1, 16, 1, "Effect:画像は空です。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " " << c.numerator << "/" << c.denominator);
    EXPECT_EQ(ThrownBy([&] {
                // The delete runs only if Zoom returns, so a case that is wrongly accepted fails
                // without leaking its picture.
                delete m_zoom.Zoom(c.src, c.width, c.height, c.numerator, c.denominator, c.method, c.bySize, 0);
              }),
              CString(c.text));
  }
}

TEST_F(ZoomDispatch, MethodsRefuseADestinationTheyWouldOverrun) {
  CPxPict small;
  small.Create(4, 4, 24, PictTypeRgb);
  // Doubling 6 x 4 needs 12 x 8, far more than the 4 x 4 supplied. Source and format are valid, so
  // the destination size is the only ground for refusal.
  EXPECT_EQ(ThrownBy([&] { m_zoom.IntegralMagnify_CubicInterpolation(&m_src, &small, 2); }),
            CString("Effect:出力画像の大きさが倍率と合いません。"));
  // Here the size passed, 8 x 8, is what disagrees with the destination.
  EXPECT_EQ(ThrownBy([&] { m_zoom.Transforming_CubicConvolution(&m_src, &small, 8, 8); }),
            CString("Effect:出力画像の大きさが倍率と合いません。"));
}

}  // namespace
