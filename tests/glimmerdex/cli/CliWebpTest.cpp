// WebP files on the command line: info gives their header or why they
// would be refused, and a scanned folder's WebP picture gets its thumbnail
// and its link like any other; an animation is left out with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

namespace {
namespace fs = std::filesystem;

class CliWebpTest : public CliTest {};

void WriteWebp(const std::string& path, const WebpBytes& file) { WriteBytes(path, Bytes(file.begin(), file.end())); }

TEST_F(CliWebpTest, InfoAndCatalogTakeWebpPictures) {
  const std::string folder = Folder("photos");
  WriteWebp(folder + "/shot.webp", EncodeWebpLossless(WebpPattern(250, 150, 4), 250, 150, 4));
  WriteWebp(folder + "/moving.webp", MakeAnimatedWebp(20, 10));
  const std::string bmp = MakePicture(folder, "a.bmp", 20, 10);

  CliResult r = RunCli({"info", folder + "/shot.webp", folder + "/moving.webp"}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              folder + Utf8(u8"/shot.webp: WebP 250 × 150, 24 bpp"),
                              folder + Utf8(u8"/moving.webp: WebP 20 × 10, 24 bpp (cannot be read: "
                                            u8"WebP:アニメーションには対応していません。)"),
                          }));

  const std::string out = m_scratch.Path() + "/catalog";
  r = RunCli({"catalog", "--yes", "--ratio", "1/5", "--format", "png", "-o", out, folder}, m_scratch.Path());
  EXPECT_EQ(r.status, 1) << r.err;  // the animation is not catalogued
  EXPECT_NE(r.err.find(Utf8(u8"WebP:アニメーションには対応していません。")), std::string::npos) << r.err;
  std::string thumbnail;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().stem().string().starts_with("shot")) thumbnail = entry.path().filename().string();
  }
  ASSERT_FALSE(thumbnail.empty());
  const std::string page = ReadFileText(out + "/index1.html");
  EXPECT_NE(page.find("shot.webp"), std::string::npos);
  EXPECT_NE(page.find("<IMG SRC=\"" + thumbnail + "\" WIDTH=50 HEIGHT=30"), std::string::npos) << page;

  // The thumbnail is a fifth of the picture read whole.
  CHeadlessHost host;
  CPxImage whole;
  ASSERT_EQ(whole.ReadFile(CString((folder + "/shot.webp").c_str())), 1);
  whole.Effect(CPxImage::EffectToRgb24);
  whole.EffectZoom(ByRatio(1, 5));
  CPxImage thumb;
  ASSERT_EQ(thumb.ReadFile(CString((out + "/" + thumbnail).c_str())), 1);
  EXPECT_EQ(thumb.GetSize(), CSize(50, 30));
  EXPECT_TRUE(RgbOf(*thumb.GetPict()) == RgbOf(*whole.GetPict())) << "the pixels differ";
}

}  // namespace
