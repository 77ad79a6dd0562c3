// The entry libFuzzer calls for each input of every target: the program is
// linked with --wrap=LLVMFuzzerTestOneInput (see CMakeLists.txt), so that
// the target's own entry runs and then what the input left behind is
// dropped, whatever the target.
#include "fuzz/FuzzInput.h"

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_input::RunInput(__real_LLVMFuzzerTestOneInput, data, size);
}
