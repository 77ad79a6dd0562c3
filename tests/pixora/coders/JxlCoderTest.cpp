// The JPEG XL reader against libjxl's own encoder and decoder: lossless
// files give their pixels (16-bit ones rounded to 8 bits), lossy ones what
// libjxl decodes, gray and alpha as the other readers give them (gray as
// 8-bit gray, alpha left out); the stored
// orientation is kept unless auto-orient asks for it; the profile of the
// pixels is kept; animations, cut and damaged files are refused with the
// reader's texts.
#include <gtest/gtest.h>

#include <string>

#include "pixora/coders/PxPictCoderJxl.h"
#include "pixora/coders/PxStoredOrientation.h"
#include "pixora/pixels/PxColourManagement.h"
#include "pixora/pixels/PxOrientation.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/JxlFixture.h"
#include "tests/pixora/coders/ReadOnlyCoderSupport.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const char kUnreadable[] = "JPEG XL:ファイルを読み込めませんでした。";
const char kAnimated[] = "JPEG XL:アニメーションには対応していません。";

struct Read {
  CString thrown;
  CPxPict pict;
  PxColourProfile profile;  // handed to the sink
  PxColourProfile infoProfile;
};

void ReadJxl(const CString& path, Read& read) {
  CPxPictCoderJxl coder;
  CPxPictRowSink sink(read.pict);
  read.thrown = ThrownText([&] { coder.ReadRows(path, sink); });
  read.profile = sink.GetColourProfile();
  CPxPictCoderJxl header;
  int bitCount = 0;
  CSize size;
  ThrownText([&] { header.ReadInfo(path, &bitCount, &size); });
  read.infoProfile = header.GetInfoColourProfile();
}

CoderInfoRead ReadJxlInfo(const CString& path) {
  CPxPictCoderJxl coder;
  return ReadInfoThrough(coder, path);
}

// The encoder's samples as 8-bit red, green, blue: 16-bit ones to the
// nearest level, a gray sample three times, alpha left out.
Bytes ExpectedRgb(const JxlSpec& spec) {
  const JxlBytes samples = JxlPattern(spec);
  const int channels = (spec.gray ? 1 : 3) + (spec.alpha ? 1 : 0);
  const int sampleBytes = spec.bits == 16 ? 2 : 1;
  Bytes rgb;
  for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(channels * sampleBytes)) {
    for (int c = 0; c < 3; ++c) {
      const size_t i = at + static_cast<size_t>((spec.gray ? 0 : c) * sampleBytes);
      const unsigned value = sampleBytes == 2 ? samples[i] | samples[i + 1] << 8 : samples[i];
      rgb.push_back(sampleBytes == 2 ? static_cast<unsigned char>((value * 255 + 32767) / 65535)
                                     : static_cast<unsigned char>(value));
    }
  }
  return rgb;
}

TEST(JxlCoder, StillPicturesGiveTheirPixels) {
  ScratchDir dir;
  CHeadlessHost host;
  struct Case {
    int width;
    int height;
    int bits;
    bool gray;
    bool alpha;
  };
  const Case cases[] = {{1, 1, 8, false, false},  {17, 9, 8, false, false}, {300, 7, 8, false, true},
                        {23, 31, 16, false, false}, {40, 30, 16, false, true}, {19, 5, 8, true, false},
                        {21, 13, 16, true, true}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.bits) +
                             (c.gray ? "g" : "") + (c.alpha ? "a" : "") + ".jxl";
    SCOPED_TRACE(name);
    JxlSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.bits = c.bits;
    spec.gray = c.gray;
    spec.alpha = c.alpha;
    const JxlBytes file = EncodeJxl(spec);
    const CString path = WriteFixture(dir, name.c_str(), file);
    Read read;
    ReadJxl(path, read);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetBitCount(), c.gray ? 8 : 24);
    EXPECT_EQ(read.pict.GetPictType(), c.gray ? PictTypeGray : PictTypeRgb);
    EXPECT_EQ(read.pict.GetSize(), CSize(c.width, c.height));
    // libjxl's rounding of 16-bit samples may fall on the other side of a
    // half level.
    EXPECT_LE(WorstDifference(RgbOf(read.pict), ExpectedRgb(spec)), c.bits == 16 ? 1 : 0);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(RgbOf(read.pict) == DecodeJxlRgb(file, true, &width, &height)) << "not what libjxl decodes";
    // libjxl's profile of sRGB, the header's too; none for sRGB's grays.
    if (c.gray) {
      EXPECT_FALSE(read.profile);
      EXPECT_FALSE(read.infoProfile);
    } else {
      ASSERT_TRUE(read.profile);
      EXPECT_TRUE(DescribeColourProfile(read.profile).isSrgb);
      ASSERT_TRUE(read.infoProfile);
      EXPECT_TRUE(*read.infoProfile == *read.profile);
    }

    const CoderInfoRead info = ReadJxlInfo(path);
    EXPECT_EQ(info.thrown, CString());
    EXPECT_EQ(info.size, CSize(c.width, c.height));
    EXPECT_EQ(info.bitCount, c.bits * ((c.gray ? 1 : 3) + (c.alpha ? 1 : 0)));
    EXPECT_EQ(info.refusal, CString());
    EXPECT_TRUE(info.inOrder);
    // libjxl's planes of floats, its output and the file's data.
    const unsigned long long planes = (c.gray ? 1 : 3) + (c.alpha ? 1 : 0);
    EXPECT_GE(info.working, static_cast<unsigned long long>(c.width) * c.height * (3 + 4 * planes) + file.size());
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// Lossy pictures in libjxl's own colour space come in the space the file
// names, with that space's profile.
TEST(JxlCoder, LossyPicturesComeInTheColourSpaceTheFileNames) {
  ScratchDir dir;
  for (const bool p3 : {false, true}) {
    SCOPED_TRACE(p3 ? "Display P3" : "sRGB");
    JxlSpec spec;
    spec.width = 64;
    spec.height = 40;
    spec.lossless = false;
    spec.displayP3 = p3;
    const JxlBytes file = EncodeJxl(spec);
    Read read;
    ReadJxl(WriteFixture(dir, "lossy.jxl", file), read);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_LE(WorstDifference(RgbOf(read.pict), ExpectedRgb(spec)), 24) << "not in the file's colour space";
    // Given as sRGB, the P3 picture would be off by a hundred levels; its
    // profile says which it is, in the header too.
    ASSERT_TRUE(read.profile);
    EXPECT_EQ(DescribeColourProfile(read.profile).name, CString(p3 ? "Display P3" : "sRGB"));
    ASSERT_TRUE(read.infoProfile);
    EXPECT_TRUE(*read.infoProfile == *read.profile);
  }
}

