// GIF files: reads the first image of a GIF 87a or 89a file, interlaced or
// not, and writes palette pictures of 1 to 8 bits as single-image files
// with optional interlacing and an optional transparent colour. Comment
// extensions become the coder's comment.
#pragma once

#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PixoraApi.h"

class CPxByteReader;

// The save dialog's choices; one set per coder, kept between writes.
struct PIXORA_API PxGifSaveOptions {
  BOOL interlace = FALSE;
  BOOL transparent = FALSE;
  int transparentIndex = 0;  // 0..255
};

class PIXORA_API CPxPictCoderGif : public CPxPictCoderCStdioFile {
 public:
  CPxPictCoderGif();
  ~CPxPictCoderGif() override;

  EPictFormat GetPictFormat() const override { return PictFormatGif; }

  PxGifSaveOptions& SaveOptions() { return m_saveOptions; }

 protected:
  const char* RefusalTag() const override { return "GIF:"; }
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

 private:
  struct ColorTable {
    RGBQUAD colors[256] = {};
    int sizeField = 0;  // the table holds 2^(sizeField + 1) entries
    bool present = false;
  };
  struct ImageDescriptor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BYTE packed = 0;
    // Rows stored in four passes over the picture.
    bool Interlaced() const { return (packed & 0x40) != 0; }
  };

  void ReadExact(void* buffer, UINT count, const char* failureText);
  // Reads count bytes into buffer and returns their reader; a short read and
  // a field past the record both fail with failureText.
  CPxByteReader ReadRecord(BYTE* buffer, UINT count, const char* failureText);
  // Reads signature, screen descriptor and global table, then the blocks up
  // to the first image descriptor with its local table and the LZW minimum
  // code size. Comments are collected only when collectComments is set.
  void ReadToFirstImage(bool collectComments);
  void ReadColorTable(int sizeField, ColorTable& table);
  void ReadExtension(bool collectComments);
  void DecodePixels(CPxRowSink& sink, bool interlaced);

  void WriteByte(int value);
  void WriteWord(int value);
  void WritePixels(int minCodeSize);

  PxGifSaveOptions m_saveOptions;
  bool m_zeroBlockSeen = false;

  // Reading state of one call.
  ColorTable m_global;
  ColorTable m_local;
  ImageDescriptor m_image;
  int m_minCodeSize = 0;
};
