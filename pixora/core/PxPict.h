// The one in-memory picture of the library: a top-down device-independent
// bitmap with its header, palette or colour masks, padded rows with four
// spare rows above and below, a table of row pointers and a palette object.
#pragma once

#include <memory>

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictBuffer.h"
#include "platform/base/Bitmap.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Object.h"

class CDC;
using HDC = CDC*;

// The pixel layout; stored as a plain int. 3 is not used.
enum EPictType : int {
  PictTypeNone = 0,
  PictTypeRgb = 1,
  PictTypeIndex = 2,
  PictTypeGray = 4,
};

// How Create starts the pixels: cleared, or left as memory held them for a
// reader that writes every pixel of every row itself.
enum EPixelStart : int {
  PixelsCleared = 0,
  PixelsToBeWritten = 1,
};

// One colour channel of a 16- or 32-bit picture.
struct BmpChannelMask {
  DWORD Mask;
  DWORD Shift;  // index of the lowest set bit (0 for an empty mask)
  DWORD Bits;   // bits from the lowest to the highest set bit
  DWORD Max;    // (1 << Bits) - 1
  DWORD Norm;   // Mask >> Shift
};

struct BmpBitMask {
  BmpChannelMask Red;
  BmpChannelMask Green;
  BmpChannelMask Blue;
};

// Standard masks (red, green, blue) to pass to Create.
PIXORA_API extern const DWORD StdRGB555Mask[3];
PIXORA_API extern const DWORD StdRGB888Mask[3];

class PIXORA_API CPxPict : public CObject {
 public:
  CPxPict();
  // A deep copy of src (an empty picture when src is null or empty).
  explicit CPxPict(CPxPict* src);
  CPxPict(const CPxPict&) = delete;
  CPxPict& operator=(const CPxPict&) = delete;
  ~CPxPict() override;
  PX_DECLARE_RUNTIME_CLASS()

  // Frees everything; the picture becomes empty.
  virtual void Initialize();
  // Makes a new picture in place. height may be negative (its absolute
  // value is used); palette and masks may be null. The pixels start cleared
  // unless start says the caller writes them all; the padding at the end of
  // each row and the spare rows are cleared either way.
  void Create(int width, int height, int bitcount, EPictType type, const RGBQUAD* palette = nullptr,
              const DWORD* masks = nullptr, EPixelStart start = PixelsCleared);
  // Throws what Create throws for a layout it refuses: a zero size, a bit
  // count other than 1, 4, 8, 16, 24 and 32, rows or pixels beyond the
  // limits below.
  static void CheckLayout(int width, int height, int bitcount);
  // The text CheckLayout throws for the layout, or an empty text.
  static CString LayoutRefusal(int width, int height, int bitcount);
  // Clears rows first .. height - 1: for a reader of a picture made with
  // PixelsToBeWritten that stopped before its last row.
  void ClearRowsFrom(int first);
  // Takes over src's memory; src becomes empty.
  virtual void MoveFrom(CPxPict* src);
  void CopyFrom(CPxPict* src);
  void CopyTo(CPxPict* dst);

  void Draw(HDC dc);
  void Draw(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc);
  void StrechDraw(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc);

  CSize GetSize() const { return CSize(m_width, m_height); }
  EPictType GetPictType() const { return m_pictType; }
  int GetBitCount() const { return m_bitCount; }
  int GetTableColors() const { return m_tableColors; }
  // Recomputes the row size from width and bit count, stores and returns it.
  DWORD GetLineSize();
  RGBQUAD* GetRgbquad() const;
  BITMAPINFO* GetBmInfo() const { return reinterpret_cast<BITMAPINFO*>(m_info.get()); }
  CPalette* GetPalette() const { return m_palette.get(); }
  unsigned char* GetBits() const { return m_bits; }
  unsigned char** GetLineArray() const { return m_lines.get(); }
  BmpBitMask* GetBitMask() const { return m_bitMask.get(); }
  int IsEmpty() const { return (m_info == nullptr || !m_buffer) ? 1 : 0; }
  // Size in bytes of the info block (header plus masks plus palette).
  size_t GetInfoSize() const { return m_infoSize; }

  // Bytes per row: ((width * bitcount + 31) >> 5) * 4, the word count kept
  // in 16 bits as the original layout does.
  static DWORD BytesPerLine(DWORD width, WORD bitcount);
  // The largest number of 32-bit words in a row, and of pixel-buffer bytes;
  // Create refuses pictures beyond them.
  static constexpr DWORD kMaxLineWords = 0xFFFF;
  static constexpr unsigned long long kMaxBufferBytes = 1ull << 30;
  // The pixel memory of a large picture is kept, when it is freed, for the
  // thread's next picture; this frees what the calling thread keeps.
  static void FreeSpareMemory();
  // The bytes the calling thread keeps so (0 when none).
  static size_t SpareMemoryBytes();
  // The shift, width, largest value and normalised mask of one channel of
  // a 16- or 32-bit pixel, from its mask.
  static void MakeChannelMask(DWORD mask, BmpChannelMask& channel);

 private:
  void CreateBitsMem(EPixelStart start);
  void CreatePalette();
  void BuildLineTable();

  // The pixel rows with the spare rows around them; m_bits is the first
  // row inside it and m_lines points at each row.
  pxpict::PixelBuffer m_buffer;
  unsigned char* m_bits = nullptr;
  std::unique_ptr<unsigned char*[]> m_lines;
  // The info block: header, then masks or palette (GetInfoSize bytes).
  std::unique_ptr<unsigned char[]> m_info;
  std::unique_ptr<CPalette> m_palette;
  int m_width = 0;
  int m_height = 0;
  int m_tableColors = 0;
  int m_bitCount = 0;
  DWORD m_lineSize = 0;
  EPictType m_pictType = PictTypeNone;
  std::unique_ptr<BmpBitMask> m_bitMask;
  size_t m_infoSize = 0;
};
