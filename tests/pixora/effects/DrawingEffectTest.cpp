// The drawing and compositing effects over small RGB 24-bit pictures, each
// against a plain per-pixel reference: fills, stipples and rectangles
// clipped at the edges, the blend modes from the corner and at points
// partly outside, pictures of different sizes and bit depths, lines, and
// the refusals that leave the picture as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "pixora/effects/PxPictEffectEbgfx.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {

using Pixels = std::vector<std::vector<int>>;  // [row][3 * column + channel], blue first

// A 24-bit picture whose channels are a fixed pseudo-random pattern of seed.
void MakePicture(CPxPict& pict, int width, int height, unsigned seed) {
  // Pixels get values all over the byte range, and the same seed gives the same picture again.
  // Tests that combine two pictures use two seeds, so reading from the wrong picture shows up.
  pict.Create(width, height, 24, PictTypeRgb);
  // Unsigned arithmetic wraps by definition, so the sequence is the same on each run. The bytes
  // are taken from bit 16 upward because the low bits of such a generator repeat after a few
  // steps.
  unsigned state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < 3 * width; ++i) {
      state = state * 1103515245u + 12345u;
      pict.GetLineArray()[y][i] = static_cast<BYTE>(state >> 16);
    }
  }
}

Pixels PixelsOf(const CPxPict& pict) {
  const CSize size = pict.GetSize();
  // Channels are widened to int so that references can subtract them without wrapping. Three bytes
  // per pixel are read, so the picture must be 24-bit; the row padding is left out.
  Pixels pixels(size.cy, std::vector<int>(3 * size.cx));
  for (int y = 0; y < size.cy; ++y) {
    for (int i = 0; i < 3 * size.cx; ++i) pixels[y][i] = pict.GetLineArray()[y][i];
  }
  return pixels;
}

// The blending rule written out with floating-point floor.
int BlendRef(int old, int target, int a) { return old + static_cast<int>(std::floor(a * (target - old) / 256.0)); }

CString Thrown(const std::function<void()>& fn) {
  // Only the CString refusal is caught. An empty result stands for no throw, so a case that
  // expects a text fails if the call goes through.
  try {
    fn();
  } catch (const CString& text) {
    return text;
  }
  return CString();
}

class DrawingEffect : public ::testing::Test {
 protected:
  // Declared before the effect, so the host exists first and is destroyed last. It records the
  // message boxes and supplies their queued answers.
  CHeadlessHost m_host;
  CPxPictEffectEbgfx m_fx;
};

// ---------------------------------------------------------------------------
// Fills

struct FillCase {
  const char* name;
  // A negative width is the switch for a whole-picture call, so a rectangle with negative width
  // cannot be written as a case here.
  int x, y, w, h;  // the rectangle; w < 0: the whole picture
  int a;           // -1: opaque
  bool stippled;
};

TEST_F(DrawingEffect, FillsMatchThePlainReferenceAndClipAtTheEdges) {
  const int kW = 6, kH = 5;
  // Three different values, so swapped channels would be noticed.
  const int r = 200, g = 10, b = 99;
  const FillCase cases[] = {
      {"fill", 0, 0, -1, -1, -1, false},
      {"fill alpha 128", 0, 0, -1, -1, 128, false},
      {"fill alpha 255", 0, 0, -1, -1, 255, false},
      {"stippled glass", 0, 0, -1, -1, -1, true},
      {"rect inside", 1, 2, 3, 2, -1, false},
      {"rect over the top-left corner", -2, -3, 4, 5, -1, false},
      {"rect over the bottom-right corner", 4, 3, 10, 10, -1, false},
      {"rect larger than the picture", -100, -100, 1000, 1000, -1, false},
      {"rect alpha, partly outside", -1, 1, 3, 9, 77, false},
      {"stippled rect at an odd corner", 1, 0, 4, 5, -1, true},
      {"stippled rect partly outside", -3, -1, 6, 4, -1, true},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPxPict pict;
    MakePicture(pict, kW, kH, 7);
    const Pixels before = PixelsOf(pict);
    const bool whole = c.w < 0;
    // The six conditions exclude one another, so each case makes exactly one call.
    if (whole && c.stippled) m_fx.FillStippledGlass(&pict, r, g, b);
    if (whole && !c.stippled && c.a < 0) m_fx.Fill(&pict, r, g, b);
    if (whole && !c.stippled && c.a >= 0) m_fx.FillAlpha(&pict, r, g, b, c.a);
    if (!whole && c.stippled) m_fx.FillStippledGlassRect(&pict, r, g, b, c.x, c.y, c.w, c.h);
    if (!whole && !c.stippled && c.a < 0) m_fx.FillRect(&pict, r, g, b, c.x, c.y, c.w, c.h);
    if (!whole && !c.stippled && c.a >= 0) m_fx.FillRectAlpha(&pict, r, g, b, c.a, c.x, c.y, c.w, c.h);

    Pixels expected = before;
    const int target[3] = {b, g, r};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The reference needs no clipping: it visits the picture's own pixels and asks whether
        // each lies in the rectangle, with right and bottom edges excluded.
        const bool inRect = whole || (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h);
        // The stipple pattern is tied to the picture's corner, not the rectangle's. A rectangle at
        // (1, 0) therefore leaves its own first pixel alone, because 1 + 0 is odd, and
        // neighbouring rectangles fit together.
        if (!inRect || (c.stippled && (x + y) % 2 != 0)) continue;
        for (int ch = 0; ch < 3; ++ch) {
          int& v = expected[y][3 * x + ch];
          // Opaque filling stores the target itself. It is not the same as a = 255, where a
          // channel going from 0 to 255 stops at 254.
          v = c.a < 0 ? target[ch] : BlendRef(v, target[ch], c.a);
        }
      }
    }
    EXPECT_EQ(PixelsOf(pict), expected);
  }
}

