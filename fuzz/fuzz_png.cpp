// The PNG reader on arbitrary bytes (see CoderFuzz.h for what is checked).
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "png";
    r.sameBitCount = true;
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderPng>(data, size, rules);
}
