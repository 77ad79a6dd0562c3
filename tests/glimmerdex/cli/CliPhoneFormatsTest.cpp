// HEIC, AVIF and JPEG XL files on the command line: info gives their
// header (the bits the file stores, the profile) or why they would be
// refused, and a
// scanned folder's pictures get their thumbnails, a HEIC turned by its own
// boxes whether or not auto-orient is asked for, a JPEG XL by its stored
// orientation only with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JxlFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {

class CliPhoneFormatsTest : public CliTest {};

TEST_F(CliPhoneFormatsTest, InfoAndCatalogTakeHeifAvifAndJpegXlPictures) {
  const std::string folder = Folder("phone");
  HeifSpec heic;
  heic.width = 64;
  heic.height = 48;
  heic.bits = 10;
  heic.orientation = 6;
  heic.exifOrientation = 6;
  heic.iccProfile = DisplayP3ProfileBytes();
  WriteBytes(folder + "/IMG_0001.HEIC", EncodeHeif(heic));
  HeifSpec avif;
  avif.width = 40;
  avif.height = 24;
  avif.alpha = true;
  avif.av1 = true;
  WriteBytes(folder + "/download.avif", EncodeHeif(avif));
  JxlSpec jxl;
  jxl.width = 40;
  jxl.height = 20;
  jxl.bits = 16;
  jxl.orientation = 6;
  WriteBytes(folder + "/scan.jxl", EncodeJxl(jxl));
  jxl.animated = true;
  jxl.orientation = 1;
  WriteBytes(folder + "/moving.jxl", EncodeJxl(jxl));

  CliResult r = RunCli({"info", folder + "/IMG_0001.HEIC", folder + "/download.avif", folder + "/scan.jxl",
                        folder + "/moving.jxl"},
                       m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              folder + Utf8(u8"/IMG_0001.HEIC: HEIF 48 × 64, 30 bpp, profile: Display P3"),
                              folder + Utf8(u8"/download.avif: AVIF 40 × 24, 32 bpp"),
                              folder + Utf8(u8"/scan.jxl: JPEG XL 40 × 20, 48 bpp, profile: sRGB"),
                              folder + Utf8(u8"/moving.jxl: JPEG XL 40 × 20, 48 bpp, profile: sRGB (cannot be read: "
                                            u8"JPEG XL:アニメーションには対応していません。)"),
                          }));

  for (const bool autoOrient : {false, true}) {
    SCOPED_TRACE(autoOrient ? "auto-orient" : "as stored");
    const std::string out = m_scratch.Path() + (autoOrient ? "/turned" : "/stored");
    std::vector<std::string> args = {"catalog", "--yes", "--ratio", "1/4", "--format", "png", "-o", out, folder};
    if (autoOrient) args.insert(args.begin() + 1, "--auto-orient");
    r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 1) << r.err;  // the animation is not catalogued
    EXPECT_NE(r.err.find(Utf8(u8"JPEG XL:アニメーションには対応していません。")), std::string::npos) << r.err;
    const std::string page = ReadFileText(out + "/index1.html");
    EXPECT_NE(page.find("WIDTH=12 HEIGHT=16 ALT=\"IMG_0001"), std::string::npos) << page;
    EXPECT_NE(page.find("WIDTH=10 HEIGHT=6 ALT=\"download"), std::string::npos) << page;
    EXPECT_NE(page.find(autoOrient ? "WIDTH=5 HEIGHT=10 ALT=\"scan" : "WIDTH=10 HEIGHT=5 ALT=\"scan"),
              std::string::npos)
        << page;
  }
}

}  // namespace
