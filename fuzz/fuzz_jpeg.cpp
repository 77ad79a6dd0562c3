// The JPEG reader on arbitrary bytes (see CoderFuzz.h for what is checked).
// JPEG is lossy: the written picture keeps size and layout, not colours.
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "jpg";
    r.roundTripBudget = 262'144;
    r.sameBitCount = true;
    r.sameType = true;
    r.sameColours = false;
    r.prepareWriter = [](CPxPictCoder& coder) { coder.SetQuality(75); };
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderJpeg>(data, size, rules);
}
