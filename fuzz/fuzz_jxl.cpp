// The JPEG XL reader on arbitrary bytes (see CoderFuzz.h for what is
// checked). Its seeds are made by seeds/make_seeds.cpp at build time.
// The format is read only, so no picture is written back; the header gives
// the bits the file stores, not the 24 of the picture read.
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderJxl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "jxl";
    r.roundTripBudget = 0;  // no writer
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderJxl>(data, size, rules);
}
