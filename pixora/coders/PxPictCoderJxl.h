// JPEG XL files through libjxl, for reading only: still pictures, as
// 24-bit pictures (8-bit gray ones for gray files, as the JPEG reader gives
// them) whatever the depth of their samples (libjxl rounds them to 8 bits),
// an alpha channel left out (colours stored premultiplied are divided back
// first). Animations are refused. ReadInfo reports the bits the file
// stores (colour samples and alpha).
//
// The rows come as the codestream stores them: the Orientation field is
// not applied by libjxl but read by ReadStoredOrientation, so that the
// picture is turned only where the caller asks for it, as for the EXIF of
// other formats. Pictures coded in libjxl's own colour space (lossy ones)
// are given in the colour space the file names, or in sRGB where the file
// holds only a profile; IccProfile says which.
//
// libjxl decodes the whole picture before the first row reaches the sink;
// GetReadWorkingBytes counts its planes, its output and the file's data.
//
// Every call into libjxl is in PxPictCoderJxl.cpp: its interface still
// changes between versions.
#pragma once

#include "pixora/coders/PxPictCoder.h"

class CFile;

class PIXORA_API CPxPictCoderJxl : public CPxPictCoderCFile {
 public:
  EPictFormat GetPictFormat() const override { return PictFormatJxl; }

 protected:
  void Decode() override;
  void DecodeInfo() override;
  void Encode() override;

};

// The Orientation field (1 to 8) of the JPEG XL file open in file, read
// from its start; 0 when the file is not one or its header does not hold
// together.
int ReadJxlOrientation(CFile& file);
