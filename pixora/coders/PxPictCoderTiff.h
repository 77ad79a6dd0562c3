// TIFF files through libtiff, which opens and closes the file by name.
// Reading keeps one-sample gray and palette images of up to 8 bits as
// palette pictures (the scanline path), reads 8- and 16-bit gray and RGB
// with alpha by their samples into 24-bit pictures of the stored colours,
// and turns everything else into 24-bit pictures through the library's
// RGBA interface. The last two flip pictures of the orientations 2 to 4
// (and 6 to 8 as if they were 2 to 4), as the RGBA interface does, unless
// the stored layout is asked for. Tags with a default may be left out.
// Writing makes PackBits-compressed palette or RGB files.
#pragma once

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PixoraApi.h"

class PIXORA_API CPxPictCoderTiff : public CPxPictCoderExt {
 public:
  CPxPictCoderTiff();
  ~CPxPictCoderTiff() override;

  EPictFormat GetPictFormat() const override { return PictFormatTiff; }

 protected:
  const char* RefusalTag() const override { return "TIFF:"; }
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;
};