TEST_F(DrawingEffect, StippleAndRectangleWorkedExamples) {
  CPxPict pict;
  pict.Create(2, 2, 24, PictTypeRgb);
  m_fx.FillStippledGlass(&pict, 255, 255, 255);
  // Pixels (0, 0) and (1, 1) have an even sum and are filled; the other two keep the zeros from
  // Create.
  EXPECT_EQ(PixelsOf(pict), (Pixels{{255, 255, 255, 0, 0, 0}, {0, 0, 0, 255, 255, 255}}));

  CPxPict big;
  big.Create(20, 20, 24, PictTypeRgb);
  // The arguments are red, green, blue, then x, y, width and height. Columns and rows 10 to 14 are
  // filled; 15 is the first one outside.
  m_fx.FillRect(&big, 1, 2, 3, 10, 10, 5, 5);
  std::set<std::pair<int, int>> filled;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (big.GetLineArray()[y][3 * x] != 0) filled.insert({x, y});
    }
  }
  EXPECT_EQ(filled.size(), 25u);
  // Pairs sort by x and then y, so the first and last elements are the opposite corners of the
  // square. Together with the count of 25 they pin its place.
  EXPECT_EQ(*filled.begin(), std::make_pair(10, 10));
  EXPECT_EQ(*filled.rbegin(), std::make_pair(14, 14));
  // Channels land blue first.
  EXPECT_EQ(big.GetLineArray()[12][3 * 12 + 0], 3);
  EXPECT_EQ(big.GetLineArray()[12][3 * 12 + 2], 1);

  // A = 0 changes nothing; A = 255 comes within one step of the target.
  CPxPict blended;
  blended.Create(1, 1, 24, PictTypeRgb);
  m_fx.FillAlpha(&blended, 255, 255, 255, 0);
  EXPECT_EQ(PixelsOf(blended), (Pixels{{0, 0, 0}}));
  m_fx.FillAlpha(&blended, 255, 255, 255, 255);
  // 0 + floor(255 * 255 / 256) = 254, since the divisor is 256 and not 255.
  EXPECT_EQ(PixelsOf(blended), (Pixels{{254, 254, 254}}));
  // Toward a darker colour the step rounds down too: 200 + floor(128 * -200 / 256) = 100,
  // 201 + floor(128 * -201 / 256) = 100.
  blended.GetLineArray()[0][0] = 200;
  blended.GetLineArray()[0][1] = 201;
  blended.GetLineArray()[0][2] = 1;
  m_fx.FillAlpha(&blended, 0, 0, 0, 128);
  // The third channel goes from 1 to 1 + floor(-128 / 256) = 0. Truncating toward zero would have
  // left it at 1.
  EXPECT_EQ(PixelsOf(blended), (Pixels{{100, 100, 0}}));
}

// ---------------------------------------------------------------------------
// Combining with a second picture

using ModeFn = std::function<int(int, int)>;

