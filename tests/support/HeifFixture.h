// HEIC and AVIF files made in the tests with libheif's own encoders, and
// libheif's own decoding of them to check the reader against: 8, 10 and 12
// bits, alpha, the rotation and mirror boxes libheif writes for an
// orientation, an EXIF block and an ICC profile, and a 2 x 2 grid built box
// by box around four tiles libheif encoded.
#pragma once

#include <vector>

using HeifBytes = std::vector<unsigned char>;

struct HeifSpec {
  int width = 16;
  int height = 12;
  int bits = 8;  // 8, 10 or 12
  bool alpha = false;
  bool av1 = false;  // AVIF (AV1) instead of HEIC (HEVC)
  // The orientation (1 to 8) libheif writes as rotation and mirror boxes.
  int orientation = 1;
  // An EXIF block holding only this Orientation tag (0: no block).
  int exifOrientation = 0;
  HeifBytes iccProfile;
  // Colour codes (nclx) with these primaries and sRGB's curve (0: none set).
  int nclxPrimaries = 0;
  // The pattern's first value, so that tiles of one grid differ.
  int seed = 0;
};

HeifBytes EncodeHeif(const HeifSpec& spec);
// A HEIC grid of 2 x 2 tiles of tileWidth x tileHeight each, every tile
// encoded by libheif on its own, the picture cut to width x height. The
// tiles' own files go to tileFiles, left to right, top to bottom.
HeifBytes MakeHeifGrid(int tileWidth, int tileHeight, int width, int height, std::vector<HeifBytes>* tileFiles);
// libheif's own decoding of file to red, green, blue bytes (8 bits), or to
// 16-bit samples when deep (two bytes each, low first), with or without the
// file's transforms; empty when libheif refuses the file.
HeifBytes DecodeHeifRgb(const HeifBytes& file, bool deep, bool ignoreTransforms, int* width, int* height);
