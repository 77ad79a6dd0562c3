// JPEG files through libjpeg. Colour files, CMYK and YCCK ones among them,
// read as 24-bit pictures and one-component files as 8-bit gray pictures. Writes 24-bit RGB and 8-bit gray pictures at the coder's
// quality; other pictures are converted to 24 bits when the user agrees.
// The library's warnings (a premature end of the data among them) are shown
// in a box and reading goes on; its errors end the call.
#pragma once

#include "pixora/coders/PxPictCoder.h"

class PIXORA_API CPxPictCoderJpeg : public CPxPictCoderFILE {
 public:
  EPictFormat GetPictFormat() const override { return PictFormatJpeg; }

  // The quality of the next write, 1 to 100 (the image sets it before every
  // write).
  void SetQuality(int quality) override { m_quality = quality; }
  int GetQuality() const { return m_quality; }

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  int m_quality = 100;
};