// One mode in three forms: the call that starts at the corner, the call that takes a position, and
// the expected result for a single channel. The first picture is the one changed; the second is
// only read.
struct ModeCase {
  const char* name;
  std::function<int(CPxPictEffectEbgfx&, CPxPict*, CPxPict*)> corner;
  std::function<int(CPxPictEffectEbgfx&, CPxPict*, CPxPict*, int, int)> at;
  ModeFn channel;
};

const std::vector<ModeCase>& ModeCases() {
  using Fx = CPxPictEffectEbgfx;
  // Built on the first call and kept, so the returned reference stays valid. The strength 100 has
  // to be the same in both calls and the reference. Multiply and screen divide by 256: 255 times
  // 255 gives 254, and screening 0 with 0 gives 255 - 254 = 1, so neither has an exact neutral
  // value.
  static const std::vector<ModeCase> cases = {
      {"blend 100", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Blend(p, s, 100); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.BlendAt(p, s, 100, x, y); },
       [](int p, int s) { return BlendRef(p, s, 100); }},
      {"darken", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Darken(p, s); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.DarkenAt(p, s, x, y); },
       [](int p, int s) { return p < s ? p : s; }},
      {"difference", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Difference(p, s); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.DifferenceAt(p, s, x, y); },
       [](int p, int s) { return std::abs(p - s); }},
      {"lighten", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Lighten(p, s); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.LightenAt(p, s, x, y); },
       [](int p, int s) { return p > s ? p : s; }},
      {"multiply", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Multiply(p, s); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.MultiplyAt(p, s, x, y); },
       [](int p, int s) { return static_cast<int>(std::floor(p * s / 256.0)); }},
      {"screen", [](Fx& f, CPxPict* p, CPxPict* s) { return f.Screen(p, s); },
       [](Fx& f, CPxPict* p, CPxPict* s, int x, int y) { return f.ScreenAt(p, s, x, y); },
       [](int p, int s) { return 255 - static_cast<int>(std::floor((255 - p) * (255 - s) / 256.0)); }},
  };
  return cases;
}

// What combining p with s placed at (x, y) gives, pixel by pixel.
Pixels CombinedRef(const Pixels& p, const Pixels& s, int x, int y, const ModeFn& fn) {
  Pixels out = p;
  // Sizes are read back from the vectors, so both pictures need at least one row.
  const int sw = static_cast<int>(s[0].size() / 3), sh = static_cast<int>(s.size());
  for (int row = 0; row < static_cast<int>(p.size()); ++row) {
    for (int col = 0; col < static_cast<int>(p[0].size() / 3); ++col) {
      // Turns a position in p into one in s. With s placed at (-2, -1), pixel (0, 0) of p meets
      // pixel (2, 1) of s. Positions that s does not cover keep the value copied from p.
      const int sc = col - x, sr = row - y;
      if (sc < 0 || sr < 0 || sc >= sw || sr >= sh) continue;
      for (int ch = 0; ch < 3; ++ch) out[row][3 * col + ch] = fn(p[row][3 * col + ch], s[sr][3 * sc + ch]);
    }
  }
  return out;
}

TEST_F(DrawingEffect, BlendModesFromTheCornerCoverTheCommonArea) {
  const CSize sizes[][2] = {
      {{5, 4}, {5, 4}},  // same size
      {{6, 5}, {3, 2}},  // the second picture smaller
      {{3, 2}, {6, 5}},  // the second picture larger
      {{2, 6}, {5, 3}},  // narrower and taller
  };
  for (const ModeCase& mode : ModeCases()) {
    for (const auto& pair : sizes) {
      SCOPED_TRACE(::testing::Message() << mode.name << " " << pair[0].cx << "x" << pair[0].cy << " with "
                                        << pair[1].cx << "x" << pair[1].cy);
      CPxPict p, s;
      MakePicture(p, pair[0].cx, pair[0].cy, 1);
      MakePicture(s, pair[1].cx, pair[1].cy, 2);
      // Worked out before the call, because the effect writes its result into p.
      const Pixels expected = CombinedRef(PixelsOf(p), PixelsOf(s), 0, 0, mode.channel);
      const Pixels second = PixelsOf(s);
      EXPECT_EQ(mode.corner(m_fx, &p, &s), 1);
      EXPECT_EQ(PixelsOf(p), expected);
      // The second picture must come out unchanged.
      EXPECT_EQ(PixelsOf(s), second);
    }
  }
}