// The rows come as stored; the stored orientation (of a bare codestream or
// one in the container) turns them only with auto-orient, once, as libjxl
// itself would turn them.
TEST(JxlCoder, TheStoredOrientationIsAppliedOnlyWhenAsked) {
  ScratchDir dir;
  CHeadlessHost host;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    JxlSpec spec;
    spec.width = 7;
    spec.height = 4;
    spec.orientation = orientation;
    spec.container = orientation % 2 == 0;
    const JxlBytes file = EncodeJxl(spec);
    const CString path = WriteFixture(dir, "turned.jxl", file);
    EXPECT_EQ(ReadStoredOrientation(path), orientation);

    Read read;
    ReadJxl(path, read);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetSize(), CSize(7, 4));
    EXPECT_TRUE(RgbOf(read.pict) == ExpectedRgb(spec));
    EXPECT_EQ(ReadJxlInfo(path).size, CSize(7, 4));

    int width = 0;
    int height = 0;
    const Bytes turnedByLibjxl = DecodeJxlRgb(file, false, &width, &height);
    CPxImage image;
    image.SetAutoOrient(true);
    ASSERT_EQ(image.ReadFile(path), 1);
    EXPECT_EQ(image.GetSize(), CSize(width, height));
    EXPECT_TRUE(RgbOf(*image.GetPict()) == turnedByLibjxl);
    CPxImage stored;
    ASSERT_EQ(stored.ReadFile(path), 1);
    EXPECT_TRUE(RgbOf(*stored.GetPict()) == ExpectedRgb(spec));
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(JxlCoder, AnimationsAreRefusedAndTheHeaderSaysSo) {
  ScratchDir dir;
  JxlSpec spec;
  spec.width = 13;
  spec.height = 7;
  spec.animated = true;
  const CString path = WriteFixture(dir, "moving.jxl", EncodeJxl(spec));
  Read read;
  ReadJxl(path, read);
  EXPECT_EQ(read.thrown, CString(kAnimated));
  const CoderInfoRead info = ReadJxlInfo(path);
  EXPECT_EQ(info.thrown, CString());
  EXPECT_EQ(info.size, CSize(13, 7));
  EXPECT_EQ(info.refusal, CString(kAnimated));
}

TEST(JxlCoder, CutDamagedAndForeignFilesAreRefused) {
  ScratchDir dir;
  CHeadlessHost host;
  JxlSpec spec;
  spec.width = 120;
  spec.height = 90;
  const JxlBytes lossless = EncodeJxl(spec);
  spec.lossless = false;
  const JxlBytes lossy = EncodeJxl(spec);
  JxlBytes damaged = lossless;
  for (size_t i = 20; i < damaged.size(); ++i) damaged[i] = static_cast<unsigned char>(i * 89);
  struct Case {
    const char* name;
    JxlBytes file;
    bool headerReads;
  };
  const Case cases[] = {
      {"lossless-cut.jxl", JxlBytes(lossless.begin(), lossless.begin() + static_cast<long>(lossless.size() / 2)), true},
      {"lossy-cut.jxl", JxlBytes(lossy.begin(), lossy.begin() + static_cast<long>(lossy.size() * 2 / 3)), true},
      {"damaged.jxl", damaged, true},
      {"signature.jxl", JxlBytes(lossless.begin(), lossless.begin() + 2), false},
      {"empty.jxl", JxlBytes(), false},
      {"a-png.jxl", BytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = WriteFixture(dir, c.name, c.file);
    Read read;
    ReadJxl(path, read);
    EXPECT_TRUE(StartsWith(read.thrown, kUnreadable)) << ToUtf8ForTest(read.thrown);
    EXPECT_NE(read.thrown.Find("libjxl: "), -1) << ToUtf8ForTest(read.thrown);
    const CoderInfoRead info = ReadJxlInfo(path);
    if (c.headerReads) {
      EXPECT_EQ(info.thrown, CString());
      EXPECT_EQ(info.size, CSize(120, 90));
    } else {
      EXPECT_TRUE(StartsWith(info.thrown, kUnreadable)) << ToUtf8ForTest(info.thrown);
    }
  }
  ReadDamagedCopies([] { return new CPxPictCoderJxl; }, "mutated.jxl", lossy, {{"JPEG XL:"}, DamagedReadRule::Refused},
                    128);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(JxlCoder, NothingIsWrittenInTheFormat) {
  ExpectNothingWritten("out.jxl", "JPEG XL:この形式での保存には対応していません。");
}

}  // namespace
