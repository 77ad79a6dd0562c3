// The grey-scale filters: every filter over a few small pictures against a
// plain reference of its definition (the edge pixel repeated where a
// neighbourhood reaches past the picture), the worked values of the point
// operations, the refusals, and the negation over every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixora/effects/PxPictEffect1998Oct.h"
#include "tests/support/TestSupport.h"

namespace {

// The refusal tests compare these three as whole texts, so the wording here and in the effect
// class has to change together.
const char* const kNotGrey = "Effect:グレートスケール画像にしか対応していません。";
const char* const kBadArgument = "Effect:引数が異常です。";
const char* const kEmpty = "Effect:画像は空です。";

// A grey picture as plain values, row after row.
struct Grey {
  std::string name;
  int width, height;
  std::vector<int> values;

  // The value at (x, y), the nearest edge pixel outside the picture.
  int P(int x, int y) const {
    // Needs a width and height of at least 1, since std::clamp is undefined when its upper bound
    // lies below the lower. On the 7x5 picture P(-2, 6) becomes (0, 4), index 28.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return values[static_cast<size_t>(y) * width + x];
  }
};

// Calls value row by row from the top, the order in which P indexes the list. The values have to
// lie in 0..255, because Build narrows them to bytes.
Grey Make(std::string name, int width, int height, const std::function<int(int, int)>& value) {
  Grey g{std::move(name), width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) g.values.push_back(value(x, y));
  }
  return g;
}

// Scattered values with runs of 0 and 255 among them.
int Mixed(int x, int y) {
  // In a picture 7 wide i is simply the pixel's index. The first test that holds decides: i = 10
  // satisfies both and gives 0, i = 3 gives 255, and i = 1 falls through to 97 + 31 = 128.
  const int i = 7 * y + x;
  if (i % 5 == 0) return 0;
  if (i % 7 == 3) return 255;
  return (i * 97 + 31) % 256;
}

// Sizes of one row, one column and one pixel make neighbourhoods consist largely of repeated edge
// pixels. The last entry swaps the axes of Mixed, so its pattern runs down the columns. Built once
// and shared; BadArgumentsAreRefused uses the first entry.
const std::vector<Grey>& Pictures() {
  static const std::vector<Grey> pictures = {
      Make("7x5 mixed", 7, 5, Mixed),
      Make("1x6 column", 1, 6, [](int, int y) { return y % 2 ? 255 : 3 * y; }),
      Make("6x1 row", 6, 1, [](int x, int) { return x % 3 ? 250 - 40 * x : 0; }),
      Make("1x1", 1, 1, [](int, int) { return 201; }),
      Make("5x4 checkerboard", 5, 4, [](int x, int y) { return (x + y) % 2 ? 255 : 0; }),
      Make("9x3 step", 9, 3, [](int x, int) { return x < 4 ? 0 : 255; }),
      Make("3x7 mixed", 3, 7, [](int x, int y) { return Mixed(y, x); }),
  };
  return pictures;
}

// Writes through the line array, so the padding at the end of a line needs no arithmetic here.
void Build(CPxPict& pict, const Grey& g) {
  pict.Create(g.width, g.height, 8, PictTypeGray);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) pict.GetLineArray()[y][x] = static_cast<BYTE>(g.P(x, y));
  }
}

// Copies whole lines including their padding, so a before and after comparison also notices a
// write past the last pixel of a row.
std::vector<BYTE> PixelBytes(CPxPict& pict) {
  const DWORD lineSize = pict.GetLineSize();
  std::vector<BYTE> bytes;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    bytes.insert(bytes.end(), pict.GetLineArray()[y], pict.GetLineArray()[y] + lineSize);
  }
  return bytes;
}

// Takes long long because LinearToneRef can arrive with products far beyond int.
int Clamp255(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }

// The integer part of the gradient length, found by counting up.
int Length(int gx, int gy) {
  // Pure integer counting keeps floating-point rounding out of the reference. A gradient of (3, 4)
  // gives 5; (255, 255) counts up to 360 and is then capped at 255.
  int r = 0;
  while ((r + 1) * (r + 1) <= gx * gx + gy * gy) ++r;
  return std::min(r, 255);
}

using Reference = std::function<int(const Grey&, int, int)>;
using Run = std::function<CPxPict*(CPxPictEffect1998Oct&, CPxPict*)>;

// Pairs a filter call with the function giving its expected value at one pixel. The picture run
// returns belongs to the caller. Tests also look entries up by name, so the names built in
// Operations() must stay equal to the ones they search for.
struct Operation {
  std::string name;
  Run run;
  Reference reference;
};

