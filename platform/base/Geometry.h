// Plain sizes, points and rectangles in device units.
#pragma once

#include <utility>

#include "platform/base/Types.h"

struct PX_DLL_EXPORT CSize {
  int cx = 0;
  int cy = 0;
  CSize() = default;
  CSize(int x, int y) : cx(x), cy(y) {}
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
  friend bool operator!=(const CSize& a, const CSize& b) { return !(a == b); }
};

struct PX_DLL_EXPORT CPoint {
  int x = 0;
  int y = 0;
  CPoint() = default;
  CPoint(int px, int py) : x(px), y(py) {}
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
};

// Right and bottom are exclusive, as on the original platform.
struct PX_DLL_EXPORT CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  // The far edges are origin plus size: x 5 with width 10 gives right 15, so the last column
  // inside is 14.
  CRect(CPoint topLeft, CSize size)
      : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

  // Negative while the edges are reversed: left 10 and right 4 give -6, and NormalizeRect turns
  // that into 6.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // A rectangle with reversed edges counts as empty too, not just one of zero size.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  // With left 0 and right 10, x 9 is inside and x 10 is not, so rectangles that share an edge have
  // no point in common.
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  // Both sides move, so the width changes by twice dx: 0..10 by 3 becomes -3..13, width 16.
  // Negative values shrink it, and -6 would reverse the edges to 6..4.
  void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};
