// The GIF reader on arbitrary bytes (see CoderFuzz.h for what is checked).
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderGif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "gif";
    r.optionDialog = 5010;
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderGif>(data, size, rules);
}