// Keeps the top bits of the value and spreads the n levels over 0..255, rounding down. With 3
// bits, 200 >> 5 is level 6, and 6 * 255 / 7 gives 218. bits must be at least 1, or n - 1 would be
// a zero divisor.
int PosterizeRef(const Grey& g, int x, int y, int bits) {
  const int n = 1 << bits;
  return (g.P(x, y) >> (8 - bits)) * 255 / (n - 1);
}

int LinearToneRef(const Grey& g, int x, int y, int low, int high) {
  const long long v = g.P(x, y);
  // Equal bounds would make d zero, so they act as a threshold instead, with the middle value 128
  // exactly on it.
  if (low == high) return v < low ? 0 : v == low ? 128 : 255;
  const long long d = static_cast<long long>(high) - low;
  // Adding d / 2 rounds to the nearest value. d / 2 carries the sign of d, so this also works for
  // the inverted range, where numerator and divisor are both negative. Results outside 0..255 are
  // cut off only after the division.
  return Clamp255((255 * v - 255LL * low + d / 2) / d);
}

// The centre counts four times when weighted, hence the divisor 8 + 4 = 12 instead of 9. A lone
// 255 among zeros gives 28 plain and 85 weighted at its own position; both divisions round down.
int SmoothRef(const Grey& g, int x, int y, int weighted) {
  int sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) sum += g.P(x + dx, y + dy) * (weighted && dx == 0 && dy == 0 ? 4 : 1);
  }
  return sum / (weighted ? 12 : 9);
}

// kx weighs the row above against the row below, ky the left column against the right. The signs
// do not matter, since Length squares both sums.
int SobelRef(const Grey& g, int x, int y) {
  static const int kx[3][3] = {{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}};
  static const int ky[3][3] = {{1, 0, -1}, {2, 0, -2}, {1, 0, -1}};
  int gx = 0, gy = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      gx += kx[r][c] * g.P(x + c - 1, y + r - 1);
      gy += ky[r][c] * g.P(x + c - 1, y + r - 1);
    }
  }
  return Length(gx, gy);
}

// Edge pixels that P repeats count once for each repetition, so there are nine entries to sort
// even in a 1x1 picture.
int MedianRef(const Grey& g, int x, int y) {
  std::vector<int> v;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) v.push_back(g.P(x + dx, y + dy));
  }
  std::sort(v.begin(), v.end(), std::greater<int>());
  return v[4];  // the fifth largest
}

// Averages the pixel with the most uniform of nine neighbourhoods, so that an average does not mix
// both sides of an edge when one side alone offers a flatter mask. The masks reach up to two
// pixels away in each direction.
int EdgePreservingRef(const Grey& g, int x, int y) {
  struct Mask {
    // Offset of the pattern's top left cell from the pixel being computed. Each mask includes that
    // pixel: with (-2, -2) it is the bottom right cell.
    int dx, dy;
    const char* pattern;  // rows top to bottom
  };
  static const Mask masks[] = {
      {-2, -2, "110111011"}, {-1, -2, "111111010"}, {0, -2, "011111110"}, {0, -1, "011111011"}, {0, 0, "110111011"},
      {-1, 0, "010111111"},  {-2, 0, "011111110"},  {-2, -1, "110111110"}, {-1, -1, "111111111"},
  };
  int bestRange = INT_MAX, result = -1;
  for (const Mask& m : masks) {
    std::vector<int> v;
    for (int i = 0; i < 9; ++i) {
      if (m.pattern[i] == '1') v.push_back(g.P(x + m.dx + i % 3, y + m.dy + i / 3));
    }
    int sum = 0;
    for (int value : v) sum += value;
    const int range = *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    // The strict comparison lets the earlier mask win a tie, so the order of the table is part of
    // the definition. A range is at most 255, so the first mask replaces the starting values. The
    // divisor is the mask's own cell count: seven, or nine for the full block.
    if (range < bestRange) bestRange = range, result = sum / static_cast<int>(v.size());
  }
  return result;
}

