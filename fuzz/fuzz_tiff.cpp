// The TIFF reader on arbitrary bytes (see CoderFuzz.h for what is checked).
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderTiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "tif";
    r.headerRefusalEndsRun = true;
    // The colour map keeps 8-bit values as value * 256: they come back.
    r.sameBitCount = true;
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderTiff>(data, size, rules);
}
