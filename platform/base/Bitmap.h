// Device-independent bitmap records with the exact byte layouts of the BMP
// file format, and the logical palette that is built from them.
#pragma once

#include <vector>

#include "platform/base/Types.h"

#pragma pack(push, 1)
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
#pragma pack(pop)

static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY is 4 bytes");

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// A logical palette object: the entries of a LOGPALETTE, kept by value.
class PX_DLL_EXPORT CPalette {
 public:
  CPalette() = default;
  // Takes the entries of a LOGPALETTE; false when it holds none.
  BOOL CreatePalette(const LOGPALETTE* logPalette);
  BOOL DeleteObject();
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }
  bool IsCreated() const { return m_created; }

 private:
  std::vector<PALETTEENTRY> m_entries;
  bool m_created = false;
};