// Builds a fresh list on each call. The lambdas capture their parameters by value because they run
// after the loop variables are gone.
std::vector<Operation> Operations() {
  std::vector<Operation> ops;
  for (int bits = 1; bits <= 7; ++bits) {
    ops.push_back({"Posterize " + std::to_string(bits),
                   [bits](CPxPictEffect1998Oct& e, CPxPict* p) { return e.Posterize(p, bits); },
                   [bits](const Grey& g, int x, int y) { return PosterizeRef(g, x, y, bits); }});
  }
  // Covers a normal, an empty, a narrowed, an inverted and a partly outside range, then the widest
  // spans, where high - low no longer fits an int. Those two turn every grey value into 128 and
  // 127 respectively.
  const int tones[][2] = {{0, 125}, {100, 100}, {50, 200}, {200, 50}, {-300, 40}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
  for (const auto& t : tones) {
    const int low = t[0], high = t[1];
    ops.push_back({"LinearTone " + std::to_string(low) + " " + std::to_string(high),
                   [=](CPxPictEffect1998Oct& e, CPxPict* p) { return e.LinearTone(p, low, high); },
                   [=](const Grey& g, int x, int y) { return LinearToneRef(g, x, y, low, high); }});
  }
  for (int weighted = 0; weighted <= 1; ++weighted) {
    ops.push_back({"Smooth3x3 " + std::to_string(weighted),
                   [weighted](CPxPictEffect1998Oct& e, CPxPict* p) { return e.Smooth3x3(p, weighted); },
                   [weighted](const Grey& g, int x, int y) { return SmoothRef(g, x, y, weighted); }});
  }
  ops.push_back({"Sharpen3x3", [](CPxPictEffect1998Oct& e, CPxPict* p) { return e.Sharpen3x3(p); },
                 [](const Grey& g, int x, int y) {
                   return Clamp255(5 * g.P(x, y) - g.P(x, y - 1) - g.P(x - 1, y) - g.P(x + 1, y) - g.P(x, y + 1));
                 }});
  // Uses only the two pairs of opposite neighbours; the pixel itself has no influence. Differences
  // of 30 and 40 give 50.
  ops.push_back({"EdgeDifference", [](CPxPictEffect1998Oct& e, CPxPict* p) { return e.EdgeDifference(p); },
                 [](const Grey& g, int x, int y) {
                   return Length(g.P(x, y - 1) - g.P(x, y + 1), g.P(x - 1, y) - g.P(x + 1, y));
                 }});
  ops.push_back({"EdgeSobel", [](CPxPictEffect1998Oct& e, CPxPict* p) { return e.EdgeSobel(p); }, SobelRef});
  ops.push_back({"Median3x3", [](CPxPictEffect1998Oct& e, CPxPict* p) { return e.Median3x3(p); }, MedianRef});
  ops.push_back({"EdgePreservingSmooth",
                 [](CPxPictEffect1998Oct& e, CPxPict* p) { return e.EdgePreservingSmooth(p); }, EdgePreservingRef});
  return ops;
}

// Runs op on a picture of g and returns the output as plain values,
// checking the output's kind and that the input stayed as it was.
std::vector<int> RunOn(const Operation& op, const Grey& g) {
  CPxPict input;
  Build(input, g);
  // Taken before the filter runs, as the filters must deliver a new picture and leave their input
  // untouched.
  const std::vector<BYTE> before = PixelBytes(input);
  CPxPictEffect1998Oct effect;
  std::unique_ptr<CPxPict> out(op.run(effect, &input));
  EXPECT_EQ(PixelBytes(input), before) << "the input was changed";
  EXPECT_NE(out, nullptr);
  // EXPECT_NE records the failure but carries on, so this return keeps the checks below from
  // dereferencing null.
  if (!out) return {};
  EXPECT_EQ(out->GetSize(), CSize(g.width, g.height));
  EXPECT_EQ(out->GetBitCount(), 8);
  EXPECT_EQ(out->GetPictType(), PictTypeGray);
  // One palette entry is sampled to see that a grey value stands for itself.
  EXPECT_EQ(out->GetRgbquad()[137].rgbGreen, 137);
  std::vector<int> values;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) values.push_back(out->GetLineArray()[y][x]);
  }
  return values;
}

TEST(GrayFilter, EveryFilterFollowsItsDefinition) {
  for (const Operation& op : Operations()) {
    for (const Grey& g : Pictures()) {
      SCOPED_TRACE(op.name + " on " + g.name);
      const std::vector<int> got = RunOn(op, g);
      // Has to hold before the loops index got; an empty result from RunOn stops the test here.
      ASSERT_EQ(got.size(), g.values.size());
      for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
          ASSERT_EQ(got[static_cast<size_t>(y) * g.width + x], op.reference(g, x, y)) << "at " << x << "," << y;
        }
      }
    }
  }
}

// Every value 0..255 once, left to right.
const Grey kRamp = Make("ramp", 256, 1, [](int x, int) { return x; });

