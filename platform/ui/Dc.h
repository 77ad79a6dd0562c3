// A memory device context: a surface of 32-bit pixels (0x00RRGGBB,
// top-down) that pictures draw onto and that a host puts on the screen.
// Owner-drawn controls and windows paint into one (OnDrawItem, OnPaint).
#pragma once

#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class PX_DLL_EXPORT CDC {
 public:
  CDC() = default;
  CDC(int width, int height, COLORREF fill = RGB(255, 255, 255));
  // Makes (or remakes) the surface; pixels are filled with fill.
  void CreateSurface(int width, int height, COLORREF fill = RGB(255, 255, 255));
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Row y starts at Pixels() + y * Width(); each pixel is 0x00RRGGBB.
  const DWORD* Pixels() const { return m_pixels.data(); }
  DWORD* Pixels() { return m_pixels.data(); }

  // Colours here are COLORREF (0x00BBGGRR) as everywhere in the layer.
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside
  COLORREF SetPixel(int x, int y, COLORREF colour);
  void FillSolidRect(const CRect& rect, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) { FillSolidRect(CRect(x, y, x + cx, y + cy), colour); }
  // Drawing is clipped to this rectangle (the surface when empty).
  void SetClipRect(const CRect& rect) { m_clip = rect; }
  CRect GetClipRect() const;

  // The palette selected for drawing. Pictures drawn with DIB_RGB_COLORS
  // take their colours from their own table, so a selected palette does
  // not change them on this true-colour surface.
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette() { return 0; }
  void SelectFont(const CFont& font) { m_font = font; }
  const CFont& GetFont() const { return m_font; }
  // Size of text in the selected font (the host's metrics; lines split at '\n').
  CSize GetTextExtent(const char* text) const;
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<DWORD> m_pixels;
  CRect m_clip;
  CPalette* m_palette = nullptr;
  CFont m_font;
  COLORREF m_textColour = 0;
  COLORREF m_backColour = RGB(255, 255, 255);
};
using HDC = CDC*;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr UINT DIB_PAL_COLORS = 1;

// Copies the w x h rectangle at (xSrc, ySrc) of a device-independent bitmap
// to (xDest, yDest). Top-down bitmaps (negative biHeight) count source rows
// from the top, bottom-up ones from the bottom. bits holds scan lines
// startScan .. startScan + scanLines - 1. Palette pictures go through their
// colour table; 16- and 32-bit ones through their masks (bit fields) or
// the 5-5-5 and 8-8-8 defaults. Returns the number of scan lines drawn, 0
// when the header is not one it can draw.
PX_DLL_EXPORT int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                                    UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                                    UINT colourUse);
// Scales the srcWidth x srcHeight rectangle at (xSrc, ySrc) into the
// destWidth x destHeight rectangle at (xDest, yDest), each destination
// pixel taking the source pixel under its centre (negative sizes mirror).
// Returns the number of scan lines copied, 0 on failure.
PX_DLL_EXPORT int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                                UINT colourUse, DWORD rop);
