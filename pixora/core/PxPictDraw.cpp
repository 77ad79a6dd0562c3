// Drawing a picture onto a device context of the window layer: the whole
// picture, a part of it, or stretched into a rectangle. The picture is a
// top-down bitmap, so source rows count from its top.
#include "pixora/core/PxPict.h"
#include "platform/ui/Dc.h"

void CPxPict::Draw(HDC dc) { Draw(dc, 0, 0, m_width, m_height, 0, 0); }

void CPxPict::Draw(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc) {
  if (!dc || IsEmpty()) return;
  if (width == -1) width = m_width;
  if (height == -1) height = m_height;
  if (width <= 0 || height <= 0) return;
  // The palette goes in as a background palette and comes out again; the
  // colours themselves come from the picture's own table.
  CPalette* previous = m_palette ? dc->SelectPalette(m_palette.get(), TRUE) : nullptr;
  SetDIBitsToDevice(dc, xDest, yDest, static_cast<DWORD>(width), static_cast<DWORD>(height), xSrc, ySrc, 0,
                    static_cast<UINT>(m_height), m_bits, GetBmInfo(), DIB_RGB_COLORS);
  if (m_palette) dc->SelectPalette(previous, TRUE);
}

void CPxPict::StrechDraw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc) {
  if (!dc || IsEmpty()) return;
  if (destWidth == -1) destWidth = m_width;
  if (destHeight == -1) destHeight = m_height;
  StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, m_width, m_height, m_bits, GetBmInfo(),
                DIB_RGB_COLORS, SRCCOPY);
}
