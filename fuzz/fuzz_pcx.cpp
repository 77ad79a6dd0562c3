// The PCX reader on arbitrary bytes.
// Beyond not crashing or leaking: a file whose header is refused is
// refused by the full read too, a picture read has the header's size, and
// it writes back (the option dialog answered OK) and reads again to the
// same colours.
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
constexpr long long kRoundTripBudget = 65'536;

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/fuzz_pcx.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::remove(Input().c_str());
    std::remove(Again().c_str());
    rmdir(m_path.c_str());
  }
  std::string Input() const { return m_path + "/input.pcx"; }
  std::string Again() const { return m_path + "/again.pcx"; }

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

// The colour of pixel x of row y as blue, green, red.
uint32_t ColourAt(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  if (pict.GetBitCount() == 24) return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
  int index = 0;
  switch (pict.GetBitCount()) {
    case 1:
      index = (row[x / 8] >> (7 - x % 8)) & 1;
      break;
    case 4:
      index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      break;
    default:
      index = row[x];
      break;
  }
  const RGBQUAD& colour = pict.GetRgbquad()[index];
  return colour.rgbBlue | (colour.rgbGreen << 8) | (colour.rgbRed << 16);
}

void CheckRoundTrip(CPxPict& pict) {
  const std::string path = Scratch().Again();
  CPxPictCoderPcx coder;
  CPxPict again;
  try {
    coder.Write(CString(path.c_str()), &pict);
    coder.Read(CString(path.c_str()), &again);
  } catch (const CString&) {
    std::abort();  // the coder's own file of a picture it read
  }
  if (again.GetSize() != pict.GetSize()) std::abort();
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    for (int x = 0; x < pict.GetSize().cx; ++x) {
      if (ColourAt(again, x, y) != ColourAt(pict, x, y)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CHeadlessHost host;
  static const bool answered = (host.OnDialog(5005, [](CWindowDriver& d) { d.Ok(); }), true);
  (void)answered;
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
  // Larger pictures than a written PCX header holds are refused by the
  // writer (a read one can reach 65536 rows with a negative Ymin).
  const bool writable = pict.GetSize().cx <= 32768 && pict.GetSize().cy <= 32768;
  if (writable && static_cast<long long>(pict.GetSize().cx) * pict.GetSize().cy <= kRoundTripBudget) CheckRoundTrip(pict);
  return 0;
}
