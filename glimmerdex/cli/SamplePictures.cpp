/*
 * Draws six small test pictures pixel by pixel and lists them in a table that pairs a file stem
 * and a pixel layout with the function that draws it. Nothing is drawn until a caller walks the
 * table and calls a row's make, which hands over a new picture the caller then owns. The drawing
 * functions share no state. They all call Create first with the size, depth and type, then write
 * packed pixels through GetLineArray.
 */
#include "glimmerdex/cli/SamplePictures.h"

namespace {
// Stores the bytes as blue, green, red, so pixel 10 fills bytes 30 to 32 of its line. The caller
// keeps x and y inside the picture.
void PutRgb24(CPxPict& pict, int x, int y, int r, int g, int b) {
  unsigned char* p = pict.GetLineArray()[y] + 3 * x;
  p[0] = static_cast<unsigned char>(b);
  p[1] = static_cast<unsigned char>(g);
  p[2] = static_cast<unsigned char>(r);
}

// Red across, green down, blue against red.
std::unique_ptr<CPxPict> GradientRgb24() {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(256, 192, 24, PictTypeRgb);
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 256; ++x) PutRgb24(*pict, x, y, x, y * 255 / 191, 255 - x);
  }
  return pict;
}

// The same gradient in 5-6-5 bit fields.
std::unique_ptr<CPxPict> GradientRgb16() {
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  auto pict = std::make_unique<CPxPict>();
  pict->Create(128, 96, 16, PictTypeRgb, nullptr, masks);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 128; ++x) {
      const unsigned r = x * 31 / 127;
      const unsigned g = y * 63 / 95;
      const unsigned b = 31 - r;
      // The low byte is stored first. At the top right corner r is 31 and g and b are 0, so the
      // pixel 0xF800 becomes 00 F8.
      const unsigned pixel = (r << 11) | (g << 5) | b;
      pict->GetLineArray()[y][2 * x] = static_cast<unsigned char>(pixel);
      pict->GetLineArray()[y][2 * x + 1] = static_cast<unsigned char>(pixel >> 8);
    }
  }
  return pict;
}

// Eight colour bars over a gray ramp of the remaining palette entries.
std::unique_ptr<CPxPict> BarsIndex8() {
  RGBQUAD palette[256] = {};
  const BYTE bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                           {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};  // red, green, blue
  for (int i = 0; i < 8; ++i) palette[i] = RGBQUAD{bars[i][2], bars[i][1], bars[i][0], 0};
  for (int i = 8; i < 256; ++i) {
    // Spreads 248 entries over the full range: entry 8 gives 0 and entry 255 gives 247 * 255 / 247
    // = 255.
    const BYTE level = static_cast<BYTE>((i - 8) * 255 / 247);
    palette[i] = RGBQUAD{level, level, level, 0};
  }
  auto pict = std::make_unique<CPxPict>();
  pict->Create(256, 96, 8, PictTypeIndex, palette);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 256; ++x) {
      // The lower part skips the eight bar colours: x = 0 gives entry 8, x = 128 gives 131 and x =
      // 255 gives 255.
      pict->GetLineArray()[y][x] = static_cast<unsigned char>(y < 64 ? x / 32 : 8 + x * 247 / 255);
    }
  }
  return pict;
}

std::unique_ptr<CPxPict> RampGray8() {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(256, 64, 8, PictTypeGray);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 256; ++x) pict->GetLineArray()[y][x] = static_cast<unsigned char>(x);
  }
  return pict;
}

// The sixteen colours of the default palette as vertical stripes.
std::unique_ptr<CPxPict> StripesIndex4() {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(128, 64, 4, PictTypeIndex);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; x += 2) {
      // One byte holds two pixels, the left one in the high half. At x = 16 both halves are 2,
      // giving 0x22.
      pict->GetLineArray()[y][x / 2] = static_cast<unsigned char>(((x / 8) << 4) | ((x + 1) / 8));
    }
  }
  return pict;
}

// Black and white squares of 8 pixels.
std::unique_ptr<CPxPict> CheckerMono1() {
  auto pict = std::make_unique<CPxPict>();
  pict->Create(64, 64, 1, PictTypeIndex);
  for (int y = 0; y < 64; ++y) {
    for (int byte = 0; byte < 8; ++byte) pict->GetLineArray()[y][byte] = ((byte + y / 8) % 2) ? 0xFF : 0x00;
  }
  return pict;
}
}  // namespace

const std::vector<SamplePicture>& SamplePictures() {
  static const std::vector<SamplePicture> samples = {
      {"gradient-rgb24", PictLayoutRgb24, GradientRgb24}, {"gradient-rgb16", PictLayoutRgb16, GradientRgb16},
      {"bars-index8", PictLayoutIndex8, BarsIndex8},       {"ramp-gray8", PictLayoutGray8, RampGray8},
      {"stripes-index4", PictLayoutIndex4, StripesIndex4}, {"checker-mono1", PictLayoutMono1, CheckerMono1},
  };
  return samples;
}
