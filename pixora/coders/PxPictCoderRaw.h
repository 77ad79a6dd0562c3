// Headerless pixel data: 8-bit gray or 24-bit colour samples with nothing
// in the file to describe them. Size, channels and their order, planar or
// interleaved arrangement, upside-down storage and (for reading) a header
// to skip are told by the user in the open and save dialogs every time.
#pragma once

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PixoraApi.h"

class PIXORA_API CPxPictCoderRaw : public CPxPictCoderCFile {
 public:
  enum ChannelType : int { ChannelGray = 0, ChannelRgb = 1, ChannelBgr = 2, ChannelCmy = 3, ChannelCmyk = 4 };
  enum Arrangement : int { ArrangePlanar = 0, ArrangeInterleaved = 1 };

  CPxPictCoderRaw();
  ~CPxPictCoderRaw() override;

  EPictFormat GetPictFormat() const override { return PictFormatRaw; }

  // Shared by every RAW coder for the life of the library; the dialogs show
  // and change them.
  static int m_nOpenWidth;        // 1..9999
  static int m_nOpenHeight;       // 1..9999
  static int m_nOpenChannelType;  // ChannelType
  static int m_nOpenArrangement;  // Arrangement
  static BOOL m_bOpenUpsideDown;
  static int m_nOpenHeaderSize;   // 0..9999 bytes
  static int m_nSaveChannelType;
  static int m_nSaveArrangement;
  static BOOL m_bSaveUpsideDown;

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  // The picture row that the file's row y goes to (or comes from).
  int PictRow(int y, int height, bool upsideDown) const { return upsideDown ? height - 1 - y : y; }
  void ReadGray(CPxRowSink& rows, bool upsideDown);
  void ReadInterleaved(CPxRowSink& rows, bool bgr, bool upsideDown);
  void ReadPlanar(CPxRowSink& rows, bool bgr, bool upsideDown);
  void ConvertForSaving(int channelType);
  void WriteGray(bool upsideDown);
  void WriteRgbInterleaved(bool upsideDown);
  void WriteRgbPlanar(bool upsideDown);
};
