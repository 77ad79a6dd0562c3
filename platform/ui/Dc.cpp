/*
 * Fills solid areas and draws device-independent bitmaps on a memory surface. The surface keeps
 * red in the high byte and COLORREF in the low one, so ToPixel and ToColour convert between them.
 * Both bitmap functions let a DibReader check the header and decode pixels, and StoredRow find the
 * scan line in memory. They write to the pixel array without SetPixel, so they must keep to
 * GetClipRect themselves.
 */
#include "platform/ui/Dc.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/UiHost.h"

namespace {
// Swaps red and blue: RGB(0x11, 0x22, 0x33) is the COLORREF 0x00332211 and becomes the pixel
// 0x00112233.
DWORD ToPixel(COLORREF c) {
  return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}
COLORREF ToColour(DWORD p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
}  // namespace

CDC::CDC(int width, int height, COLORREF fill) { CreateSurface(width, height, fill); }

// Negative sizes become 0, which gives an empty surface. The clip is reset to empty, which
// GetClipRect reads as the whole surface, so a clip set for an earlier surface does not carry
// over.
void CDC::CreateSurface(int width, int height, COLORREF fill) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), ToPixel(fill));
  m_clip = CRect();
}

// Intersects the clip with the surface. When the two do not meet, the edges come out crossed or
// equal; the drawing loops then run zero times and PtInRect finds no point inside.
CRect CDC::GetClipRect() const {
  const CRect surface(0, 0, m_width, m_height);
  if (m_clip.IsRectEmpty()) return surface;
  return CRect(std::max(m_clip.left, 0), std::max(m_clip.top, 0), std::min(m_clip.right, m_width),
               std::min(m_clip.bottom, m_height));
}

COLORREF CDC::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  return ToColour(m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)]);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  if (!GetClipRect().PtInRect(CPoint(x, y))) return CLR_INVALID;
  m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = ToPixel(colour);
  return colour;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  const CRect clip = GetClipRect();
  const int left = std::max(rect.left, clip.left);
  const int right = std::min(rect.right, clip.right);
  const int top = std::max(rect.top, clip.top);
  const int bottom = std::min(rect.bottom, clip.bottom);
  const DWORD pixel = ToPixel(colour);
  for (int y = top; y < bottom; ++y) {
    DWORD* row = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    // Beside the clip, right can be less than left; raising the end to left makes the range empty
    // instead of running backwards.
    std::fill(row + left, row + std::max(left, right), pixel);
  }
  // The fill colour also becomes the background colour, even when the clip let nothing be drawn.
  m_backColour = colour;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL /*forceBackground*/) {
  CPalette* previous = m_palette;
  m_palette = palette;
  return previous;
}

CSize CDC::GetTextExtent(const char* text) const {
  return UiHost().MeasureText(m_font.IsCreated() ? m_font : UiHost().MessageFont(), CString(text));
}

COLORREF CDC::SetTextColor(COLORREF colour) {
  const COLORREF previous = m_textColour;
  m_textColour = colour;
  return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  const COLORREF previous = m_backColour;
  m_backColour = colour;
  return previous;
}

// ---- device-independent bitmaps ---------------------------------------------------