TEST_F(DrawingEffect, BlendModesAtAPointCoverWhatTheSecondPictureCovers) {
  // Each point leaves at least one pixel in common, since no overlap is a refusal. At (5, 4) only
  // the last pixel of the 6x5 picture is covered, by the first of the 4x4 one; at (-3, -3) the
  // last pixel of the 4x4 picture covers the first. At (4, -3) two pixels of its bottom row
  // remain.
  const CPoint points[] = {{0, 0}, {2, 1}, {-2, -1}, {4, -3}, {-3, 3}, {5, 4}, {-3, -3}};
  for (const ModeCase& mode : ModeCases()) {
    for (const CPoint& at : points) {
      SCOPED_TRACE(::testing::Message() << mode.name << " at " << at.x << "," << at.y);
      CPxPict p, s;
      MakePicture(p, 6, 5, 3);
      MakePicture(s, 4, 4, 4);
      const Pixels expected = CombinedRef(PixelsOf(p), PixelsOf(s), at.x, at.y, mode.channel);
      EXPECT_EQ(mode.at(m_fx, &p, &s, at.x, at.y), 1);
      EXPECT_EQ(PixelsOf(p), expected);
    }
  }
  // Paste is the mode that takes the second picture's pixel.
  for (const CPoint& at : points) {
    SCOPED_TRACE(::testing::Message() << "paste at " << at.x << "," << at.y);
    CPxPict p, s;
    MakePicture(p, 6, 5, 5);
    MakePicture(s, 4, 4, 6);
    const Pixels expected = CombinedRef(PixelsOf(p), PixelsOf(s), at.x, at.y, [](int, int v) { return v; });
    EXPECT_EQ(m_fx.Paste(&p, &s, at.x, at.y), 1);
    EXPECT_EQ(PixelsOf(p), expected);
  }
}

TEST_F(DrawingEffect, WorkedExamplesOfTheModes) {
  CPxPict p, white, black;
  p.Create(3, 1, 24, PictTypeRgb);
  const int values[] = {0, 128, 255};
  // i / 3 gives the three channels of a pixel the same value, so the row is black, mid grey and
  // white.
  for (int i = 0; i < 9; ++i) p.GetLineArray()[0][i] = static_cast<BYTE>(values[i / 3]);
  white.Create(3, 1, 24, PictTypeRgb);
  std::memset(white.GetLineArray()[0], 255, 9);
  // Not filled here: Create has already set the pixels to 0.
  black.Create(3, 1, 24, PictTypeRgb);

  // The effects write into their first picture, so each one gets a copy and p keeps the starting
  // values.
  CPxPict multiplied(&p);
  m_fx.Multiply(&multiplied, &white);  // v * 255 / 256
  // 128 * 255 / 256 is 127.5 and becomes 127; 255 * 255 / 256 is just over 254. Multiplying by
  // white thus darkens slightly.
  EXPECT_EQ(PixelsOf(multiplied), (Pixels{{0, 0, 0, 127, 127, 127, 254, 254, 254}}));
  CPxPict screened(&p);
  m_fx.Screen(&screened, &black);  // 255 - (255 - v) * 255 / 256
  // For 0 this is 255 - 254 = 1. For 128 it is 127 * 255 / 256 = 126.5, cut to 126, which leaves
  // 129. Screening with black thus lightens slightly.
  EXPECT_EQ(PixelsOf(screened), (Pixels{{1, 1, 1, 129, 129, 129, 255, 255, 255}}));

  // A 10 x 10 picture pasted at (-5, -5) covers the top-left 5 x 5 pixels
  // with its bottom-right quarter.
  CPxPict target, pasted;
  MakePicture(target, 8, 8, 11);
  MakePicture(pasted, 10, 10, 12);
  const Pixels before = PixelsOf(target);
  m_fx.Paste(&target, &pasted, -5, -5);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const BYTE* got = target.GetLineArray()[y] + 3 * x;
      // Pixel (x, y) of the target takes (x + 5, y + 5) of the pasted picture. Null marks the
      // pixels that must keep their old value.
      const BYTE* want = x < 5 && y < 5 ? pasted.GetLineArray()[y + 5] + 3 * (x + 5) : nullptr;
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(got[ch], want ? want[ch] : before[y][3 * x + ch]) << x << "," << y;
      }
    }
  }
}

