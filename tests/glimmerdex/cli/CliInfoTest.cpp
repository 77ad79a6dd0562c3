// glimmerdex-cli info, run as a user runs it: one line per file with the
// header's format, size and bits, the reason a read would refuse the file,
// and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {

class CliInfoTest : public CliTest {};

TEST_F(CliInfoTest, EachFileGetsItsHeaderAndWhyItWouldBeRefused) {
  const std::string folder = Folder("files");
  const std::string bmp = MakePicture(folder, "a.bmp", 20, 10);
  const std::string cmyk = folder + "/cmyk.jpg";
  WriteBytes(cmyk, HeaderOnlyJpeg(4));
  const std::string twoComponents = folder + "/two.jpg";
  WriteBytes(twoComponents, HeaderOnlyJpeg(2));
  const std::string deep = folder + "/deep.pgm";
  WriteBytes(deep, BytesOf("P5 4 3 70000\n"));

  // A CMYK file gives its size and 32 bits; those read are printed alone.
  CliResult r = RunCli({"info", bmp, cmyk}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{bmp + Utf8(u8": BMP 20 × 10, 24 bpp"), cmyk + Utf8(u8": JPEG 8 × 8, 32 bpp")}));

  // A file the reader refuses: its header and the reason, on one line.
  r = RunCli({"info", twoComponents, deep, bmp}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{
                twoComponents + Utf8(u8": JPEG 8 × 8, 16 bpp (cannot be read: JPEG:2成分のJPEGファイルには対応していません。)"),
                deep + Utf8(u8": PGM 4 × 3, 8 bpp (cannot be read: PGM:最大値(70000)が65535を越えています。 "
                            u8"これには対応できていません。)"),
                bmp + Utf8(u8": BMP 20 × 10, 24 bpp")}));
}

TEST_F(CliInfoTest, EachFileGetsTheNameOfItsColourProfile) {
  const std::string folder = Folder("photos");
  const Bytes photo = PhotoLikeBgr(16, 8);
  const std::string p3 = folder + "/p3.jpg";
  WriteBytes(p3, EncodeJpeg(photo, 16, 8, 90, DisplayP3ProfileBytes()));
  const std::string adobe = folder + "/adobe.jpg";
  WriteBytes(adobe, WithJpegSegment(EncodeJpeg(photo, 16, 8, 90, Bytes()), 0xE1, ExifColourBlock(0xFFFF, "R03")));
  const std::string srgb = folder + "/srgb.jpg";
  WriteBytes(srgb, EncodeJpeg(photo, 16, 8, 90, SrgbProfileBytes()));
  const std::string plain = folder + "/plain.jpg";
  WriteBytes(plain, EncodeJpeg(photo, 16, 8, 90, Bytes()));

  const CliResult r = RunCli({"info", p3, adobe, srgb, plain}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              p3 + Utf8(u8": JPEG 16 × 8, 24 bpp, profile: Display P3"),
                              adobe + Utf8(u8": JPEG 16 × 8, 24 bpp, profile: Adobe RGB (1998)"),
                              srgb + Utf8(u8": JPEG 16 × 8, 24 bpp, profile: sRGB"),
                              plain + Utf8(u8": JPEG 16 × 8, 24 bpp"),
                          }));
}

}  // namespace
