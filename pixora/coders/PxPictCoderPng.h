// PNG files through libpng. Palette files of 1, 4 and 8 bits read as palette
// pictures of the same depth and 2-bit palette files as 4-bit ones; gray
// files read as 8-bit gray pictures, except 1-bit gray, which stays a
// black and white 1-bit picture; RGB files of 8 and 16 bits read as 24-bit
// pictures. Alpha, transparency, gamma and text are not taken from the file.
// ReadInfo reports the file's own bits per pixel (48 for 16-bit RGB, 2 for
// 2-bit files) and no bit count for the colour types with alpha.
// Writes 1, 4 and 8-bit pictures as palette files and 24-bit pictures as RGB;
// 16 and 32-bit pictures are converted to 24 bits when the user agrees.
#pragma once

#include "pixora/coders/PxPictCoder.h"

class PIXORA_API CPxPictCoderPng : public CPxPictCoderCFile {
 public:
  EPictFormat GetPictFormat() const override { return PictFormatPng; }

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;
};