TEST_F(DrawingEffect, APicturePastedOrBlendedOntoItselfReadsTheOriginalPixels) {
  CPxPict p;
  MakePicture(p, 5, 4, 21);
  const Pixels original = PixelsOf(p);
  // Source and target overlap here. A plain walk from the top-left would write (0, 0) into (1, 1)
  // and then read that new value for (2, 2), smearing one pixel along the diagonal. The expected
  // result reads from the snapshot taken before.
  m_fx.Paste(&p, &p, 1, 1);
  EXPECT_EQ(PixelsOf(p), CombinedRef(original, original, 1, 1, [](int, int v) { return v; }));

  CPxPict q;
  MakePicture(q, 5, 4, 22);
  const Pixels before = PixelsOf(q);
  // A shift in another direction: rows 2 and 3 are changed, using rows 0 and 1 one column to the
  // right.
  m_fx.DifferenceAt(&q, &q, -1, 2);
  EXPECT_EQ(PixelsOf(q), CombinedRef(before, before, -1, 2, [](int a, int b) { return std::abs(a - b); }));
}

TEST_F(DrawingEffect, CopyTakesTheSecondPictureWhateverItsSize) {
  CPxPict p, s;
  MakePicture(p, 3, 3, 1);
  MakePicture(s, 7, 2, 2);
  EXPECT_EQ(m_fx.Copy(&p, &s), 1);
  EXPECT_EQ(p.GetSize(), CSize(7, 2));
  EXPECT_EQ(PixelsOf(p), PixelsOf(s));
  // Copying onto itself has to keep the pixels. Recreating the target before reading the source
  // would lose them, as the two are the same picture.
  EXPECT_EQ(m_fx.Copy(&p, &p), 1);
  EXPECT_EQ(PixelsOf(p), PixelsOf(s));
}

// ---------------------------------------------------------------------------
// Lines

std::set<std::pair<int, int>> LinePoints(CPxPictEffectEbgfx& fx, int w, int h, int x1, int y1, int x2, int y2) {
  CPxPict pict;
  pict.Create(w, h, 24, PictTypeRgb);
  // The line is pure red on black, so a red channel of 255 marks a drawn point, and the blue
  // channel must stay 0 everywhere. The result is a set, so the order of drawing does not matter.
  fx.Line(&pict, 255, 0, 0, x1, y1, x2, y2);
  std::set<std::pair<int, int>> points;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const BYTE* px = pict.GetLineArray()[y] + 3 * x;
      if (px[2] == 255) points.insert({x, y});
      EXPECT_EQ(px[0], 0);
    }
  }
  return points;
}

