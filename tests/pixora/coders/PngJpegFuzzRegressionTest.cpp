// Replays the inputs the PNG fuzzer once failed on: each reads or ends in
// the coder's message.
#include <filesystem>

#include "pixora/coders/PxPictCoderPng.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/pixora/coders/PngJpegTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A folder that does not exist gives an empty list instead of an error, which Replay turns into a
// skip.
std::vector<std::filesystem::path> RegressionFiles(const char* fuzzer) {
  const std::filesystem::path folder =
      std::filesystem::path(GX_SOURCE_DIR) / "fuzz/regressions" / fuzzer;
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// Empty text means the file was read, which counts as success; otherwise the text must start with
// one of the prefixes. One coder serves all files, so each read also follows whatever the previous
// one left in it.
void Replay(const char* fuzzer, CPxPictCoder& coder, std::initializer_list<const char*> prefixes) {
  const std::vector<std::filesystem::path> files = RegressionFiles(fuzzer);
  if (files.empty()) GTEST_SKIP() << "no regression files of " << fuzzer;
  CHeadlessHost host;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    // A new picture per file keeps results of earlier reads out of this one.
    CPxPict pict;
    const CString text = ThrownText([&] { coder.Read(CString(file.string().c_str()), &pict); });
    if (text.IsEmpty()) continue;
    bool known = false;
    for (const char* prefix : prefixes) known = known || StartsWith(text, prefix);
    EXPECT_TRUE(known) << ToUtf8ForTest(text);
  }
}

}  // namespace

TEST(FuzzRegressions, Png) {
  CPxPictCoderPng coder;
  Replay("fuzz_png", coder, {"PNG:"});
}
