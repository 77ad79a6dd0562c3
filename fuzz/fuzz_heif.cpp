// The HEIF and AVIF reader on arbitrary bytes (see CoderFuzz.h for what is
// checked). Its seeds are made by seeds/make_seeds.cpp at build time.
// The format is read only, so no picture is written back; the header gives
// the bits the file stores, not the 24 of the picture read.
#include "fuzz/CoderFuzz.h"
#include "pixora/coders/PxPictCoderHeif.h"

// libheif's AV1 decoder leaves a few bytes of dav1d's behind for a picture
// item without data (libheif's own decoding of such a file does the same);
// the leak is not the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CoderFuzzRules rules = [] {
    CoderFuzzRules r;
    r.extension = "heic";
    r.roundTripBudget = 0;  // no writer
    return r;
  }();
  return FuzzCoderOnce<CPxPictCoderHeif>(data, size, rules);
}