// The line's walk written out plainly, with no skipping: the points inside
// a w x h picture.
std::set<std::pair<int, int>> PlainLine(int w, int h, long long x1, long long y1, long long x2, long long y2) {
  std::set<std::pair<int, int>> points;
  auto plot = [&](long long x, long long y) {
    // The range is tested in 64 bits before the casts, so they cannot lose anything.
    if (x >= 0 && y >= 0 && x < w && y < h) points.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  // Distances are doubled so that half of one is still a whole number. From (0, 0) to (4, 2), dx
  // is 8, dy is 4 and e starts at 0. The first step therefore moves down at once, giving (1, 1); e
  // is then -4, so the next stays in the row, giving (2, 1); then e is 0 again, giving (3, 2).
  const long long dx = 2 * std::llabs(x2 - x1), dy = 2 * std::llabs(y2 - y1);
  const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  long long x = x1, y = y1;
  // The longer distance decides which coordinate moves at every step. Exact diagonals go to the
  // second branch.
  if (dy < dx) {
    if (x1 == x2) return points;
    long long e = dy - dx / 2;
    // The end is tested after the step, so the start is plotted and the end point is not.
    do {
      plot(x, y);
      if (e >= 0) e -= dx, y += sy;
      x += sx;
      e += dy;
    } while (x != x2);
  } else {
    // Equal rows in this branch mean that start and end are the same point, and nothing is drawn.
    // Without the return the loop would step past its end value and go on without meeting it.
    if (y1 == y2) return points;
    long long e = dx - dy / 2;
    do {
      plot(x, y);
      if (e >= 0) e -= dy, x += sx;
      y += sy;
      e += dx;
    } while (y != y2);
  }
  return points;
}

TEST_F(DrawingEffect, LinesDrawTheStartAndStopBeforeTheEnd) {
  using Points = std::set<std::pair<int, int>>;
  EXPECT_EQ(LinePoints(m_fx, 6, 6, 0, 0, 4, 2), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
  EXPECT_EQ(LinePoints(m_fx, 6, 6, 2, 0, 2, 3), (Points{{2, 0}, {2, 1}, {2, 2}}));
  // Not the reverse of the first line: that one has (1, 1) and (3, 2), this one (3, 1) and (1, 0).
  // A tie in the error steps at once, so the direction of drawing matters.
  EXPECT_EQ(LinePoints(m_fx, 6, 6, 4, 2, 0, 0), (Points{{4, 2}, {3, 1}, {2, 1}, {1, 0}}));
  EXPECT_EQ(LinePoints(m_fx, 6, 6, 1, 1, 4, 4), (Points{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(LinePoints(m_fx, 6, 6, 3, 3, 3, 3), Points{});
  // Points outside the picture are skipped.
  EXPECT_EQ(LinePoints(m_fx, 3, 3, -2, -2, 5, 5), (Points{{0, 0}, {1, 1}, {2, 2}}));
  // A line that misses the picture draws nothing and throws nothing, whereas a rectangle that
  // misses it is refused.
  EXPECT_EQ(LinePoints(m_fx, 3, 3, 10, 10, 20, 0), Points{});
}

TEST_F(DrawingEffect, LinesFromFarOutsideMatchTheWalkStepByStep) {
  const int kW = 7, kH = 5;
  // These start or end far from the 7x5 picture, so any skipping must arrive with the same error
  // value as a full walk. Their lengths stay in the thousands because PlainLine really takes each
  // step.
  const long long lines[][4] = {
      {-3000, -1000, 30, 9},  {3000, 2, -50, 3},    {-12, -4000, 3, 40}, {5, 3000, 2, -3000},
      {-999, 4, 999, 0},      {-7, -2, 13, 8},       {6, -900, 6, 900},  {-100, -99, 100, 101},
      {8, 0, -8, 4},          {-2500, 1300, 2500, -1300},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(::testing::Message() << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3]);
    EXPECT_EQ(LinePoints(m_fx, kW, kH, static_cast<int>(l[0]), static_cast<int>(l[1]), static_cast<int>(l[2]),
                         static_cast<int>(l[3])),
              PlainLine(kW, kH, l[0], l[1], l[2], l[3]));
  }
  // The widest coordinates neither overflow nor take long: a row across.
  std::set<std::pair<int, int>> row;
  for (int x = 0; x < kW; ++x) row.insert({x, 2});
  // The two ends are 4,294,967,295 apart, more than an int can hold, and doubling needs still more
  // room. The plain walk would be too long here, so the expected points are built by hand.
  EXPECT_EQ(LinePoints(m_fx, kW, kH, INT_MIN, 2, INT_MAX, 2), row);
  std::set<std::pair<int, int>> diagonal;
  // The picture is 7 wide but 5 high, so the diagonal leaves it at the bottom after five points.
  for (int i = 0; i < kH; ++i) diagonal.insert({i, i});
  EXPECT_EQ(LinePoints(m_fx, kW, kH, INT_MIN, INT_MIN, INT_MAX, INT_MAX), diagonal);
}

TEST_F(DrawingEffect, LineAlphaBlendsEachPoint) {
  CPxPict pict;
  MakePicture(pict, 5, 1, 9);
  const Pixels before = PixelsOf(pict);
  // The arguments are red, green, blue and strength, then both end points. Columns 1 to 3 change;
  // column 4 is the excluded end.
  m_fx.LineAlpha(&pict, 10, 20, 30, 64, 1, 0, 4, 0);
  Pixels expected = before;
  // Blue first, as the channels are stored, so the reverse of the call's order.
  const int target[3] = {30, 20, 10};
  for (int x = 1; x < 4; ++x) {
    for (int ch = 0; ch < 3; ++ch) expected[0][3 * x + ch] = BlendRef(before[0][3 * x + ch], target[ch], 64);
  }
  EXPECT_EQ(PixelsOf(pict), expected);
}

// ---------------------------------------------------------------------------
// Refusals

TEST_F(DrawingEffect, RefusalsComeBeforeAnyChange) {
  using Fx = CPxPictEffectEbgfx;
  const CString rgb = "RGB値は0-255でなければいけません。";
  const CString rgba = "RGBA値は0-255でなければいけません。";
  const CString aOnly = "A値は0-255でなければいけません。";
  const CString none = "重なっている範囲は在りません。";
  // Each case names one call and the exact text it must throw. run gets two valid RGB pictures, of
  // 4x4 and 2x2 pixels, and may ignore either.
  struct Refusal {
    const char* name;
    std::function<void(Fx&, CPxPict*, CPxPict*)> run;
    CString text;
  };
  // Values are tried on both sides of 0 to 255, and rectangles just past an edge: x = 4 is the
  // first column outside a 4-wide picture, and a height of 3 from row -3 ends before row 0.
  // Likewise a 2-wide picture pasted at -2 ends before column 0. The INT_MAX and INT_MIN cases
  // would overflow if position and size were added as ints, and a wrapped edge could pass for an
  // overlap.
  const Refusal refusals[] = {
      {"fill red 256", [](Fx& f, CPxPict* p, CPxPict*) { f.Fill(p, 256, 0, 0); }, rgb},
      {"fill blue -1", [](Fx& f, CPxPict* p, CPxPict*) { f.Fill(p, 0, 0, -1); }, rgb},
      {"glass green 300", [](Fx& f, CPxPict* p, CPxPict*) { f.FillStippledGlass(p, 0, 300, 0); }, rgb},
      {"fill alpha a 256", [](Fx& f, CPxPict* p, CPxPict*) { f.FillAlpha(p, 0, 0, 0, 256); }, rgba},
      {"fill alpha red -1", [](Fx& f, CPxPict* p, CPxPict*) { f.FillAlpha(p, -1, 0, 0, 10); }, rgba},
      {"rect red 256", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRect(p, 256, 0, 0, 0, 0, 2, 2); }, rgb},
      {"rect alpha a -5", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRectAlpha(p, 1, 1, 1, -5, 0, 0, 2, 2); }, rgba},
      {"glass rect blue 999",
       [](Fx& f, CPxPict* p, CPxPict*) { f.FillStippledGlassRect(p, 0, 0, 999, 0, 0, 2, 2); }, rgb},
      {"line green 256", [](Fx& f, CPxPict* p, CPxPict*) { f.Line(p, 0, 256, 0, 0, 0, 3, 3); }, rgb},
      {"line alpha a 256", [](Fx& f, CPxPict* p, CPxPict*) { f.LineAlpha(p, 0, 0, 0, 256, 0, 0, 3, 3); }, rgba},
      {"blend a 256", [](Fx& f, CPxPict* p, CPxPict* s) { f.Blend(p, s, 256); }, aOnly},
      {"blend at a -1", [](Fx& f, CPxPict* p, CPxPict* s) { f.BlendAt(p, s, -1, 0, 0); }, aOnly},
      {"rect right of the picture", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRect(p, 1, 1, 1, 4, 0, 3, 3); }, none},
      {"rect above the picture", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRect(p, 1, 1, 1, 0, -3, 3, 3); }, none},
      {"rect of width 0", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRectAlpha(p, 1, 1, 1, 9, 1, 1, 0, 3); }, none},
      {"rect of negative height",
       [](Fx& f, CPxPict* p, CPxPict*) { f.FillStippledGlassRect(p, 1, 1, 1, 1, 1, 2, -3); }, none},
      {"rect at the far end", [](Fx& f, CPxPict* p, CPxPict*) { f.FillRect(p, 1, 1, 1, INT_MAX, INT_MAX, INT_MAX, 5); },
       none},
      {"paste past the corner", [](Fx& f, CPxPict* p, CPxPict* s) { f.Paste(p, s, 4, 4); }, none},
      {"paste before the corner", [](Fx& f, CPxPict* p, CPxPict* s) { f.Paste(p, s, -2, 0); }, none},
      {"darken at far left", [](Fx& f, CPxPict* p, CPxPict* s) { f.DarkenAt(p, s, INT_MIN, 0); }, none},
      {"screen at far right", [](Fx& f, CPxPict* p, CPxPict* s) { f.ScreenAt(p, s, INT_MAX, 0); }, none},
      {"blend at below", [](Fx& f, CPxPict* p, CPxPict* s) { f.BlendAt(p, s, 5, 0, 4); }, none},
      {"empty picture", [](Fx& f, CPxPict*, CPxPict* s) { CPxPict empty; f.Darken(&empty, s); },
       "Effect:画像は空です。"},
      {"no second picture", [](Fx& f, CPxPict* p, CPxPict*) { f.Multiply(p, nullptr); }, "Effect:画像は空です。"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    CPxPict p, s;
    MakePicture(p, 4, 4, 31);
    MakePicture(s, 2, 2, 32);
    const Pixels before = PixelsOf(p);
    EXPECT_EQ(Thrown([&] { r.run(m_fx, &p, &s); }), r.text);
    // Comparing the pixels shows that the checks ran before the first write.
    EXPECT_EQ(PixelsOf(p), before);
  }
  // Both pictures are already RGB 24, so no question about converting comes up, and refusals are
  // thrown without a box.
  EXPECT_TRUE(m_host.Boxes().empty());
}

