// --auto-orient of catalog, reduce and convert: each picture is turned to
// the orientation its file stores before its thumbnail or result is made;
// without it the results are those of the file's rows, and a style file
// saved without it holds no key for it.
#include <gtest/gtest.h>

#include <string>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/OrientationFixture.h"

namespace {

class CliOrientationTest : public CliTest {
 protected:
  // A 50 x 20 JPEG that stores orientation 6 (to be turned clockwise).
  std::string MakePhoneShot() {
    const std::string folder = Folder("src");
    const std::string path = MakePicture(folder, "phone.jpg", 50, 20);
    WriteBytes(path, WithExifOrientation(ReadBytes(path), 6));
    return path;
  }
  static CSize SizeOf(const std::string& path) {
    CPxImage image;
    int bits = 0;
    CSize size;
    image.ReadFileInfo(FromNativeName(path), &bits, &size);
    return size;
  }
};

TEST_F(CliOrientationTest, EachCommandTurnsThePictureOnlyWhenAsked) {
  const std::string photo = MakePhoneShot();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string result;
    CSize upright;
    CSize stored;
  };
  const std::string out = m_scratch.Path() + "/out";
  const Case cases[] = {
      {"catalog", {"catalog", "--yes", "--ratio", "1/5", "-o", out}, out + "/phone@.jpeg", {4, 10}, {10, 4}},
      {"reduce", {"reduce", "--yes", "-o", out, "--ratio", "1/2"}, out + "/phone.jpeg", {10, 25}, {25, 10}},
      {"convert", {"convert", "--yes", "-o", out, "--format", "png"}, out + "/phone.png", {20, 50}, {50, 20}},
  };
  for (const Case& c : cases) {
    for (const bool on : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (on ? " --auto-orient" : ""));
      std::vector<std::string> args = c.args;
      if (on) args.push_back("--auto-orient");
      args.push_back(photo);
      const CliResult r = RunCli(args, m_scratch.Path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(SizeOf(c.result), on ? c.upright : c.stored);
    }
  }
}

// The choice reaches the style file only when it is on, and a style file
// that holds it turns the pictures until --no-auto-orient says otherwise.
TEST_F(CliOrientationTest, StyleFileKeepsTheChoice) {
  const std::string photo = MakePhoneShot();
  const std::string out = m_scratch.Path() + "/out";
  const std::string plain = m_scratch.Path() + "/plain.gxs";
  const std::string turned = m_scratch.Path() + "/turned.gxs";
  ASSERT_EQ(RunCli({"catalog", "--yes", "-o", out, "--save-style", plain, photo}, m_scratch.Path()).status, 0);
  ASSERT_EQ(RunCli({"catalog", "--yes", "-o", out, "--auto-orient", "--save-style", turned, photo}, m_scratch.Path())
                .status,
            0);
  const std::string key = CString("画像の向きに合わせる=").Str();
  EXPECT_EQ(ReadFileText(plain).find(key), std::string::npos);
  EXPECT_NE(ReadFileText(turned).find(key + "1\r\n"), std::string::npos);

  ASSERT_EQ(RunCli({"catalog", "--yes", "-o", out, "--style", turned, photo}, m_scratch.Path()).status, 0);
  EXPECT_EQ(SizeOf(out + "/phone@.jpeg"), CSize(4, 10));
  ASSERT_EQ(RunCli({"catalog", "--yes", "-o", out, "--style", turned, "--no-auto-orient", photo}, m_scratch.Path())
                .status,
            0);
  EXPECT_EQ(SizeOf(out + "/phone@.jpeg"), CSize(10, 4));
}

}  // namespace
