#include "pixora/coders/PxCoderTable.h"

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderRaw.h"
#include "pixora/coders/PxPictCoderTiff.h"

// One line per format. A format whose coder is not there yet gives null,
// which the image facade reports as an unsupported format.
CPxPictCoder* NewCoderFor(EPictFormat format) {
  switch (format) {
    case PictFormatBmp: return new CPxPictCoderBmp;
    case PictFormatPng: return new CPxPictCoderPng;
    case PictFormatJpeg: return new CPxPictCoderJpeg;
    case PictFormatGif: return new CPxPictCoderGif;
    case PictFormatPnm: return new CPxPictCoderPnm;
    case PictFormatPbm: return new CPxPictCoderPnm;
    case PictFormatPgm: return new CPxPictCoderPnm;
    case PictFormatPpm: return new CPxPictCoderPnm;
    case PictFormatTiff: return new CPxPictCoderTiff;
    case PictFormatRaw: return new CPxPictCoderRaw;
    case PictFormatPcx: return new CPxPictCoderPcx;
    case PictFormatUnknown: return nullptr;
  }
  return nullptr;
}
