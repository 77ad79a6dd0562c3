// Helpers of the BMP tests: a bitmap laid out field by field, reading bytes
// through the coder, and pixel access.
#pragma once

#include <string>
#include <vector>

#include "pixora/core/PxPict.h"
#include "platform/base/CString.h"

// A Windows bitmap. Defaults: a 1x1 24-bit picture without pixel data.
struct BmpFixture {
  WORD type = 0x4D42;     // "BM"
  DWORD headerSize = 40;  // 40 Windows, 12 OS/2 (use Os2Bytes), 52, 56, 108 (V4), 124 (V5)
  LONG width = 1;
  LONG height = 1;  // positive: the bottom row comes first
  WORD planes = 1;
  WORD bitCount = 24;
  DWORD compression = 0;    // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  DWORD imageSize = 0;      // bytes of run-length data
  // Fields of the longer headers, each written when headerSize reaches it;
  // the bytes of a header size no version has are zero after the first 40.
  DWORD masks[4] = {};            // red, green, blue (52 on), alpha (56 on)
  DWORD colorSpace = 0x73524742;  // "sRGB" (108 on)
  DWORD profileData = 0;          // profile offset from the header (124)
  DWORD profileSize = 0;
  std::vector<BYTE> table;  // masks or colour table after the header
  int offsetDelta = 0;      // added to the pixel-data offset; positive values add gap bytes
  std::vector<BYTE> pixels;

  std::vector<BYTE> Bytes() const;
};

// An OS/2 bitmap: 14-byte file header, 12-byte header, three-byte colour
// entries, pixels.
std::vector<BYTE> Os2Bytes(WORD width, WORD height, WORD bitCount, const std::vector<BYTE>& table,
                           const std::vector<BYTE>& pixels, WORD planes = 1);

// Little-endian byte helpers for fixtures.
void AppendLe16(std::vector<BYTE>& out, WORD value);
void AppendLe32(std::vector<BYTE>& out, DWORD value);

// Reads bytes as a .bmp file through the coder; "" on success, else the
// thrown text ("<file exception>" for a file exception).
CString ReadBmpBytes(const std::vector<BYTE>& bytes, CPxPict& pict);
CString ReadBmpFile(const CString& path, CPxPict& pict);
CString ReadBmpInfoBytes(const std::vector<BYTE>& bytes, int& bitCount, CSize& size);

// The palette index of pixel (x, y) of a 1-, 4- or 8-bit picture.
int IndexAt(const CPxPict& pict, int x, int y);
// The rows of an index picture, top to bottom.
std::vector<std::vector<int>> IndexRows(const CPxPict& pict);