TEST(GrayFilter, PointOperationsGiveTheirWorkedValues) {
  std::vector<Operation> ops = Operations();
  // The ramp is a single row in value order, so an index into the result is the input value. The
  // name must be one that Operations() produces.
  auto run = [&ops](const std::string& name) {
    const auto op = std::find_if(ops.begin(), ops.end(), [&name](const Operation& o) { return o.name == name; });
    return RunOn(*op, kRamp);
  };
  const std::vector<int> three = run("Posterize 3");
  std::vector<int> levels(three.begin(), three.end());
  // std::unique drops only adjacent repeats. That is enough here because the levels must appear in
  // rising order along the ramp, and any disorder would leave extra entries.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  EXPECT_EQ(levels, (std::vector<int>{0, 36, 72, 109, 145, 182, 218, 255}));

  const std::vector<int> one = run("Posterize 1");
  for (int v = 0; v < 256; ++v) EXPECT_EQ(one[v], v < 128 ? 0 : 255) << v;

  const std::vector<int> tone = run("LinearTone 0 125");
  EXPECT_EQ(tone[0], 0);
  // (255 * 62 + 62) / 125 = 15872 / 125, rounded down to 126.
  EXPECT_EQ(tone[62], 126);
  EXPECT_EQ(tone[125], 255);
  // 126 computes to 257 and is capped.
  EXPECT_EQ(tone[126], 255);
  EXPECT_EQ(tone[255], 255);

  const std::vector<int> level = run("LinearTone 100 100");
  EXPECT_EQ(level[0], 0);
  EXPECT_EQ(level[99], 0);
  EXPECT_EQ(level[100], 128);
  EXPECT_EQ(level[101], 255);
  EXPECT_EQ(level[255], 255);

  // low above high inverts the stretch: 200 -> 0, 50 -> 255.
  const std::vector<int> inverse = run("LinearTone 200 50");
  EXPECT_EQ(inverse[200], 0);
  EXPECT_EQ(inverse[50], 255);
  // (255 * 125 - 255 * 200 - 75) / -150 = -19200 / -150 = 128.
  EXPECT_EQ(inverse[125], 128);
}

TEST(GrayFilter, FlatPicturesStayFlatUpToTheBorderAndHaveNoEdges) {
  const Grey flat = Make("flat", 6, 5, [](int, int) { return 77; });
  for (const Operation& op : Operations()) {
    // The point operations map 77 to some other tone, so staying flat at 77 says nothing about
    // them.
    if (op.name.rfind("Posterize", 0) == 0 || op.name.rfind("LinearTone", 0) == 0) continue;
    SCOPED_TRACE(op.name);
    // EdgePreservingSmooth shares the prefix but returns an average, so it has to keep 77 rather
    // than give 0.
    const bool edge = op.name.rfind("Edge", 0) == 0 && op.name != "EdgePreservingSmooth";
    const std::vector<int> got = RunOn(op, flat);
    EXPECT_EQ(got, std::vector<int>(flat.values.size(), edge ? 0 : 77));
  }
}

// Columns 2 and 3 touch the step. Sobel sums to 4 * 255 = 1020 there, which would become 252 if
// merely cut to a byte. Columns 1 and 4 have equal neighbours on both sides and stay 0.
TEST(GrayFilter, AStepGivesFullEdgesWithoutWrapping) {
  const Grey step = Make("step", 6, 3, [](int x, int) { return x < 3 ? 0 : 255; });
  const std::vector<Operation> ops = Operations();
  for (const char* name : {"EdgeSobel", "EdgeDifference"}) {
    SCOPED_TRACE(name);
    const auto op = std::find_if(ops.begin(), ops.end(), [name](const Operation& o) { return o.name == name; });
    const std::vector<int> got = RunOn(*op, step);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(got[static_cast<size_t>(y) * 6 + 1], 0);
      EXPECT_EQ(got[static_cast<size_t>(y) * 6 + 2], 255);
      EXPECT_EQ(got[static_cast<size_t>(y) * 6 + 3], 255);
      EXPECT_EQ(got[static_cast<size_t>(y) * 6 + 4], 0);
    }
  }
}

// Catches CString only; an exception of another type goes on to gtest and fails the test. The
// fixed text for a call that returns normally differs from each refusal text.
CString Thrown(const std::function<void()>& call) {
  try {
    call();
  } catch (const CString& text) {
    return text;
  }
  return CString("(nothing thrown)");
}

