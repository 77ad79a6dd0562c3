// The shared body of the decoder fuzzers. Each fuzzer feeds arbitrary bytes
// to one coder and, beyond not crashing or leaking, checks that a file whose
// header is refused is refused by the full read too, that a picture read
// has the header's size and the header's colour profile, which turns the
// picture to sRGB or is refused, and that it writes back and reads again to
// the same picture (colours, or size and layout for lossy formats).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "fuzz/ReducedReadFuzz.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/pixels/PxColourManagement.h"
#include "platform/headless/HeadlessHost.h"

struct CoderFuzzRules {
  const char* extension = "";
  // The writer's option dialog, answered OK (0: none).
  UINT optionDialog = 0;
  // Pictures above this many pixels are not read: a few header bytes can
  // ask for a gigabyte, and decoding it would only slow the search down.
  long long pixelBudget = 4'000'000;
  long long roundTripBudget = 65'536;
  // A refused header ends the input (the reader may still read such files).
  bool headerRefusalEndsRun = false;
  // The read picture has the header's bit count.
  bool headerGivesBitCount = false;
  // The readers may cut the width to what a line holds.
  bool widthMayShrink = false;
  // Larger pictures than the format's header holds are not written back.
  int largestWritableSide = 0;
  // What the written picture must keep.
  bool sameBitCount = false;
  bool sameType = false;
  bool sameColours = true;
  // Pictures up to this many pixels are also read with the reduction.
  long long reducedReadBudget = 1'000'000;
  // Settings for the writer (quality, say).
  std::function<void(CPxPictCoder&)> prepareWriter;
};

namespace coder_fuzz {

// A folder of this run for the input and the written file, removed at exit.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& extension) : m_extension(extension) {
    char pattern[] = "/tmp/fuzz_coder.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::remove(Input().c_str());
    std::remove(Again().c_str());
    rmdir(m_path.c_str());
  }
  std::string Input() const { return m_path + "/input." + m_extension; }
  std::string Again() const { return m_path + "/again." + m_extension; }

 private:
  std::string m_path;
  std::string m_extension;
};

inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
}

// The colour of pixel x of row y as blue, green, red.
inline uint32_t ColourAt(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  int index = 0;
  switch (pict.GetBitCount()) {
    case 24:
      return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case 1:
      index = (row[x / 8] >> (7 - x % 8)) & 1;
      break;
    case 4:
      index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      break;
    case 8:
      index = row[x];
      break;
    default:
      std::abort();  // no reader makes other layouts
  }
  const RGBQUAD& colour = pict.GetRgbquad()[index];
  return colour.rgbBlue | (colour.rgbGreen << 8) | (colour.rgbRed << 16);
}

template <class Coder>
void CheckRoundTrip(CPxPict& pict, const std::string& path, const CoderFuzzRules& rules) {
  Coder coder;
  if (rules.prepareWriter) rules.prepareWriter(coder);
  CPxPict again;
  try {
    coder.Write(CString(path.c_str()), &pict);
    coder.Read(CString(path.c_str()), &again);
  } catch (const CString&) {
    std::abort();  // the coder's own file of a picture it read
  }
  if (again.GetSize() != pict.GetSize()) std::abort();
  if (rules.sameBitCount && again.GetBitCount() != pict.GetBitCount()) std::abort();
  if (rules.sameType && again.GetPictType() != pict.GetPictType()) std::abort();
  if (!rules.sameColours) return;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    for (int x = 0; x < pict.GetSize().cx; ++x) {
      if (ColourAt(again, x, y) != ColourAt(pict, x, y)) std::abort();
    }
  }
}

inline long long Pixels(const CSize& size) { return static_cast<long long>(size.cx) * size.cy; }

}  // namespace coder_fuzz

// One fuzz input through Coder under rules; a picture read is also read
// with the reduction.
template <class Coder>
int FuzzCoderOnce(const uint8_t* data, size_t size, const CoderFuzzRules& rules) {
  using namespace coder_fuzz;
  static CHeadlessHost host;  // warning boxes are answered OK
  static const ScratchFolder scratch(rules.extension);
  static const bool answered =
      rules.optionDialog == 0 || (host.OnDialog(rules.optionDialog, [](CWindowDriver& d) { d.Ok(); }), true);
  (void)answered;
  host.ClearBoxes();
  const std::string path = scratch.Input();
  WriteInput(path, data, size);

  Coder coder;
  int bitCount = 0;
  CSize headerSize(0, 0);
  bool headerRefused = false;
  try {
    coder.ReadInfo(CString(path.c_str()), &bitCount, &headerSize);
  } catch (const CString&) {
    headerRefused = true;
  }
  if (headerRefused && rules.headerRefusalEndsRun) return 0;
  if (Pixels(headerSize) > rules.pixelBudget) return 0;

  const PxColourProfile headerProfile = coder.GetInfoColourProfile();
  CPxPict pict;
  CPxPictRowSink sink(pict);
  try {
    coder.ReadRows(CString(path.c_str()), sink);
  } catch (const CString&) {
    return 0;
  }
  if (headerRefused) std::abort();
  const PxColourProfile& profile = sink.GetColourProfile();
  if (!profile != !headerProfile || (profile && *profile != *headerProfile)) std::abort();
  const CSize read = pict.GetSize();
  const bool widthFits = rules.widthMayShrink ? read.cx <= headerSize.cx : read.cx == headerSize.cx;
  if (!widthFits || read.cy != headerSize.cy) std::abort();
  if (rules.headerGivesBitCount && pict.GetBitCount() != bitCount) std::abort();
  if (Pixels(read) <= rules.reducedReadBudget) CheckReducedWhileRead(path);
  if (profile && Pixels(read) <= rules.roundTripBudget) {
    CPxPict turned(&pict);
    try {
      ConvertPictToSrgb(turned, profile);
    } catch (const CString&) {
      // A profile Little CMS cannot apply, or a layout that takes none.
    }
    if (turned.GetSize() != read || turned.GetBitCount() != pict.GetBitCount()) std::abort();
  }
  if (rules.largestWritableSide > 0 && (read.cx > rules.largestWritableSide || read.cy > rules.largestWritableSide)) {
    return 0;
  }
  if (Pixels(read) <= rules.roundTripBudget) CheckRoundTrip<Coder>(pict, scratch.Again(), rules);
  return 0;
}
