#include "pixora/coders/PxCoderTable.h"

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPng.h"

// One line per format. A format whose coder is not there yet gives null,
// which the image facade reports as an unsupported format.
CPxPictCoder* NewCoderFor(EPictFormat format) {
  switch (format) {
    case PictFormatBmp: return new CPxPictCoderBmp;
    case PictFormatPng: return new CPxPictCoderPng;
    case PictFormatJpeg: return new CPxPictCoderJpeg;
    case PictFormatGif: return nullptr;
    case PictFormatPnm: return nullptr;
    case PictFormatPbm: return nullptr;
    case PictFormatPgm: return nullptr;
    case PictFormatPpm: return nullptr;
    case PictFormatTiff: return nullptr;
    case PictFormatRaw: return nullptr;
    case PictFormatPcx: return nullptr;
    case PictFormatUnknown: return nullptr;
  }
  return nullptr;
}
