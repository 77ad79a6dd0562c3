// The PCX reader on arbitrary bytes.
// Beyond not crashing or leaking: a file whose header is refused is
// refused by the full read too, and a picture read has the header's size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pixora/coders/PxPictCoderPcx.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Pictures above this many pixels are not read: a few header bytes can ask
// for a gigabyte, and filling it would only slow the search down.
constexpr long long kPixelBudget = 4'000'000;

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/fuzz_pcx.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::remove(Input().c_str());
    rmdir(m_path.c_str());
  }
  std::string Input() const { return m_path + "/input.pcx"; }

 private:
  std::string m_path;
};

const ScratchFolder& Scratch() {
  static const ScratchFolder folder;
  return folder;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHeadlessHost host;
  host.ClearBoxes();
  const std::string path = Scratch().Input();
  WriteInput(path, data, size);

  CPxPictCoderPcx coder;
  int bitCount = 0;
  CSize pictSize(0, 0);
  bool headerRefused = false;
  try {
    coder.ReadInfo(CString(path.c_str()), &bitCount, &pictSize);
  } catch (const CString&) {
    headerRefused = true;
  }
  if (static_cast<long long>(pictSize.cx) * pictSize.cy > kPixelBudget) return 0;

  CPxPict pict;
  try {
    coder.Read(CString(path.c_str()), &pict);
  } catch (const CString&) {
    return 0;
  }
  if (headerRefused) std::abort();
  // The readers cut the width to what a line holds; the height is the header's.
  if (pict.GetSize().cx > pictSize.cx || pict.GetSize().cy != pictSize.cy) std::abort();
  return 0;
}
