// The WebP reader on arbitrary bytes (see CoderFuzz.h for what is checked).
// The format is read only, so no picture is written back.
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderWebp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "webp";
    r.headerGivesBitCount = true;
    r.roundTripBudget = 0;  // no writer
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderWebp>(data, size, rules);
}