namespace {
// Reads pixels of one bitmap: the header checked once, then 0x00RRGGBB by
// position (x, row counted from the first stored scan line).
class DibReader {
 public:
  // A failed check returns early and leaves m_valid false, so Valid() must be tested before
  // Pixel() is used. The size of bits is not known here; the caller must supply whole scan lines.
  DibReader(const BITMAPINFO* info, const void* bits) : m_bits(static_cast<const BYTE*>(bits)) {
    if (!info || !bits) return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return;
    m_bitCount = h.biBitCount;
    const bool known = m_bitCount == 1 || m_bitCount == 4 || m_bitCount == 8 || m_bitCount == 16 ||
                       m_bitCount == 24 || m_bitCount == 32;
    if (!known) return;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (m_bitCount == 16 || m_bitCount == 32))) {
      return;
    }
    m_width = h.biWidth;
    // Widened before the sign change, because the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    m_height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    m_topDown = h.biHeight < 0;
    // Scan lines are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4, so 16 bytes.
    m_lineSize = ((static_cast<unsigned long long>(m_width) * m_bitCount + 31) / 32) * 4;
    const BYTE* tail = reinterpret_cast<const BYTE*>(info) + h.biSize;
    if (m_bitCount <= 8) {
      const unsigned full = 1u << m_bitCount;
      // biClrUsed counts only when it shortens the table; 0 or a larger value means the full 2, 16
      // or 256 entries.
      m_colours = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
      m_table = reinterpret_cast<const RGBQUAD*>(tail);
    } else if (h.biCompression == BI_BITFIELDS) {
      const DWORD* masks = reinterpret_cast<const DWORD*>(tail);
      SetMasks(masks[0], masks[1], masks[2]);
    } else if (m_bitCount == 16) {
      SetMasks(0x7C00, 0x03E0, 0x001F);
    } else {
      SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    }
    m_valid = true;
  }

  bool Valid() const { return m_valid; }
  long long Width() const { return m_width; }
  long long Height() const { return m_height; }
  bool TopDown() const { return m_topDown; }

  // x in 0..width-1; stored is the index of the scan line in memory.
  DWORD Pixel(long long x, long long stored) const {
    const BYTE* row = m_bits + static_cast<size_t>(stored) * m_lineSize;
    switch (m_bitCount) {
      case 1:
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1 and shifts it by 7 - 2 =
        // 5.
        return Indexed((row[x >> 3] >> (7 - (x & 7))) & 1);
      case 4:
        return Indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
      case 8:
        return Indexed(row[x]);
      case 16:
        return Masked(static_cast<DWORD>(row[2 * x]) | (static_cast<DWORD>(row[2 * x + 1]) << 8));
      case 24:
        return (static_cast<DWORD>(row[3 * x + 2]) << 16) | (static_cast<DWORD>(row[3 * x + 1]) << 8) | row[3 * x];
      default:
        return Masked(static_cast<DWORD>(row[4 * x]) | (static_cast<DWORD>(row[4 * x + 1]) << 8) |
                      (static_cast<DWORD>(row[4 * x + 2]) << 16) | (static_cast<DWORD>(row[4 * x + 3]) << 24));
    }
  }

 private:
  struct Channel {
    DWORD mask = 0;
    int shift = 0;
    DWORD max = 0;
  };
  // Finds the lowest set bit and the channel's largest value: 0x03E0 gives shift 5 and max 31. A
  // zero mask must return early, since the loop would find no bit to stop at.
  static Channel MakeChannel(DWORD mask) {
    Channel c;
    c.mask = mask;
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    c.max = mask >> c.shift;
    return c;
  }
  void SetMasks(DWORD r, DWORD g, DWORD b) {
    m_red = MakeChannel(r);
    m_green = MakeChannel(g);
    m_blue = MakeChannel(b);
  }
  // Stretches a channel to 0..255; adding max / 2 rounds to nearest. For max 31, the value 16
  // gives (4080 + 15) / 31 = 132 and 31 gives 255. A channel with no mask yields 0.
  static DWORD Scale(DWORD value, const Channel& c) {
    if (!c.max) return 0;
    return static_cast<DWORD>((static_cast<unsigned long long>((value & c.mask) >> c.shift) * 255 + c.max / 2) / c.max);
  }
  DWORD Masked(DWORD value) const {
    return (Scale(value, m_red) << 16) | (Scale(value, m_green) << 8) | Scale(value, m_blue);
  }
  DWORD Indexed(unsigned index) const {
    // An index beyond a shortened colour table is drawn black instead of reading past the table.
    if (index >= m_colours) return 0;
    const RGBQUAD& q = m_table[index];
    return (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbGreen) << 8) | q.rgbBlue;
  }

  const BYTE* m_bits;
  bool m_valid = false;
  int m_bitCount = 0;
  long long m_width = 0;
  long long m_height = 0;
  bool m_topDown = false;
  unsigned long long m_lineSize = 0;
  const RGBQUAD* m_table = nullptr;
  unsigned m_colours = 0;
  Channel m_red, m_green, m_blue;
};

// The memory scan line that holds image row y (counted from the top), or
// -1 when the band in bits does not hold it.
long long StoredRow(const DibReader& dib, long long yFromTop, long long startScan, long long scanLines) {
  if (yFromTop < 0 || yFromTop >= dib.Height()) return -1;
  // Scan lines are numbered from the bottom for bottom-up bitmaps.
  const long long scan = dib.TopDown() ? yFromTop : dib.Height() - 1 - yFromTop;
  if (scan < startScan || scan >= startScan + scanLines) return -1;
  return scan - startScan;
}
}  // namespace

