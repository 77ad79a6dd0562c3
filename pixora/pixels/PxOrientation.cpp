#include "pixora/pixels/PxOrientation.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "pixora/core/PxPict.h"

bool IsOrientation(int value) { return value >= 1 && value <= 8; }

bool OrientationTransposes(int orientation) { return orientation >= 5 && orientation <= 8; }

namespace {

// Where the pixel (x, y) of the upright picture (width w, height h) comes
// from in the stored one (width sw, height sh).
struct SourceOf {
  int orientation;
  int sw;
  int sh;
  void operator()(int x, int y, int& sx, int& sy) const {
    switch (orientation) {
      case 2: sx = sw - 1 - x; sy = y; break;
      case 3: sx = sw - 1 - x; sy = sh - 1 - y; break;
      case 4: sx = x; sy = sh - 1 - y; break;
      case 5: sx = y; sy = x; break;
      case 6: sx = y; sy = sh - 1 - x; break;
      case 7: sx = sw - 1 - y; sy = sh - 1 - x; break;
      case 8: sx = sw - 1 - y; sy = x; break;
      default: sx = x; sy = y; break;
    }
  }
};

// Pixels of whole bytes (8 to 32 bits). Along a row of the upright picture
// the source moves by a fixed step in x or in y, so the orientation is
// looked at once per row, not per pixel.
template <size_t Bytes>
void TurnWholeBytes(unsigned char** src, unsigned char** dst, int width, int height, const SourceOf& from) {
  for (int y = 0; y < height; ++y) {
    int sx = 0;
    int sy = 0;
    from(0, y, sx, sy);
    int nextX = sx;
    int nextY = sy;
    if (width > 1) from(1, y, nextX, nextY);
    const ptrdiff_t stepX = nextX - sx;
    const ptrdiff_t stepY = nextY - sy;
    unsigned char* out = dst[y];
    if (stepY == 0) {
      const unsigned char* in = src[sy] + static_cast<ptrdiff_t>(sx) * static_cast<ptrdiff_t>(Bytes);
      const ptrdiff_t step = stepX * static_cast<ptrdiff_t>(Bytes);
      for (int x = 0; x < width; ++x, in += step, out += Bytes) std::memcpy(out, in, Bytes);
    } else {
      const size_t column = static_cast<size_t>(sx) * Bytes;
      ptrdiff_t row = sy;
      for (int x = 0; x < width; ++x, row += stepY, out += Bytes) std::memcpy(out, src[row] + column, Bytes);
    }
  }
}

// 1- and 4-bit pixels are packed from the most significant bit down; the
// destination rows start cleared.
void TurnPacked(unsigned char** src, unsigned char** dst, int width, int height, int bits, const SourceOf& from) {
  const int perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (int y = 0; y < height; ++y) {
    unsigned char* out = dst[y];
    for (int x = 0; x < width; ++x) {
      int sx = 0;
      int sy = 0;
      from(x, y, sx, sy);
      const int sshift = 8 - bits * (sx % perByte + 1);
      const unsigned value = (src[sy][sx / perByte] >> sshift) & mask;
      const int dshift = 8 - bits * (x % perByte + 1);
      out[x / perByte] = static_cast<unsigned char>(out[x / perByte] | (value << dshift));
    }
  }
}

}  // namespace

void ApplyOrientation(CPxPict* pict, int orientation) {
  if (!pict || pict->IsEmpty() || !IsOrientation(orientation) || orientation == 1) return;
  const CSize stored = pict->GetSize();
  const bool transposes = OrientationTransposes(orientation);
  const int width = transposes ? stored.cy : stored.cx;
  const int height = transposes ? stored.cx : stored.cy;
  const int bitCount = pict->GetBitCount();

  DWORD masks[3] = {};
  const DWORD* maskArg = nullptr;
  if ((bitCount == 16 || bitCount == 32) && pict->GetBitMask()) {
    const BmpBitMask* bitMask = pict->GetBitMask();
    masks[0] = bitMask->Red.Mask;
    masks[1] = bitMask->Green.Mask;
    masks[2] = bitMask->Blue.Mask;
    maskArg = masks;
  }
  auto turned = std::make_unique<CPxPict>();
  // Packed pixels are or-ed into their bytes, so those rows start cleared.
  turned->Create(width, height, bitCount, pict->GetPictType(), bitCount <= 8 ? pict->GetRgbquad() : nullptr, maskArg,
                 bitCount < 8 ? PixelsCleared : PixelsToBeWritten);

  const SourceOf from{orientation, stored.cx, stored.cy};
  if (bitCount < 8) {
    TurnPacked(pict->GetLineArray(), turned->GetLineArray(), width, height, bitCount, from);
  } else {
    unsigned char** src = pict->GetLineArray();
    unsigned char** dst = turned->GetLineArray();
    switch (bitCount) {
      case 8: TurnWholeBytes<1>(src, dst, width, height, from); break;
      case 16: TurnWholeBytes<2>(src, dst, width, height, from); break;
      case 24: TurnWholeBytes<3>(src, dst, width, height, from); break;
      default: TurnWholeBytes<4>(src, dst, width, height, from); break;
    }
  }
  pict->MoveFrom(turned.get());
}
