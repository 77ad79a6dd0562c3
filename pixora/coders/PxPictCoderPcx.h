// PCX files with run-length encoding: monochrome, 4-bit (packed pixels or
// four 1-bit planes), 8-bit with the 256-colour map at the end of the file,
// and 24-bit colour as three 8-bit planes. Reading also takes uncompressed
// files, a fourth intensity plane, and 2 or 3 bits a pixel (one plane of 2
// bits, two or three planes of 1 bit) as 4-bit pictures.
#pragma once

#include <vector>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PixoraApi.h"

class PIXORA_API CPxPictCoderPcx : public CPxPictCoderStream {
 public:
  enum Layout16 : int { LayoutSimple = 0, LayoutPacked = 1 };

  CPxPictCoderPcx();
  ~CPxPictCoderPcx() override;

  EPictFormat GetPictFormat() const override { return PictFormatPcx; }

  // The 16-colour layout for writing, shared by every PCX coder for the
  // life of the library: 0 simple (4 planes of 1 bit), any other value
  // packed (1 plane of 4 bits).
  static int m_nSaveLayout;

 protected:
  const char* RefusalTag() const override { return "PCX:"; }
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  // The fields of the 128-byte file header (little-endian in the file).
  struct PcxHeader {
    BYTE manufacturer = 0;
    BYTE version = 0;
    BYTE encoding = 0;
    BYTE bitsPerPixel = 0;  // of one plane
    short xMin = 0;
    short yMin = 0;
    short xMax = 0;
    short yMax = 0;
    WORD hRes = 0;
    WORD vRes = 0;
    BYTE colorMap[48] = {};  // 16 entries of red, green, blue
    BYTE numPlanes = 0;
    WORD bytesPerLine = 0;  // of one plane
  };

  void ReadHeader();
  void CheckHeader() const;
  void ReadPalettePicture();
  void Read256ColorPicture();
  void ReadTrueColorPicture();
  // Decodes exactly count bytes of one line; a run passing the end is cut
  // there. Returns false when the file ended first.
  bool DecodeLine(unsigned char* out, size_t count);
  void WriteHeader(int bitsPerPixel, int planes);
  void EncodeLine(const unsigned char* line, size_t count, std::vector<unsigned char>& out);

  PcxHeader m_header{};
  int m_width = 0;
  int m_height = 0;
};
