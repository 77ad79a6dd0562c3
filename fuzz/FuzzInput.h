// What every fuzz target does as an input returns: the headless host drops
// the boxes and dialogs the input showed, so that the input has freed all
// it allocated. libFuzzer counts the allocations and frees of each input;
// one that keeps more than it frees is run again under the leak checker,
// and after a thousand such inputs the check is switched off for the rest
// of the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/UiHost.h"

namespace fuzz_input {

using Entry = int (*)(const uint8_t* data, size_t size);

// The records go to the host in effect, whichever target made it.
inline void ForgetRecords() {
  if (auto* host = dynamic_cast<CHeadlessHost*>(GetUiHost())) {
    host->ClearBoxes();
    host->ClearDialogs();
  }
}

inline int RunInput(Entry entry, const uint8_t* data, size_t size) {
  const int result = entry(data, size);
  ForgetRecords();
  return result;
}

}  // namespace fuzz_input