TEST(GrayFilter, OnlyGreyPicturesAreFiltered) {
  struct Layout {
    int bitCount;
    EPictType type;
  };
  // The 8 bit palette picture has the depth of a grey one, so it shows that the picture type is
  // checked as well as the bit count.
  for (const Layout& layout : {Layout{24, PictTypeRgb}, Layout{8, PictTypeIndex}, Layout{4, PictTypeIndex},
                               Layout{1, PictTypeIndex}, Layout{16, PictTypeRgb}, Layout{32, PictTypeRgb}}) {
    SCOPED_TRACE(layout.bitCount);
    CPxPict pict;
    pict.Create(5, 3, layout.bitCount, layout.type);
    std::memset(pict.GetBits(), 0x5A, pict.GetLineSize() * 3);
    const std::vector<BYTE> before = PixelBytes(pict);
    CPxPictEffect1998Oct effect;
    EXPECT_EQ(Thrown([&] { effect.InPictCheck(&pict); }), CString(kNotGrey));
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(op.name);
      // delete frees the picture should a filter return one instead of throwing.
      EXPECT_EQ(Thrown([&] { delete op.run(effect, &pict); }), CString(kNotGrey));
    }
    EXPECT_EQ(PixelBytes(pict), before);
  }

  // A picture without Create and a null pointer must both be refused with the same text.
  CPxPict empty;
  CPxPictEffect1998Oct effect;
  for (const Operation& op : Operations()) {
    EXPECT_EQ(Thrown([&] { delete op.run(effect, &empty); }), CString(kEmpty)) << op.name;
    EXPECT_EQ(Thrown([&] { delete op.run(effect, nullptr); }), CString(kEmpty)) << op.name;
  }
  // Negate is not in Operations() because it works in place and accepts other layouts, so its
  // refusal is checked separately.
  EXPECT_EQ(Thrown([&] { effect.Negate(&empty); }), CString(kEmpty));
  EXPECT_EQ(Thrown([&] { effect.Negate(nullptr); }), CString(kEmpty));
}

TEST(GrayFilter, BadArgumentsAreRefused) {
  CPxPict pict;
  Build(pict, Pictures()[0]);
  CPxPictEffect1998Oct effect;
  // The nearest values on either side of the accepted 1..7, and two further out.
  for (int bits : {0, 8, -1, 100}) {
    EXPECT_EQ(Thrown([&] { delete effect.Posterize(&pict, bits); }), CString(kBadArgument)) << bits;
  }
  for (int weighted : {-1, 2}) {
    EXPECT_EQ(Thrown([&] { delete effect.Smooth3x3(&pict, weighted); }), CString(kBadArgument)) << weighted;
  }
}

// Negation: each pixel once inverted, the row padding left alone.
TEST(GrayFilter, NegateInvertsEveryPixelOnce) {
  struct Case {
    const char* name;
    int width, bitCount;
    EPictType type;
    std::vector<BYTE> row, negated;  // the row's bytes up to its line size
  };
  // In the 1 bit case only the top two bits of the second byte are pixels: 0x40 becomes 0x80,
  // whereas inverting the whole byte would give 0xBF.
  const std::vector<Case> cases = {
      // ten pixels 1011 0000 | 01, six padding bits and two padding bytes
      {"1 bit", 10, 1, PictTypeIndex, {0xB0, 0x40, 0, 0}, {0x4F, 0x80, 0, 0}},
      // pixels 9, 12, 0 and a padding nibble: 15 - v
      {"4 bit", 3, 4, PictTypeIndex, {0x9C, 0x00, 0, 0}, {0x63, 0xF0, 0, 0}},
      {"8 bit grey", 3, 8, PictTypeGray, {0, 77, 255, 0}, {255, 178, 0, 0}},
      {"8 bit palette", 2, 8, PictTypeIndex, {1, 200, 0, 0}, {254, 55, 0, 0}},
      {"24 bit", 1, 24, PictTypeRgb, {1, 2, 255, 0}, {254, 253, 0, 0}},
      {"16 bit is left alone", 2, 16, PictTypeRgb, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"32 bit is left alone", 1, 32, PictTypeRgb, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPxPict pict;
    pict.Create(c.width, 2, c.bitCount, c.type);
    // Guards the memcpy below, which writes row.size() bytes into each line.
    ASSERT_EQ(pict.GetLineSize(), c.row.size());
    for (int y = 0; y < 2; ++y) std::memcpy(pict.GetLineArray()[y], c.row.data(), c.row.size());
    CPxPictEffect1998Oct effect;
    effect.Negate(&pict);
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(std::vector<BYTE>(pict.GetLineArray()[y], pict.GetLineArray()[y] + c.row.size()), c.negated);
    }
    // A second negation must restore the start, as 255 - (255 - v) is v.
    effect.Negate(&pict);
    EXPECT_EQ(std::vector<BYTE>(pict.GetLineArray()[1], pict.GetLineArray()[1] + c.row.size()), c.row);
  }
}

}  // namespace
