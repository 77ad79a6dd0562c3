// WebP files through libwebp, for reading only. Lossy and lossless files
// read as 24-bit pictures; an alpha channel is left out, as libwebp's
// three-byte output gives the colour samples alone (no blending over a
// background, as the PNG reader strips alpha). Animated files are refused.
// ReadInfo reports 24 bits, the depth of the picture a read gives.
// Rows go to the sink top to bottom as libwebp finishes them while the file
// is fed to it piece by piece; libwebp itself keeps the data it was given
// and its whole output, which GetReadWorkingBytes counts.
// Writing is refused: the format has no written layouts.
#pragma once

#include "pixora/coders/PxPictCoder.h"

class PIXORA_API CPxPictCoderWebp : public CPxPictCoderCFile {
 public:
  EPictFormat GetPictFormat() const override { return PictFormatWebp; }

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;
};
