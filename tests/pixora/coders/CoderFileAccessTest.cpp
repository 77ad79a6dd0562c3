// How every coder opens its file: a pipe, a device or a folder named like a
// picture is refused at once, before the format is looked at, and a result
// whose name takes the file system's whole 255 bytes is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixora/coders/PxPictCoderBmp.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxPictCoderJpeg.h"
#include "pixora/coders/PxPictCoderPcx.h"
#include "pixora/coders/PxPictCoderPng.h"
#include "pixora/coders/PxPictCoderPnm.h"
#include "pixora/coders/PxPictCoderRaw.h"
#include "pixora/coders/PxPictCoderTiff.h"
#include "platform/files/FileException.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {
namespace fs = std::filesystem;

// One coder class under test. The factory hands out a new object on demand, so no state passes
// from one file to the next, and dialogOnWrite marks coders whose Write needs a dialog answered.
struct CoderCase {
  const char* ext;
  std::function<std::unique_ptr<CPxPictCoder>()> make;
  bool dialogOnWrite;
};

template <class T>
CoderCase Case(const char* ext, bool dialogOnWrite) {
  return {ext, [] { return std::make_unique<T>(); }, dialogOnWrite};
}

std::vector<CoderCase> EveryCoder() {
  return {Case<CPxPictCoderBmp>("bmp", false), Case<CPxPictCoderPng>("png", false),
          Case<CPxPictCoderJpeg>("jpg", false), Case<CPxPictCoderPnm>("ppm", true),
          Case<CPxPictCoderGif>("gif", true),   Case<CPxPictCoderTiff>("tif", false),
          Case<CPxPictCoderPcx>("pcx", false),  Case<CPxPictCoderRaw>("raw", true)};
}

TEST(CoderFileAccess, NonRegularFilesAreRefusedBeforeAnyReading) {
  // Opening a pipe that has no writer can block, and /dev/zero never ends, so a coder that failed
  // to refuse them might never return.
  HangGuard guard(30);
  CHeadlessHost host;
  for (const CoderCase& c : EveryCoder()) {
    SCOPED_TRACE(c.ext);
    ScratchDir dir;
    const std::string pipe = dir.Path() + "/pipe." + c.ext;
    const std::string zero = dir.Path() + "/zero." + c.ext;
    const std::string folder = dir.Path() + "/folder." + c.ext;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link itself is harmless; the refusal has to come from the type of what it points to.
    fs::create_symlink("/dev/zero", zero);
    fs::create_directory(folder);
    for (const std::string& name : {pipe, zero, folder}) {
      SCOPED_TRACE(name);
      std::unique_ptr<CPxPictCoder> coder = c.make();
      CPxPict pict;
      EXPECT_EQ(ThrownText([&] { coder->Read(CString(name.c_str()), &pict); }), CFileException::kNotRegularFileText);
      int bitCount = 0;
      CSize size;
      // ReadInfo is a separate entry point and must refuse with the same text as Read.
      EXPECT_EQ(ThrownText([&] { coder->ReadInfo(CString(name.c_str()), &bitCount, &size); }),
                CFileException::kNotRegularFileText);
    }
    EXPECT_TRUE(host.Boxes().empty());
  }
}

TEST(CoderFileAccess, ResultNamesOfTheFullLengthAreWritten) {
  CHeadlessHost host;
  host.SetPolicy(CHeadlessHost::Policy::Yes);
  for (const CoderCase& c : EveryCoder()) {
    SCOPED_TRACE(c.ext);
    ScratchDir dir;
    // For "bmp" this is 251 letters, a dot and three more, 255 in all. A temporary name made by
    // adding to the target's name would no longer fit.
    const std::string name = std::string(254 - std::strlen(c.ext), 'n') + "." + c.ext;
    ASSERT_EQ(name.size(), 255u);
    std::unique_ptr<CPxPict> pict =
        MakePict(4, 3, 8, PictTypeGray, [](int x, int y) { return static_cast<DWORD>(40 * x + y); });
    // The answer has to be queued before Write starts, since the dialog is run during that call.
    if (c.dialogOnWrite) host.QueueDialog([](CWindowDriver& d) { d.Ok(); });
    std::unique_ptr<CPxPictCoder> coder = c.make();
    // An empty text means that nothing was thrown.
    EXPECT_EQ(ThrownText([&] { coder->Write(CString((dir.Path() + "/" + name).c_str()), pict.get()); }), "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    // Exactly one entry, under the full name, shows both that the result arrived and that no
    // temporary file stayed behind.
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_GT(fs::file_size(dir.Path() + "/" + name), 0u);
  }
}
}  // namespace
