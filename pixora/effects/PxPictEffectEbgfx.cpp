#include "pixora/effects/PxPictEffectEbgfx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/ui/MessageBox.h"

namespace {

// A part of a picture: columns left .. right - 1, rows top .. bottom - 1.
struct Area {
  int left, top, right, bottom;
};

// The colour a fill or a line paints, in the order the pixels hold it.
struct Bgr {
  BYTE blue, green, red;
};

bool InByteRange(int value) { return value >= 0 && value <= 255; }

void CheckRgb(int red, int green, int blue) {
  if (!InByteRange(red) || !InByteRange(green) || !InByteRange(blue)) {
    throw CString("RGB値は0-255でなければいけません。");
  }
}

void CheckRgba(int red, int green, int blue, int a) {
  if (!InByteRange(red) || !InByteRange(green) || !InByteRange(blue) || !InByteRange(a)) {
    throw CString("RGBA値は0-255でなければいけません。");
  }
}

void CheckA(int a) {
  if (!InByteRange(a)) throw CString("A値は0-255でなければいけません。");
}

[[noreturn]] void ThrowNoOverlap() { throw CString("重なっている範囲は在りません。"); }

// The columns (or rows) from..from + extent - 1 clipped to 0..limit - 1,
// computed wide so that no coordinate can overflow; false when nothing is
// left.
bool Clip(long long from, long long extent, int limit, int& first, int& end) {
  const long long lo = std::max(from, 0LL);
  const long long hi = std::min(from + extent, static_cast<long long>(limit));
  if (hi <= lo) return false;
  first = static_cast<int>(lo);
  end = static_cast<int>(hi);
  return true;
}

// The rectangle of width x height from (x, y) inside pict; refused when it
// misses the picture.
Area RectArea(const CPxPict& pict, int x, int y, int width, int height) {
  const CSize size = pict.GetSize();
  Area area{};
  if (!Clip(x, width, size.cx, area.left, area.right) || !Clip(y, height, size.cy, area.top, area.bottom)) {
    ThrowNoOverlap();
  }
  return area;
}

// The part of pict that src covers with its top-left corner at (x, y).
Area CoveredArea(const CPxPict& pict, const CPxPict& src, int x, int y) {
  const CSize size = src.GetSize();
  return RectArea(pict, x, y, size.cx, size.cy);
}

// One channel moved toward target by a / 256 of the way, rounding toward
// minus infinity (an arithmetic shift).
inline BYTE BlendChannel(int old, int target, int a) { return static_cast<BYTE>(old + ((a * (target - old)) >> 8)); }

template <class PixelFn>
void ForEachPixel(CPxPict& pict, const Area& area, PixelFn fn) {
  BYTE** lines = pict.GetLineArray();
  for (int row = area.top; row < area.bottom; ++row) {
    BYTE* pixel = lines[row] + 3 * static_cast<size_t>(area.left);
    for (int column = area.left; column < area.right; ++column, pixel += 3) fn(pixel, column, row);
  }
}

// Paints one pixel in colour, opaque or blended with a (a < 0: opaque).
inline void Paint(BYTE* pixel, Bgr colour, int a) {
  if (a < 0) {
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
    return;
  }
  pixel[0] = BlendChannel(pixel[0], colour.blue, a);
  pixel[1] = BlendChannel(pixel[1], colour.green, a);
  pixel[2] = BlendChannel(pixel[2], colour.red, a);
}

// Paints area in colour: every pixel, or those whose column + row is even
// (stippled).
void FillArea(CPxPict& pict, const Area& area, Bgr colour, int a, bool stippled) {
  ForEachPixel(pict, area, [&](BYTE* pixel, int column, int row) {
    if (!stippled || ((column + row) & 1) == 0) Paint(pixel, colour, a);
  });
}

Area WholeArea(const CPxPict& pict) {
  const CSize size = pict.GetSize();
  return Area{0, 0, size.cx, size.cy};
}

Bgr ColourOf(int red, int green, int blue) {
  return Bgr{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
}

// Combines area of pict with src placed at (x, y), channel by channel.
template <class ChannelFn>
void CombineArea(CPxPict& pict, const CPxPict& src, const Area& area, int x, int y, ChannelFn fn) {
  BYTE** lines = pict.GetLineArray();
  BYTE** srcLines = src.GetLineArray();
  const size_t count = 3 * static_cast<size_t>(area.right - area.left);
  for (int row = area.top; row < area.bottom; ++row) {
    BYTE* p = lines[row] + 3 * static_cast<size_t>(area.left);
    const BYTE* s = srcLines[row - y] + 3 * static_cast<size_t>(area.left - x);
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<BYTE>(fn(p[i], s[i]));
  }
}

// Plots the points of a line, opaque or blended with a (a < 0: opaque);
// points outside the picture are skipped.
class CLinePen {
 public:
  CLinePen(CPxPict& pict, Bgr colour, int a)
      : m_lines(pict.GetLineArray()), m_size(pict.GetSize()), m_colour(colour), m_a(a) {}

  void Plot(long long x, long long y) const {
    if (x < 0 || y < 0 || x >= m_size.cx || y >= m_size.cy) return;
    Paint(m_lines[y] + 3 * x, m_colour, m_a);
  }
  CSize Size() const { return m_size; }

 private:
  BYTE** m_lines;
  CSize m_size;
  Bgr m_colour;
  int m_a;
};

// One axis of a line's walk: where it is, where it ends, its step and the
// picture's extent along it.
struct LineAxis {
  long long pos;
  long long end;
  int step;
  int limit;
  // True once the walk has passed the picture along this axis for good.
  bool Gone() const { return step > 0 ? pos >= limit : pos < 0; }
};

// The walk of Bresenham's kind along the major axis (the one that moves at
// every step), end point excluded. The error e stays within
// [dMinor - dMajor, dMinor), so after n steps the minor axis has moved
// (dMajor / 2 + n * dMinor) / dMajor times: the steps before the line
// reaches the picture are skipped at once, and the walk stops when it has
// left the picture, so that far-off coordinates cost no time.
void WalkLine(const CLinePen& pen, LineAxis major, LineAxis minor, long long dMajor, long long dMinor,
              bool majorIsY) {
  long long e = dMinor - dMajor / 2;
  const long long total = major.end > major.pos ? major.end - major.pos : major.pos - major.end;
  long long skip = 0;
  if (major.step > 0 && major.pos < 0) skip = -major.pos;
  if (major.step < 0 && major.pos >= major.limit) skip = major.pos - (major.limit - 1);
  if (skip >= total) return;
  if (skip > 0) {
    const __int128 moves = (static_cast<__int128>(dMajor / 2) + static_cast<__int128>(skip) * dMinor) / dMajor;
    major.pos += skip * major.step;
    minor.pos += static_cast<long long>(moves) * minor.step;
    e = static_cast<long long>(e + static_cast<__int128>(skip) * dMinor - moves * dMajor);
  }
  do {
    if (major.Gone() || minor.Gone()) return;
    if (majorIsY) {
      pen.Plot(minor.pos, major.pos);
    } else {
      pen.Plot(major.pos, minor.pos);
    }
    if (e >= 0) {
      e -= dMajor;
      minor.pos += minor.step;
    }
    major.pos += major.step;
    e += dMinor;
  } while (major.pos != major.end);
}

// The line from (x1, y1) towards (x2, y2); a line of length 0 draws
// nothing.
void DrawLine(const CLinePen& pen, long long x1, long long y1, long long x2, long long y2) {
  const long long dx = 2 * std::llabs(x2 - x1);
  const long long dy = 2 * std::llabs(y2 - y1);
  const CSize size = pen.Size();
  const LineAxis xAxis{x1, x2, x2 < x1 ? -1 : 1, size.cx};
  const LineAxis yAxis{y1, y2, y2 < y1 ? -1 : 1, size.cy};
  if (dy < dx) {
    if (x1 != x2) WalkLine(pen, xAxis, yAxis, dx, dy, false);
    return;
  }
  if (y1 != y2) WalkLine(pen, yAxis, xAxis, dy, dx, true);
}

}  // namespace

CPxPictEffectEbgfx::~CPxPictEffectEbgfx() = default;

void CPxPictEffectEbgfx::InPictCheck(const CPxPict* pict) {
  CPxPictEffect::InPictCheck(pict);
  if (m_type == PictTypeRgb && m_bitCount == 24) return;
  if (AfxMessageBox("画像はRGB24ではありません変換しますか？", MB_YESNO) != IDYES) {
    throw CString("RGB24にしか対応していないので、中止します。");
  }
  // The operations of this class change their pictures, so the picture
  // handed in is a changeable one.
  CPxPict* changeable = const_cast<CPxPict*>(pict);
  CPxPictEffectFormat format;
  format.ToRgb24(changeable);
  CPxPictEffect::InPictCheck(changeable);
}

void CPxPictEffectEbgfx::CheckPair(CPxPict* pict, CPxPict* src) {
  InPictCheck(pict);
  InPictCheck(src);
}

int CPxPictEffectEbgfx::Copy(CPxPict* pict, CPxPict* src) {
  CheckPair(pict, src);
  if (pict != src) pict->CopyFrom(src);
  return 1;
}

int CPxPictEffectEbgfx::Fill(CPxPict* pict, int red, int green, int blue) {
  CheckRgb(red, green, blue);
  InPictCheck(pict);
  FillArea(*pict, WholeArea(*pict), ColourOf(red, green, blue), -1, false);
  return 1;
}

int CPxPictEffectEbgfx::FillAlpha(CPxPict* pict, int red, int green, int blue, int a) {
  CheckRgba(red, green, blue, a);
  InPictCheck(pict);
  FillArea(*pict, WholeArea(*pict), ColourOf(red, green, blue), a, false);
  return 1;
}

int CPxPictEffectEbgfx::FillStippledGlass(CPxPict* pict, int red, int green, int blue) {
  CheckRgb(red, green, blue);
  InPictCheck(pict);
  FillArea(*pict, WholeArea(*pict), ColourOf(red, green, blue), -1, true);
  return 1;
}

int CPxPictEffectEbgfx::FillRect(CPxPict* pict, int red, int green, int blue, int x, int y, int width, int height) {
  CheckRgb(red, green, blue);
  InPictCheck(pict);
  FillArea(*pict, RectArea(*pict, x, y, width, height), ColourOf(red, green, blue), -1, false);
  return 1;
}

int CPxPictEffectEbgfx::FillRectAlpha(CPxPict* pict, int red, int green, int blue, int a, int x, int y, int width,
                                      int height) {
  CheckRgba(red, green, blue, a);
  InPictCheck(pict);
  FillArea(*pict, RectArea(*pict, x, y, width, height), ColourOf(red, green, blue), a, false);
  return 1;
}

int CPxPictEffectEbgfx::FillStippledGlassRect(CPxPict* pict, int red, int green, int blue, int x, int y, int width,
                                              int height) {
  CheckRgb(red, green, blue);
  InPictCheck(pict);
  FillArea(*pict, RectArea(*pict, x, y, width, height), ColourOf(red, green, blue), -1, true);
  return 1;
}

int CPxPictEffectEbgfx::Paste(CPxPict* pict, CPxPict* src, int x, int y) {
  CheckPair(pict, src);
  const Area area = CoveredArea(*pict, *src, x, y);
  // A picture pasted onto itself is read from a copy, so that no pixel is
  // read after it was overwritten.
  std::unique_ptr<CPxPict> copy;
  if (src == pict) {
    copy = std::make_unique<CPxPict>(src);
    src = copy.get();
  }
  CombineArea(*pict, *src, area, x, y, [](int, int s) { return s; });
  return 1;
}

int CPxPictEffectEbgfx::Combine(CPxPict* pict, CPxPict* src, EMode mode, int a, int x, int y) {
  if (mode == ModeBlend) CheckA(a);
  CheckPair(pict, src);
  const Area area = CoveredArea(*pict, *src, x, y);
  std::unique_ptr<CPxPict> copy;
  if (src == pict && (x != 0 || y != 0)) {
    copy = std::make_unique<CPxPict>(src);
    src = copy.get();
  }
  switch (mode) {
    case ModeBlend:
      CombineArea(*pict, *src, area, x, y, [a](int p, int s) { return BlendChannel(p, s, a); });
      break;
    case ModeDarken:
      CombineArea(*pict, *src, area, x, y, [](int p, int s) { return std::min(p, s); });
      break;
    case ModeDifference:
      CombineArea(*pict, *src, area, x, y, [](int p, int s) { return std::abs(p - s); });
      break;
    case ModeLighten:
      CombineArea(*pict, *src, area, x, y, [](int p, int s) { return std::max(p, s); });
      break;
    case ModeMultiply:
      CombineArea(*pict, *src, area, x, y, [](int p, int s) { return p * s / 256; });
      break;
    case ModeScreen:
      CombineArea(*pict, *src, area, x, y, [](int p, int s) { return 255 - (255 - p) * (255 - s) / 256; });
      break;
  }
  return 1;
}

int CPxPictEffectEbgfx::Blend(CPxPict* pict, CPxPict* src, int a) { return Combine(pict, src, ModeBlend, a, 0, 0); }
int CPxPictEffectEbgfx::Darken(CPxPict* pict, CPxPict* src) { return Combine(pict, src, ModeDarken, 0, 0, 0); }
int CPxPictEffectEbgfx::Difference(CPxPict* pict, CPxPict* src) {
  return Combine(pict, src, ModeDifference, 0, 0, 0);
}
int CPxPictEffectEbgfx::Lighten(CPxPict* pict, CPxPict* src) { return Combine(pict, src, ModeLighten, 0, 0, 0); }
int CPxPictEffectEbgfx::Multiply(CPxPict* pict, CPxPict* src) { return Combine(pict, src, ModeMultiply, 0, 0, 0); }
int CPxPictEffectEbgfx::Screen(CPxPict* pict, CPxPict* src) { return Combine(pict, src, ModeScreen, 0, 0, 0); }

int CPxPictEffectEbgfx::BlendAt(CPxPict* pict, CPxPict* src, int a, int x, int y) {
  return Combine(pict, src, ModeBlend, a, x, y);
}
int CPxPictEffectEbgfx::DarkenAt(CPxPict* pict, CPxPict* src, int x, int y) {
  return Combine(pict, src, ModeDarken, 0, x, y);
}
int CPxPictEffectEbgfx::DifferenceAt(CPxPict* pict, CPxPict* src, int x, int y) {
  return Combine(pict, src, ModeDifference, 0, x, y);
}
int CPxPictEffectEbgfx::LightenAt(CPxPict* pict, CPxPict* src, int x, int y) {
  return Combine(pict, src, ModeLighten, 0, x, y);
}
int CPxPictEffectEbgfx::MultiplyAt(CPxPict* pict, CPxPict* src, int x, int y) {
  return Combine(pict, src, ModeMultiply, 0, x, y);
}
int CPxPictEffectEbgfx::ScreenAt(CPxPict* pict, CPxPict* src, int x, int y) {
  return Combine(pict, src, ModeScreen, 0, x, y);
}

int CPxPictEffectEbgfx::Line(CPxPict* pict, int red, int green, int blue, int x1, int y1, int x2, int y2) {
  CheckRgb(red, green, blue);
  InPictCheck(pict);
  DrawLine(CLinePen(*pict, ColourOf(red, green, blue), -1), x1, y1, x2, y2);
  return 1;
}

int CPxPictEffectEbgfx::LineAlpha(CPxPict* pict, int red, int green, int blue, int a, int x1, int y1, int x2,
                                  int y2) {
  CheckRgba(red, green, blue, a);
  InPictCheck(pict);
  DrawLine(CLinePen(*pict, ColourOf(red, green, blue), a), x1, y1, x2, y2);
  return 1;
}
