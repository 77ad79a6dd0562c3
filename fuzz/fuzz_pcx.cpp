// The PCX reader on arbitrary bytes (see CoderFuzz.h for what is checked).
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderPcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "pcx";
    r.optionDialog = 5005;
    // The readers cut the width to what a line holds; the height is the
    // header's. A read picture can reach 65536 rows with a negative Ymin,
    // more than a written header holds.
    r.widthMayShrink = true;
    r.largestWritableSide = 32768;
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderPcx>(data, size, rules);
}