// Draws without scaling. Each row and column is tested against the clip, the bitmap and the band
// in bits, so whatever falls outside leaves the surface untouched. The result counts the scan
// lines supplied, at most the bitmap's height, even if the clip hid them.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colourUse) {
  if (!dc || colourUse != DIB_RGB_COLORS) return 0;
  const DibReader dib(info, bits);
  if (!dib.Valid()) return 0;
  const CRect clip = dc->GetClipRect();
  DWORD* pixels = dc->Pixels();
  const long long w = std::min<long long>(width, dib.Width());
  const long long h = std::min<long long>(height, dib.Height());
  const long long lines = std::min<long long>(scanLines, dib.Height());
  for (long long j = 0; j < h; ++j) {
    const long long dy = yDest + j;
    if (dy < clip.top || dy >= clip.bottom) continue;
    // Bottom-up bitmaps measure ySrc from their lower edge.
    const long long sy = dib.TopDown() ? ySrc + j : dib.Height() - ySrc - h + j;
    // With 10 bottom-up rows, ySrc = 2 and h = 3, sy runs 5, 6, 7 from the top, which are scans 4,
    // 3, 2.
    const long long stored = StoredRow(dib, sy, startScan, lines);
    if (stored < 0) continue;
    DWORD* row = pixels + dy * dc->Width();
    for (long long i = 0; i < w; ++i) {
      const long long dx = xDest + i;
      const long long sx = xSrc + i;
      if (dx < clip.left || dx >= clip.right || sx < 0 || sx >= dib.Width()) continue;
      row[dx] = dib.Pixel(sx, stored);
    }
  }
  return static_cast<int>(lines);
}

// Walks the destination pixels and looks up a source pixel for each, so enlarging leaves no gaps.
// bits must hold the whole bitmap, as no band is passed. The result is the destination height
// before clipping.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT colourUse, DWORD /*rop*/) {
  if (!dc || colourUse != DIB_RGB_COLORS || destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) {
    return 0;
  }
  const DibReader dib(info, bits);
  if (!dib.Valid()) return 0;
  // A negative size on one side only mirrors the picture along that axis.
  const bool mirrorX = (destWidth < 0) != (srcWidth < 0);
  const bool mirrorY = (destHeight < 0) != (srcHeight < 0);
  const long long dw = std::llabs(destWidth);
  const long long dh = std::llabs(destHeight);
  const long long sw = std::llabs(srcWidth);
  const long long sh = std::llabs(srcHeight);
  // A negative size extends leftwards from xDest and includes it: xDest = 10 with width -4 covers
  // columns 7 to 10.
  const long long left = destWidth < 0 ? xDest + destWidth + 1 : xDest;
  const long long top = destHeight < 0 ? yDest + destHeight + 1 : yDest;
  const CRect clip = dc->GetClipRect();
  DWORD* pixels = dc->Pixels();
  // Only the destination pixels inside the clip are visited.
  const long long firstY = std::max<long long>(top, clip.top);
  const long long endY = std::min<long long>(top + dh, clip.bottom);
  const long long firstX = std::max<long long>(left, clip.left);
  const long long endX = std::min<long long>(left + dw, clip.right);
  for (long long dy = firstY; dy < endY; ++dy) {
    const long long j = dy - top;
    const long long v = mirrorY ? dh - 1 - j : j;
    // Finds the source row under the pixel's centre in whole numbers: stretching 2 rows to 4, v =
    // 0, 1, 2, 3 gives 0, 0, 1, 1.
    const long long offset = (2 * v + 1) * sh / (2 * dh);
    // Bottom-up bitmaps measure ySrc from their lower edge.
    const long long fromTop = dib.TopDown() ? ySrc + offset : dib.Height() - ySrc - sh + offset;
    const long long stored = StoredRow(dib, fromTop, 0, dib.Height());
    if (stored < 0) continue;
    DWORD* row = pixels + dy * dc->Width();
    for (long long dx = firstX; dx < endX; ++dx) {
      const long long i = dx - left;
      const long long u = mirrorX ? dw - 1 - i : i;
      const long long sx = xSrc + (2 * u + 1) * sw / (2 * dw);
      if (sx < 0 || sx >= dib.Width()) continue;
      row[dx] = dib.Pixel(sx, stored);
    }
  }
  return static_cast<int>(dh);
}
