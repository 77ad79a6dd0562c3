// A phone's folder as it comes today: a HEIC turned by its rotation box and
// carrying a Display P3 profile, an AVIF whose colour codes say Display P3,
// a Display P3 JPEG and an Adobe RGB JPEG, named in four scripts. The
// catalog's thumbnails match the colour-managed renderings of the whole
// pictures (each turned to sRGB first, then reduced by the same area
// average), and a browser reaches every file the pages link.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/PictTestSupport.h"

namespace {
namespace fs = std::filesystem;

struct PhonePicture {
  std::string stem;       // UTF-8
  std::string extension;  // with its dot
};

// The thumbnail of stem in a catalog folder, as R, G, B bytes.
Bytes ThumbnailPixels(const std::string& catalog, const std::string& stem) {
  CPxImage image;
  if (!image.ReadFile(FromNativeName(catalog + "/" + stem + "@.png"))) return Bytes();
  return RgbOf(*image.GetPict());
}

class CliPhoneFolderTest : public CliTest {};

TEST_F(CliPhoneFolderTest, ThumbnailsAreColourManagedAndEveryLinkIsReached) {
  const std::string phone = Folder("phone");
  const std::vector<PhonePicture> pictures = {
      {Utf8(u8"사진 회전"), ".heic"},
      {Utf8(u8"花🌸 download"), ".avif"},
      {Utf8(u8"写真 P3"), ".jpg"},
      {Utf8(u8"café Adobe"), ".jpg"},
  };
  HeifSpec heic;
  heic.width = 160;
  heic.height = 120;
  heic.orientation = 6;
  heic.iccProfile = DisplayP3ProfileBytes();
  WriteBytes(phone + "/" + pictures[0].stem + pictures[0].extension, EncodeHeif(heic));
  HeifSpec avif;
  avif.width = 160;
  avif.height = 120;
  avif.av1 = true;
  avif.nclxPrimaries = 12;
  WriteBytes(phone + "/" + pictures[1].stem + pictures[1].extension, EncodeHeif(avif));
  const Bytes photo = PhotoLikeBgr(160, 120);
  WriteBytes(phone + "/" + pictures[2].stem + pictures[2].extension,
             EncodeJpeg(photo, 160, 120, 95, DisplayP3ProfileBytes()));
  WriteBytes(phone + "/" + pictures[3].stem + pictures[3].extension,
             EncodeJpeg(photo, 160, 120, 95, AdobeRgbProfileBytes()));

  // The renderings: each whole picture as it is read, turned to sRGB by its
  // profile, written without one.
  const std::string rendered = Folder("rendered");
  for (const PhonePicture& p : pictures) {
    CPxImage image;
    image.SetColourManaged(true);
    ASSERT_TRUE(image.ReadFile(FromNativeName(phone + "/" + p.stem + p.extension))) << p.stem;
    ASSERT_TRUE(image.GetColourProfile()) << p.stem << " is read with its colours' profile";
    ASSERT_TRUE(image.ConvertToSrgb()) << p.stem;
    ASSERT_TRUE(image.WriteFile(FromNativeName(rendered + "/" + p.stem + ".png"))) << p.stem;
  }

  const std::vector<std::string> options = {"catalog", "-y", "--design", "modern", "--format", "png", "--ratio", "1/4"};
  auto catalog = [&](const std::string& out, const std::string& source, bool managed) {
    std::vector<std::string> args = options;
    if (!managed) args.push_back("--no-colour-profile");
    args.insert(args.end(), {"-o", out, source});
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
  };
  const std::string out = m_scratch.Path() + "/catalog";
  catalog(out, phone, true);
  catalog(m_scratch.Path() + "/reference", rendered, true);
  catalog(m_scratch.Path() + "/unmanaged", phone, false);

  for (const PhonePicture& p : pictures) {
    SCOPED_TRACE(p.stem);
    const Bytes managed = ThumbnailPixels(out, p.stem);
    const Bytes reference = ThumbnailPixels(m_scratch.Path() + "/reference", p.stem);
    const Bytes unmanaged = ThumbnailPixels(m_scratch.Path() + "/unmanaged", p.stem);
    ASSERT_FALSE(managed.empty());
    ASSERT_EQ(managed.size(), reference.size());
    ASSERT_EQ(managed.size(), static_cast<size_t>(40 * 30 * 3));  // 40 x 30, the turned HEIC 30 x 40
    const double managedDb = Psnr(managed, reference);
    const double unmanagedDb = Psnr(unmanaged, reference);
    std::printf("%s: managed %.1f dB, unmanaged %.1f dB\n", p.stem.c_str(), managedDb, unmanagedDb);
    EXPECT_GE(managedDb, 40.0);
    EXPECT_LT(unmanagedDb, managedDb);
  }
  // The HEIC's rotation box turned it once: 30 wide, 40 high.
  CPxImage turned;
  ASSERT_TRUE(turned.ReadFile(FromNativeName(out + "/" + pictures[0].stem + "@.png")));
  EXPECT_EQ(turned.GetSize(), CSize(30, 40));

  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: the pages' links were not followed in a browser";
  const Reached reached = BrowseCatalog(chromium, out + "/index1.html", m_scratch.Path());
  for (const PhonePicture& p : pictures) {
    for (const std::string& file : {phone + "/" + p.stem + p.extension, out + "/" + p.stem + "@.png"}) {
      ASSERT_TRUE(reached.files.count(file)) << file;
      EXPECT_EQ(reached.files.at(file), static_cast<long long>(fs::file_size(file))) << file;
    }
    EXPECT_NE(reached.text.find(p.stem), std::string::npos) << p.stem;
  }
  for (const auto& [file, bytes] : reached.files) EXPECT_GE(bytes, 0) << file << " was not reached";
}

}  // namespace
