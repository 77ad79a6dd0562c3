// The JPEG reader on arbitrary bytes. Beyond not crashing or leaking: a file
// whose header is refused is refused by the full read too, and a picture
// that was read writes back and reads again at the same size and layout.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pixora/coders/PxPictCoderJpeg.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Pictures above this many pixels are not read: a few header bytes can ask
// for a gigabyte, and decoding it would only slow the search down.
constexpr long long kPixelBudget = 4'000'000;
constexpr long long kRoundTripBudget = 262'144;

// A folder of this run for the input and the written file, removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/fuzz_jpeg.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::remove(Input().c_str());
    std::remove(Again().c_str());
    rmdir(m_path.c_str());
  }
  std::string Input() const { return m_path + "/input.jpg"; }
  std::string Again() const { return m_path + "/again.jpg"; }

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

void CheckRoundTrip(CPxPict& pict) {
  const std::string path = Scratch().Again();
  CPxPictCoderJpeg coder;
  coder.SetQuality(75);
  CPxPict again;
  try {
    coder.Write(CString(path.c_str()), &pict);
    coder.Read(CString(path.c_str()), &again);
  } catch (const CString&) {
    std::abort();  // the coder's own file of a picture it read
  }
  if (again.GetSize() != pict.GetSize() || again.GetBitCount() != pict.GetBitCount() ||
      again.GetPictType() != pict.GetPictType()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHeadlessHost host;  // the library's warning boxes are answered OK
  host.ClearBoxes();
  const std::string path = Scratch().Input();
  WriteInput(path, data, size);

  CPxPictCoderJpeg coder;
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
  if (static_cast<long long>(pict.GetSize().cx) * pict.GetSize().cy <= kRoundTripBudget) CheckRoundTrip(pict);
  return 0;
}
