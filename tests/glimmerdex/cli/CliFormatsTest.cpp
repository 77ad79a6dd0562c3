// The formats on the command line: samples writes each format's own
// layouts, info names the format, and every extension of a format whose
// files carry a header is taken by a catalog, named or found in a folder;
// raw files are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliFormatsTest : public CliTest {};

TEST_F(CliFormatsTest, SamplesInfoAndCatalogCoverEveryListedFormat) {
  // Format by format, the layouts its writer stores as they are.
  const std::vector<std::string> samples = {
      "gradient-rgb24-bmp.bmp", "gradient-rgb16-bmp.bmp", "bars-index8-bmp.bmp", "ramp-gray8-bmp.bmp",
      "stripes-index4-bmp.bmp", "checker-mono1-bmp.bmp",  "gradient-rgb24-png.png", "bars-index8-png.png",
      "ramp-gray8-png.png",     "stripes-index4-png.png", "checker-mono1-png.png",  "gradient-rgb24-jpg.jpg",
      "ramp-gray8-jpg.jpg",     "bars-index8-gif.gif",    "ramp-gray8-gif.gif",     "stripes-index4-gif.gif",
      "checker-mono1-gif.gif",  "gradient-rgb24-pnm.pnm", "checker-mono1-pbm.pbm",  "ramp-gray8-pgm.pgm",
      "gradient-rgb24-ppm.ppm", "gradient-rgb24-tif.tif", "bars-index8-tif.tif",    "ramp-gray8-tif.tif",
      "stripes-index4-tif.tif", "checker-mono1-tif.tif",  "gradient-rgb24-pcx.pcx", "bars-index8-pcx.pcx",
      "ramp-gray8-pcx.pcx",     "stripes-index4-pcx.pcx", "checker-mono1-pcx.pcx",
  };
  const std::string folder = m_scratch.Path() + "/samples";
  CliResult r = RunCli({"samples", folder}, m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> written;
  for (const std::string& name : samples) written.push_back(folder + "/" + name);
  EXPECT_EQ(Lines(r.out), written);

  // Further extensions of three formats, and a raw file, beside them.
  const std::vector<std::pair<std::string, std::string>> copies = {
      {"gradient-rgb24-bmp.bmp", "second.dib"},
      {"gradient-rgb24-jpg.jpg", "third.jif"},
      {"gradient-rgb24-tif.tif", "fourth.TIFF"},
      {"gradient-rgb24-bmp.bmp", "camera.raw"},
  };
  for (const auto& [from, to] : copies) fs::copy_file(folder + "/" + from, folder + "/" + to);

  r = RunCli({"info", folder + "/bars-index8-gif.gif", folder + "/gradient-rgb24-pnm.pnm", folder + "/fourth.TIFF",
              folder + "/second.dib", folder + "/third.jif"},
             m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string by = Utf8(u8" × ");
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              folder + "/bars-index8-gif.gif: GIF 256" + by + "96, 8 bpp",
                              folder + "/gradient-rgb24-pnm.pnm: PNM 256" + by + "192, 24 bpp",
                              folder + "/fourth.TIFF: TIFF 256" + by + "192, 24 bpp",
                              folder + "/second.dib: BMP 256" + by + "192, 24 bpp",
                              folder + "/third.jif: JPEG 256" + by + "192, 24 bpp",
                          }));

  // The folder: every picture but the raw one, without a word.
  const std::string out = m_scratch.Path() + "/catalog";
  r = RunCli({"catalog", "--yes", "--quiet", "-o", out, folder}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  int thumbnails = 0;
  for (const auto& entry : fs::directory_iterator(out)) thumbnails += entry.path().stem().string().ends_with("@");
  EXPECT_EQ(thumbnails, static_cast<int>(samples.size()) + 3);

  // Named one by one: the raw file is refused, the gif taken.
  r = RunCli({"catalog", "--yes", "-o", out, folder + "/camera.raw", folder + "/bars-index8-gif.gif"},
             m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(folder + "/camera.raw" + Utf8(u8" は対応画像ではなく、追加できません。")), std::string::npos) << r.err;
  EXPECT_EQ(r.out, out + "/index1.html\n");
}
}  // namespace
