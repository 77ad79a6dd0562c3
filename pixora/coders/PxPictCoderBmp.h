// The BMP coder: reads Windows bitmaps (the 40-byte header and its later
// versions of 52, 56, 108 and 124 bytes) and OS/2 (12-byte header) ones,
// uncompressed, with bit fields (alpha ones too, the alpha dropped), or
// run-length encoded (RLE8, RLE4); writes uncompressed bottom-up Windows
// bitmaps with the 40-byte header.
#pragma once

#include <cstddef>
#include <vector>

#include "pixora/coders/PxPictCoder.h"

class CPxByteReader;
struct BmpWindowsHeader;
struct BmpOs2Header;

class PIXORA_API CPxPictCoderBmp : public CPxPictCoderCFile {
 public:
  EPictFormat GetPictFormat() const override { return PictFormatBmp; }

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  // Each is given its header and the reader of the information block,
  // standing after the fields read so far.
  void DecodeWindows(const BmpWindowsHeader& header, CPxByteReader& in);
  void DecodeOs2(const BmpOs2Header& header, CPxByteReader& in);
  // Reads the sink's rows of its line size; a positive file height stores
  // the bottom row first.
  void ReadStoredRows(CPxRowSink& sink, bool bottomUp);
  // Writes the run-length codes into a sink that takes rows in any order.
  void DecodeRunLength(CPxRowSink& sink, const std::vector<BYTE>& data, bool fourBit, bool bottomUp);
  ULONGLONG BytesLeft() const;
};
