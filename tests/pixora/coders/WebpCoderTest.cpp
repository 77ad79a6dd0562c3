// The WebP reader against libwebp's own encoder and decoder: lossless files
// give their pixels exactly, lossy ones what libwebp decodes of the same
// bytes, alpha is left out, and cut, damaged and animated files are refused
// with the reader's texts. Nothing is written in the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "pixora/coders/PxPictCoderWebp.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WebpFixture.h"

namespace {

// Each test writes encoded bytes into a scratch directory and reads them back through two helpers:
// one decodes the whole picture, the other asks only for what the header tells. Both helpers use a
// fresh coder for each call and turn a thrown text into a string, so an empty string stands for
// success. The fixtures hold pixels blue first while the pictures are compared red first, so
// expected bytes are reordered before the comparison. Where a headless host is set up, the test
// also checks which message boxes appeared.
const char kUnreadable[] = "WebP:ファイルを読み込めませんでした。";
const char kAnimated[] = "WebP:アニメーションには対応していません。";

// Blue, green, red pixels of channels bytes each as red, green, blue.
Bytes RgbOfBgr(const WebpBytes& pixels, int channels) {
  Bytes rgb;
  // Stepping by channels skips a fourth byte, and the bound drops an incomplete last pixel: 8
  // bytes at 4 channels give 6. channels must be at least 3, since three bytes are read at each
  // step.
  for (size_t i = 0; i + channels <= pixels.size(); i += static_cast<size_t>(channels)) {
    rgb.insert(rgb.end(), {pixels[i + 2], pixels[i + 1], pixels[i]});
  }
  return rgb;
}

struct Read {
  CString thrown;
  CPxPict pict;
};

// The coder is gone when this returns, so the picture in read has to stand without it.
void ReadWebp(const CString& path, Read& read) {
  CPxPictCoderWebp coder;
  read.thrown = ThrownText([&] { coder.Read(path, &read.pict); });
}

struct InfoRead {
  CString thrown;
  int bitCount = 0;
  CSize size;
  // Set apart from thrown: a header can read well although the picture itself will be refused.
  CString refusal;
  unsigned long long working = 0;
  bool inOrder = false;
};

// The getters run even after ReadInfo has thrown, because the text is caught first; bitCount and
// size may then still hold their initial values.
InfoRead ReadWebpInfo(const CString& path) {
  InfoRead info;
  CPxPictCoderWebp coder;
  info.thrown = ThrownText([&] { coder.ReadInfo(path, &info.bitCount, &info.size); });
  info.refusal = coder.GetInfoRefusal();
  info.working = coder.GetReadWorkingBytes();
  info.inOrder = coder.ReadsRowsInOrder();
  return info;
}

TEST(WebpCoder, LosslessFilesGiveTheirPixelsAndAlphaIsLeftOut) {
  ScratchDir dir;
  CHeadlessHost host;
  struct Case {
    int width;
    int height;
    int channels;
    bool noise;  // random pixels: a file of several pieces as it is fed to libwebp
  };
  const Case cases[] = {{1, 1, 3, false},  {17, 9, 3, false},  {333, 5, 3, false}, {3, 401, 4, false},
                        {31, 7, 4, false}, {257, 199, 3, true}, {181, 143, 4, true}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "-" +
                             std::to_string(c.channels) + (c.noise ? "n" : "") + ".webp";
    SCOPED_TRACE(name);
    WebpBytes pixels = WebpPattern(c.width, c.height, c.channels);
    if (c.noise) {
      // Seeding with the width gives the same noise on every run.
      std::mt19937 random(static_cast<unsigned>(c.width));
      for (auto& byte : pixels) byte = static_cast<unsigned char>(random());
    }
    const WebpBytes file = EncodeWebpLossless(pixels, c.width, c.height, c.channels);
    if (c.noise) {
      // Noise hardly compresses, so this holds the fixture to the size its case relies on; 257 x
      // 199 x 3 is 153429 raw bytes.
      EXPECT_GT(file.size(), 64u * 1024);
    }
    const CString path = WriteFixture(dir, name.c_str(), file);

    Read read;
    ReadWebp(path, read);
    // A failure here ends the whole test, later cases included, before an unfilled picture is
    // examined.
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetBitCount(), 24);
    EXPECT_EQ(read.pict.GetPictType(), PictTypeRgb);
    EXPECT_EQ(read.pict.GetSize(), CSize(c.width, c.height));
    EXPECT_TRUE(RgbOf(read.pict) == RgbOfBgr(pixels, c.channels)) << "the pixels differ";

    const InfoRead info = ReadWebpInfo(path);
    EXPECT_EQ(info.thrown, CString());
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.size, CSize(c.width, c.height));
    EXPECT_EQ(info.refusal, CString());
    EXPECT_TRUE(info.inOrder);
    // libwebp's output at three bytes a pixel and the data it was fed; the
    // lossless picture decoded whole at four, its transforms' and codes'
    // images and 16 rows of its cache.
    const unsigned long long count = static_cast<unsigned long long>(c.width) * c.height;
    // An exact sum, not a bound: 17 x 9 has 153 pixels, giving 459 + 765 + 1088 = 2312 bytes plus
    // the file's size. A change in how the coder counts its memory has to be followed here.
    EXPECT_EQ(info.working, count * 3 + file.size() + count * 5 + 16ull * 4 * c.width);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(WebpCoder, LossyFilesGiveWhatLibwebpDecodes) {
  ScratchDir dir;
  // Every size has a side that is no multiple of 16, the side of a lossy macroblock, so partly
  // filled blocks at the edges are decoded too.
  for (const CSize size : {CSize(1, 1), CSize(15, 11), CSize(640, 3), CSize(97, 303)}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    const WebpBytes file = EncodeWebpLossy(WebpPattern(size.cx, size.cy, 3), size.cx, size.cy, 60.0f);
    int width = 0;
    int height = 0;
    const WebpBytes reference = DecodeWebpBgr(file, &width, &height);
    // Checks the reference before the reader, so a bad fixture isn't taken for a reader's error.
    ASSERT_EQ(CSize(width, height), size);
    Read read;
    ReadWebp(WriteFixture(dir, "lossy.webp", file), read);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetSize(), size);
    EXPECT_TRUE(RgbOf(read.pict) == RgbOfBgr(reference, 3)) << "the pixels differ";
  }
}

