// HEIF files (HEIC, the HEVC pictures of phones) and AVIF files (AV1)
// through libheif, for reading only. One coder serves both; the format it
// is made for names it and starts its texts.
//
// The read gives the primary image as the file shows it: libheif applies
// the file's own rotation, mirror and crop, which are part of the picture
// in HEIF, and puts a grid picture together from its tiles. An Orientation
// tag in the EXIF block only repeats what those boxes say, so it is never
// applied on top (ReadStoredOrientation gives 1 for these files). Pictures
// of 10 and 12 bits are brought to 8 bits to the nearest level, an alpha
// channel is left out (as the PNG reader strips alpha), and image sequences
// and bursts give their primary image. ReadInfo reports the bits the file
// stores: three samples of the luma depth, and the alpha channel's.
//
// libheif decodes the whole picture before the first row reaches the sink;
// GetReadWorkingBytes counts it with the compressed data libheif reads.
// The file is read through the descriptor the coder opened, never by name,
// and libheif refuses sides wider than a picture row can hold.
#pragma once

#include <vector>

#include "pixora/coders/PxPictCoder.h"

class PIXORA_API CPxPictCoderHeif : public CPxPictCoderCFile {
 public:
  // format: PictFormatHeif or PictFormatAvif.
  explicit CPxPictCoderHeif(EPictFormat format = PictFormatHeif) : m_format(format) {}

  EPictFormat GetPictFormat() const override { return m_format; }

  // The ICC profile of the primary image goes to the read's sink and to
  // GetInfoColourProfile. After a read: the colour codes (nclx box) of the
  // primary image, as the
  // numbers of ITU-T H.273 (primaries 1: sRGB's, 12: Display P3's; transfer
  // 13: sRGB's curve); -1 each when it has none. A file may carry both
  // codes and a profile; AVIF files mostly carry only the codes.
  struct ColourCodes {
    int primaries = -1;
    int transfer = -1;
    int matrix = -1;
    bool fullRange = false;
  };
  const ColourCodes& NclxCodes() const { return m_nclxCodes; }
  // After a read: the EXIF block of the primary image, the TIFF structure
  // without the offset HEIF puts in front of it; empty when it has none.
  const std::vector<unsigned char>& ExifBlock() const { return m_exifBlock; }

 protected:
  const char* RefusalTag() const override { return m_format == PictFormatAvif ? "AVIF:" : "HEIF:"; }
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  EPictFormat m_format;
  ColourCodes m_nclxCodes;
  std::vector<unsigned char> m_exifBlock;
};
