// The BMP reader on arbitrary bytes, read from memory. Beyond not crashing,
// overreading or leaking: a picture that was read writes back and reads
// again to the same rows, and reading it with the reduction gives what
// reading it whole and reducing gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/ReducedReadFuzz.h"
#include "pixora/coders/PxPictCoderBmp.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/headless/HeadlessHost.h"

namespace {
// Pictures up to this many row bytes are written back and read again, and
// up to the second figure read with the reduction.
constexpr unsigned long long kRoundTripBudget = 1 << 20;
constexpr unsigned long long kReducedReadBudget = 4 << 20;

// A folder of this run for the written file, removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/fuzz_bmp.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    m_path = pattern;
  }
  ~ScratchFolder() {
    std::remove(Again().c_str());
    std::remove(Input().c_str());
    rmdir(m_path.c_str());
  }
  std::string Again() const { return m_path + "/again.bmp"; }
  std::string Input() const { return m_path + "/input.bmp"; }

 private:
  std::string m_path;
};

const ScratchFolder& Scratch() {
  static const ScratchFolder folder;
  return folder;
}

// Reads the bytes as a BMP file; false when the reader refused them.
bool ReadFromMemory(const uint8_t* data, size_t size, CPxPict& pict) {
  CFile file;
  file.m_pStream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file.m_pStream) std::abort();
  CPxPictCoderBmp coder;
  try {
    coder.ReadOpenFile(file, &pict);
    return true;
  } catch (const CString&) {
  } catch (const CFileException&) {
  }
  return false;
}

void CheckRoundTrip(CPxPict& pict) {
  const CString path(Scratch().Again().c_str());
  CPxPictCoderBmp coder;
  coder.Write(path, &pict);
  CPxPict back;
  coder.Read(path, &back);
  if (back.GetSize().cx != pict.GetSize().cx || back.GetSize().cy != pict.GetSize().cy ||
      back.GetBitCount() != pict.GetBitCount()) {
    std::abort();
  }
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    if (std::memcmp(back.GetLineArray()[y], pict.GetLineArray()[y], pict.GetLineSize()) != 0) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CPxPict pict;
  if (!ReadFromMemory(data, size, pict)) return 0;
  const unsigned long long bytes = static_cast<unsigned long long>(pict.GetLineSize()) * pict.GetSize().cy;
  if (bytes <= kReducedReadBudget) {
    static CHeadlessHost host;  // the readers' warnings are answered OK
    host.ClearBoxes();
    const std::string input = Scratch().Input();
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    coder_fuzz::CheckReducedWhileRead(input);
  }
  if (bytes <= kRoundTripBudget) CheckRoundTrip(pict);
  return 0;
}