// ---------------------------------------------------------------------------
// Pictures that are not RGB 24 bits

void MakeGrey(CPxPict& pict, int width, int height) {
  pict.Create(width, height, 8, PictTypeGray);
  for (int y = 0; y < height; ++y) {
    // Columns differ by 40 and rows by 1, so in these small pictures every pixel has its own grey
    // value: 0, 40, 80 in the first row and 1, 41, 81 in the second.
    for (int x = 0; x < width; ++x) pict.GetLineArray()[y][x] = static_cast<BYTE>(40 * x + y);
  }
}

TEST_F(DrawingEffect, OtherPicturesAreConvertedOnlyWhenTheUserAgrees) {
  const CString question = "画像はRGB24ではありません変換しますか？";
  const CString refusal = "RGB24にしか対応していないので、中止します。";

  CPxPict grey;
  MakeGrey(grey, 3, 2);
  // Answers are queued before the call, because the question is asked while the effect is running.
  m_host.QueueAnswer(IDNO);
  EXPECT_EQ(Thrown([&] { m_fx.Fill(&grey, 1, 2, 3); }), refusal);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, question);
  // The low four bits of the flags hold the button set; icon and other bits are left out of the
  // comparison.
  EXPECT_EQ(m_host.Boxes()[0].flags & 0xF, MB_YESNO);
  EXPECT_EQ(grey.GetBitCount(), 8);
  // Still one byte per pixel: 40 * 2 + 1 = 81, so the refused picture was not converted.
  EXPECT_EQ(grey.GetLineArray()[1][2], 81);

  m_host.QueueAnswer(IDYES);
  EXPECT_EQ(m_fx.FillRect(&grey, 1, 2, 3, 0, 0, 1, 1), 1);
  // The conversion happens in the caller's own picture, which stays 24-bit afterwards.
  EXPECT_EQ(grey.GetBitCount(), 24);
  EXPECT_EQ(grey.GetPictType(), PictTypeRgb);
  // Each grey value becomes three equal channels. The 1x1 rectangle then overwrites pixel (0, 0),
  // blue first.
  EXPECT_EQ(PixelsOf(grey), (Pixels{{3, 2, 1, 40, 40, 40, 80, 80, 80}, {1, 1, 1, 41, 41, 41, 81, 81, 81}}));

  // The second picture is checked as well: a grey picture of another size
  // is converted, then blended over the common area.
  CPxPict p, second;
  MakePicture(p, 4, 3, 41);
  MakeGrey(second, 2, 5);
  const Pixels before = PixelsOf(p);
  // Drops the boxes of the first two questions, so the count below covers this call alone.
  m_host.ClearBoxes();
  m_host.QueueAnswer(IDYES);
  EXPECT_EQ(m_fx.Lighten(&p, &second), 1);
  // One box, as the first picture is already RGB 24 and only the second needs the question.
  EXPECT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(second.GetBitCount(), 24);
  // The second picture is read after the call, once it is 24-bit; before that it holds one byte
  // per pixel and PixelsOf would misread it. The common area of 4x3 and 2x5 is 2x3.
  EXPECT_EQ(PixelsOf(p), CombinedRef(before, PixelsOf(second), 0, 0, [](int a, int b) { return a > b ? a : b; }));

  // No for the second picture refuses it; the first is left as it was.
  CPxPict palette;
  palette.Create(2, 2, 4, PictTypeIndex);
  m_host.QueueAnswer(IDNO);
  EXPECT_EQ(Thrown([&] { m_fx.Paste(&p, &palette, 0, 0); }), refusal);
  // After the refusal the palette picture keeps its 4 bits.
  EXPECT_EQ(palette.GetBitCount(), 4);
}

}  // namespace
