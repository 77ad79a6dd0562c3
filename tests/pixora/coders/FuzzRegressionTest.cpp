// Replays the files the fuzzers found: each reads, or is refused with a
// message, without a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderHeif.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "pixora/coders/PxPictCoderWebp.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

namespace fs = std::filesystem;

// fuzz/regressions of the source tree.
fs::path RegressionsDir() { return fs::path(GX_SOURCE_DIR) / "fuzz" / "regressions"; }

TEST(FuzzRegressions, KeptFilesReadOrAreRefused) {
  CHeadlessHost host;
  // Each name is both a directory under RegressionsDir and the key to its coder. The second half
  // is a factory, so every file gets a fresh coder and nothing kept from one file can change how
  // the next one reads.
  const std::pair<const char*, std::function<CPxPictCoder*()>> fuzzers[] = {
      {"fuzz_bmp", [] { return new CPxPictCoderBmp; }},
      {"fuzz_pnm", [] { return new CPxPictCoderPnm; }},
      {"fuzz_gif", [] { return new CPxPictCoderGif; }},
      {"fuzz_pcx", [] { return new CPxPictCoderPcx; }},
      {"fuzz_tiff", [] { return new CPxPictCoderTiff; }},
      {"fuzz_webp", [] { return new CPxPictCoderWebp; }},
      {"fuzz_heif", [] { return new CPxPictCoderHeif; }},
  };
  for (const auto& [name, makeCoder] : fuzzers) {
    const fs::path dir = RegressionsDir() / name;
    // A fuzzer without kept files may have no directory, and directory_iterator would throw on a
    // missing one.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::unique_ptr<CPxPictCoder> coder(makeCoder());
      CPxPict pict;
      const CString path(entry.path().string().c_str());
      const CString error = ThrownText([&] { coder->Read(path, &pict); });
      // Empty text means the picture was read. Any other text must not begin with "<", the mark
      // this check takes as something other than a coder's message.
      EXPECT_TRUE(error.IsEmpty() || !StartsWith(error, "<")) << ToUtf8ForTest(error);
      int bitCount = 0;
      CSize size;
      // The header is read by the same coder after Read, even when Read was refused. Its result is
      // not compared; the call just has to come back.
      ThrownText([&] { coder->ReadInfo(path, &bitCount, &size); });
    }
  }
}

}  // namespace