TEST(WebpCoder, CutDamagedAndForeignFilesAreRefused) {
  ScratchDir dir;
  CHeadlessHost host;
  const WebpBytes lossless = EncodeWebpLossless(WebpPattern(120, 90, 3), 120, 90, 3);
  const WebpBytes lossy = EncodeWebpLossy(WebpPattern(120, 90, 3), 120, 90, 80.0f);
  WebpBytes damaged = lossless;
  // The first 40 bytes stay whole. They cover the RIFF header, the chunk header and the lossless
  // size fields (12 + 8 + 5 bytes), so the size still reads and only the decoding fails.
  for (size_t i = 40; i < damaged.size(); ++i) damaged[i] = static_cast<unsigned char>(i * 89);
  struct Case {
    const char* name;
    WebpBytes file;
    bool headerReads;  // the size is known before the failure
  };
  // The 12 bytes of header-only.webp end before the first chunk, which is where the size would
  // stand.
  const Case cases[] = {
      {"lossless-cut.webp", WebpBytes(lossless.begin(), lossless.begin() + static_cast<long>(lossless.size() / 2)),
       true},
      {"lossy-cut.webp", WebpBytes(lossy.begin(), lossy.begin() + static_cast<long>(lossy.size() * 2 / 3)), true},
      {"lossless-damaged.webp", damaged, true},
      {"header-only.webp", WebpBytes(lossless.begin(), lossless.begin() + 12), false},
      {"empty.webp", WebpBytes(), false},
      {"a-png.webp", BytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = WriteFixture(dir, c.name, c.file);
    Read read;
    ReadWebp(path, read);
    EXPECT_TRUE(StartsWith(read.thrown, kUnreadable)) << ToUtf8ForTest(read.thrown);
    // After the reader's own text the message must also carry a part marked as libwebp's, even for
    // an empty file.
    EXPECT_NE(read.thrown.Find("libwebp: "), -1) << ToUtf8ForTest(read.thrown);
    const InfoRead info = ReadWebpInfo(path);
    // A header that reads is no promise that the pixels will: the cut and damaged files pass
    // ReadInfo and fail in Read.
    if (c.headerReads) {
      EXPECT_EQ(info.thrown, CString());
      EXPECT_EQ(info.size, CSize(120, 90));
    } else {
      EXPECT_TRUE(StartsWith(info.thrown, kUnreadable)) << ToUtf8ForTest(info.thrown);
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(WebpCoder, AnimationsAreRefusedAndTheHeaderSaysSo) {
  ScratchDir dir;
  const CString path = WriteFixture(dir, "moving.webp", MakeAnimatedWebp(13, 7));
  Read read;
  ReadWebp(path, read);
  // Compared whole, unlike the damaged files' texts, so nothing may follow the sentence.
  EXPECT_EQ(read.thrown, CString(kAnimated));
  const InfoRead info = ReadWebpInfo(path);
  EXPECT_EQ(info.thrown, CString());
  EXPECT_EQ(info.size, CSize(13, 7));
  // The same text Read throws, available here without decoding anything.
  EXPECT_EQ(info.refusal, CString(kAnimated));
}

TEST(WebpCoder, NothingIsWrittenInTheFormat) {
  ScratchDir dir;
  CHeadlessHost host;
  const CString path = dir.File("out.webp");
  CPxImage image;
  // release() gives up the pointer, so the image has to take the picture over. x + y is at most 5,
  // so no channel carries into the next.
  image.SetPict(MakePict(4, 3, 24, PictTypeRgb, [](int x, int y) -> DWORD { return 0x010203u * (x + y); }).release());
  EXPECT_EQ(image.WriteFile(path), 0);
  // Must stop the test on failure, since the next check indexes the first box.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_NE(host.Boxes()[0].text.Find("WebP:この形式での保存には対応していません。"), -1)
      << ToUtf8ForTest(host.Boxes()[0].text);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/out.webp"));
  // Counts every entry, so a leftover under another name would be noticed as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 0);
}

}  // namespace
