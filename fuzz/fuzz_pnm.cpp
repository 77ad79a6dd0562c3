// The PNM reader on arbitrary bytes (see CoderFuzz.h for what is checked).
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderPnm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "pnm";
    r.optionDialog = 5000;
    r.headerGivesBitCount = true;
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderPnm>(data, size, rules);
}
