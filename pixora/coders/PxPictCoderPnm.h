// The portable bitmap family: PBM (P1, P4), PGM (P2, P5) and PPM (P3, P6),
// with samples of up to 16 bits read as 8-bit levels.
// One coder serves the four extensions pnm, pbm, pgm and ppm; the extension
// of the last call decides what GetPictFormat answers and, when writing,
// which kind is written. Comment lines of a file become the coder's comment
// and the comment is written back when it is plain ASCII.
#pragma once

#include <string>

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PixoraApi.h"

class PIXORA_API CPxPictCoderPnm : public CPxPictCoderStream {
 public:
  enum EncodeMode : int { EncodeAscii = 0, EncodeBinary = 1 };

  CPxPictCoderPnm();
  ~CPxPictCoderPnm() override;

  EPictFormat GetPictFormat() const override { return m_format; }

  // Shared by every PNM coder for the life of the library; the save dialog
  // shows and changes it.
  static int m_nEncodeMode;

 protected:
  const char* RefusalTag() const override { return "PNM:"; }
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  enum class Kind { Pbm, Pgm, Ppm };

  // Header reading.
  int GetByte();
  int PeekByte();
  void SkipWhite();
  void SkipWhiteAndComments();
  void ReadComment();
  int ReadDigits();
  void ReadSeparatorByte();
  int ReadMaxval(bool binary, bool gray);
  static void CheckMaxval(int maxval, bool binary, bool gray);

  // Pixel reading by magic.
  void ReadAsciiBits();
  void ReadAsciiSamples(bool color, int maxval);
  void ReadBinaryBits();
  void ReadBinarySamples(bool color, int maxval);

  // Writing.
  Kind ChooseKind();
  bool PbmFirstEntryIsBrighter();
  void WriteComment(std::string& out);
  void WritePixels(Kind kind, bool binary, bool firstEntryBrighter);

  int m_width = 0;
  int m_height = 0;
  int m_maxval = 0;
  int m_position = 0;
  EPictFormat m_format = PictFormatPnm;
  bool m_collectComments = true;  // off while only the header is read
};
