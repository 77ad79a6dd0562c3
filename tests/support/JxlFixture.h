// JPEG XL files made in the tests with libjxl's own encoder, and libjxl's
// own decoding of them: lossless files whose pixels are known exactly,
// lossy ones, 8 and 16 bits, gray, alpha, a stored orientation, a named
// colour space and an animation of two frames.
#pragma once

#include <vector>

using JxlBytes = std::vector<unsigned char>;

struct JxlSpec {
  int width = 16;
  int height = 12;
  int bits = 8;  // 8 or 16
  bool gray = false;
  bool alpha = false;
  bool lossless = true;
  int orientation = 1;  // the field of the header, 1 to 8
  bool displayP3 = false;  // else sRGB
  bool animated = false;   // two frames
  bool container = false;  // the codestream in the box container
};

// The samples the encoder is given: red, green, blue (one gray sample for
// gray pictures), then alpha, each of bits (two bytes, low first, for 16),
// rows top to bottom as the codestream stores them.
JxlBytes JxlPattern(const JxlSpec& spec);
JxlBytes EncodeJxl(const JxlSpec& spec);
// libjxl's decoding of file to 8-bit red, green, blue, its orientation
// applied or kept; empty when libjxl refuses the file.
JxlBytes DecodeJxlRgb(const JxlBytes& file, bool keepOrientation, int* width, int* height);
