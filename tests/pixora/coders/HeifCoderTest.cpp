// The HEIF and AVIF reader against libheif's own encoders and decoder:
// pictures of 8, 10 and 12 bits with and without alpha give what libheif
// decodes, the rotation and mirror boxes turn the picture once (with or
// without auto-orient and an EXIF tag saying the same), a grid is put
// together from its tiles, the profile and EXIF block are kept, and cut,
// damaged and oversized files are refused with the format's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pixora/coders/PxPictCoderHeif.h"
#include "pixora/coders/PxStoredOrientation.h"
#include "pixora/pixels/PxColourManagement.h"
#include "pixora/pixels/PxOrientation.h"
#include "pixora/image/PxImage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/HeifFixture.h"
#include "tests/pixora/coders/ReadOnlyCoderSupport.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Read {
  CString thrown;
  CPxPict pict;
  Bytes icc;  // the profile handed to the sink
  CPxPictCoderHeif::ColourCodes codes;
  Bytes exif;
};

void ReadHeif(const CString& path, Read& read, EPictFormat format = PictFormatHeif) {
  CPxPictCoderHeif coder(format);
  CPxPictRowSink sink(read.pict);
  read.thrown = ThrownText([&] { coder.ReadRows(path, sink); });
  if (sink.GetColourProfile()) read.icc = *sink.GetColourProfile();
  read.codes = coder.NclxCodes();
  read.exif = coder.ExifBlock();
}

CoderInfoRead ReadHeifInfo(const CString& path, EPictFormat format = PictFormatHeif) {
  CPxPictCoderHeif coder(format);
  return ReadInfoThrough(coder, path);
}

// libheif's decoding of file as 8-bit red, green, blue: its own 8-bit
// output, or its deeper samples to the nearest of 256 levels.
Bytes LibheifRgb(const HeifBytes& file, int bits, bool ignoreTransforms, CSize& size) {
  const HeifBytes decoded = DecodeHeifRgb(file, bits > 8, ignoreTransforms, &size.cx, &size.cy);
  if (bits == 8) return decoded;
  const unsigned top = (1u << bits) - 1;
  Bytes rgb;
  for (size_t i = 0; i + 1 < decoded.size(); i += 2) {
    const unsigned value = decoded[i] | decoded[i + 1] << 8;
    rgb.push_back(static_cast<unsigned char>((value * 255 + top / 2) / top));
  }
  return rgb;
}

TEST(HeifCoder, PicturesGiveWhatLibheifDecodes) {
  ScratchDir dir;
  CHeadlessHost host;
  struct Case {
    int width;
    int height;
    int bits;
    bool alpha;
    bool av1;
  };
  // Debian's AV1 encoder makes no 10-bit AVIF through libheif; 12 bits
  // stand for the deep AVIF pictures.
  const Case cases[] = {{16, 12, 8, false, false}, {37, 23, 8, true, false}, {64, 48, 10, false, false},
                        {30, 20, 10, true, false},  {18, 14, 12, false, false}, {24, 16, 8, false, true},
                        {34, 18, 12, true, true},   {20, 10, 12, false, true}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.bits) +
                             (c.alpha ? "a" : "") + (c.av1 ? ".avif" : ".heic");
    SCOPED_TRACE(name);
    HeifSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.bits = c.bits;
    spec.alpha = c.alpha;
    spec.av1 = c.av1;
    const HeifBytes file = EncodeHeif(spec);
    CSize size;
    const Bytes reference = LibheifRgb(file, c.bits, false, size);
    ASSERT_EQ(size, CSize(c.width, c.height));

    const EPictFormat format = c.av1 ? PictFormatAvif : PictFormatHeif;
    const CString path = WriteFixture(dir, name.c_str(), file);
    Read read;
    ReadHeif(path, read, format);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetBitCount(), 24);
    EXPECT_EQ(read.pict.GetSize(), size);
    EXPECT_TRUE(RgbOf(read.pict) == reference) << "the pixels differ";
    // Deeper samples come near the 8-bit pattern they were made from.
    if (c.bits > 8) {
      spec.bits = 8;
      CSize eightBitSize;
      const Bytes eightBit = LibheifRgb(EncodeHeif(spec), 8, false, eightBitSize);
      EXPECT_LE(WorstDifference(RgbOf(read.pict), eightBit), 24) << "not brought to 8 bits";
    }

    const CoderInfoRead info = ReadHeifInfo(path, format);
    EXPECT_EQ(info.thrown, CString());
    EXPECT_EQ(info.size, size);
    EXPECT_EQ(info.bitCount, c.bits * (c.alpha ? 4 : 3));
    EXPECT_EQ(info.refusal, CString());
    EXPECT_TRUE(info.inOrder);
    // libheif holds the decoded picture whole, and the file's data.
    EXPECT_GE(info.working, static_cast<unsigned long long>(c.width) * c.height * 6 + file.size());
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// The boxes turn the picture as the EXIF orientation of the same number
// would; an EXIF tag repeating them does not turn it again, whether the
// picture is read with auto-orient or reduced while read.
TEST(HeifCoder, RotationAndMirrorBoxesTurnThePictureOnce) {
  ScratchDir dir;
  CHeadlessHost host;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    HeifSpec spec;
    spec.width = 24;
    spec.height = 16;
    spec.orientation = orientation;
    spec.exifOrientation = orientation;
    const HeifBytes file = EncodeHeif(spec);
    const CString path = WriteFixture(dir, "turned.heic", file);

    CSize storedSize;
    const Bytes stored = LibheifRgb(file, 8, true, storedSize);
    ASSERT_EQ(storedSize, CSize(24, 16));
    std::unique_ptr<CPxPict> expected = MakePict(24, 16, 24, PictTypeRgb, [&](int x, int y) -> DWORD {
      const unsigned char* p = &stored[(static_cast<size_t>(y) * 24 + x) * 3];
      return static_cast<DWORD>(p[0]) << 16 | p[1] << 8 | p[2];
    });
    ApplyOrientation(expected.get(), orientation);

    Read read;
    ReadHeif(path, read);
    ASSERT_EQ(read.thrown, CString());
    EXPECT_EQ(read.pict.GetSize(), expected->GetSize());
    EXPECT_TRUE(RgbOf(read.pict) == RgbOf(*expected)) << "not turned as the orientation says";
    EXPECT_EQ(ReadHeifInfo(path).size, expected->GetSize());
    EXPECT_EQ(ReadStoredOrientation(path), 1);

    CPxImage image;
    image.SetAutoOrient(true);
    ASSERT_EQ(image.ReadFile(path), 1);
    EXPECT_TRUE(RgbOf(*image.GetPict()) == RgbOf(*expected)) << "turned twice";
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(HeifCoder, GridPicturesArePutTogetherFromTheirTiles) {
  ScratchDir dir;
  std::vector<HeifBytes> tiles;
  const HeifBytes file = MakeHeifGrid(64, 48, 120, 90, &tiles);
  ASSERT_EQ(tiles.size(), 4u);
  CSize size;
  const Bytes reference = LibheifRgb(file, 8, false, size);
  ASSERT_EQ(size, CSize(120, 90));
  Read read;
  ReadHeif(WriteFixture(dir, "grid.heic", file), read);
  ASSERT_EQ(read.thrown, CString());
  ASSERT_EQ(read.pict.GetSize(), CSize(120, 90));
  const Bytes got = RgbOf(read.pict);
  EXPECT_TRUE(got == reference) << "the pixels differ";

  // Each quarter is its own tile's picture, the right and bottom ones cut.
  for (int tile = 0; tile < 4; ++tile) {
    SCOPED_TRACE("tile " + std::to_string(tile));
    CSize tileSize;
    const Bytes own = LibheifRgb(tiles[static_cast<size_t>(tile)], 8, false, tileSize);
    const int left = tile % 2 * 64;
    const int top = tile / 2 * 48;
    bool same = true;
    for (int y = top; y < std::min(top + 48, 90); ++y) {
      for (int x = left; x < std::min(left + 64, 120); ++x) {
        for (int c = 0; c < 3; ++c) {
          same = same && got[(static_cast<size_t>(y) * 120 + x) * 3 + c] ==
                             own[(static_cast<size_t>(y - top) * 64 + (x - left)) * 3 + c];
        }
      }
    }
    EXPECT_TRUE(same);
  }
}

TEST(HeifCoder, ProfileColourCodesAndExifBlockAreKept) {
  ScratchDir dir;
  HeifSpec spec;
  spec.iccProfile = BytesOf(std::string("not checked by libheif, kept as it is ") + std::string(100, 'p'));
  spec.exifOrientation = 6;
  Read read;
  ReadHeif(WriteFixture(dir, "profile.heic", EncodeHeif(spec)), read);
  ASSERT_EQ(read.thrown, CString());
  EXPECT_TRUE(read.icc == spec.iccProfile);
  CPxPictCoderHeif header;
  int bitCount = 0;
  CSize size;
  header.ReadInfo(WriteFixture(dir, "profile.heic", EncodeHeif(spec)), &bitCount, &size);
  ASSERT_TRUE(header.GetInfoColourProfile());
  EXPECT_TRUE(*header.GetInfoColourProfile() == spec.iccProfile);
  ASSERT_GE(read.exif.size(), 8u);
  EXPECT_TRUE(Bytes(read.exif.begin(), read.exif.begin() + 4) == BytesOf(std::string("II*\0", 4)));

  Read plain;
  ReadHeif(WriteFixture(dir, "plain.heic", EncodeHeif(HeifSpec())), plain);
  ASSERT_EQ(plain.thrown, CString());
  EXPECT_TRUE(plain.icc.empty());
  EXPECT_TRUE(plain.exif.empty());

  // Colour codes instead of a profile: Display P3's primaries, sRGB's curve.
  HeifSpec avif;
  avif.av1 = true;
  avif.nclxPrimaries = 12;
  Read coded;
  ReadHeif(WriteFixture(dir, "coded.avif", EncodeHeif(avif)), coded, PictFormatAvif);
  ASSERT_EQ(coded.thrown, CString());
  EXPECT_EQ(coded.codes.primaries, 12);
  EXPECT_EQ(coded.codes.transfer, 13);
  // The codes stand for the profile they describe, on both roads; sRGB's
  // codes (libheif's own default) for none.
  const PxColourProfile described = MakeColourProfile(coded.icc.data(), coded.icc.size());
  EXPECT_EQ(DescribeColourProfile(described).name, "Display P3");
  EXPECT_TRUE(ProfileNeedsConversion(described));
  CPxPictCoderHeif codedHeader(PictFormatAvif);
  codedHeader.ReadInfo(WriteFixture(dir, "coded.avif", EncodeHeif(avif)), &bitCount, &size);
  EXPECT_EQ(DescribeColourProfile(codedHeader.GetInfoColourProfile()).name, "Display P3");
  avif.nclxPrimaries = 1;
  Read srgbCoded;
  ReadHeif(WriteFixture(dir, "srgb.avif", EncodeHeif(avif)), srgbCoded, PictFormatAvif);
  ASSERT_EQ(srgbCoded.thrown, CString());
  EXPECT_EQ(srgbCoded.codes.primaries, 1);
  EXPECT_TRUE(srgbCoded.icc.empty());
}

// The colour codes H.273 gives that a profile is built for, and those left
// as stored (sRGB itself, DCI's white point, the HDR transfers).
TEST(ColourCodes, ProfilesAreBuiltForTheSpacesTheyName) {
  const struct {
    int primaries;
    int transfer;
    const char* name;  // nullptr: no profile
  } cases[] = {
      {12, 13, "Display P3"}, {9, 14, "ITU-R BT.2020"}, {9, 1, "ITU-R BT.2020"}, {1, 1, "ITU-R BT.709"},
      {1, 13, nullptr},       {2, 2, nullptr},          {11, 13, nullptr},       {9, 16, nullptr},
      {9, 18, nullptr},
  };
  for (const auto& c : cases) {
    const PxColourProfile profile = ProfileFromColourCodes(c.primaries, c.transfer);
    if (!c.name) {
      EXPECT_FALSE(profile) << c.primaries << " " << c.transfer;
      continue;
    }
    ASSERT_TRUE(profile) << c.primaries << " " << c.transfer;
    EXPECT_EQ(DescribeColourProfile(profile).name, c.name) << c.primaries << " " << c.transfer;
    EXPECT_TRUE(ProfileNeedsConversion(profile));
  }
}

// Replaces the width and height of every ispe box.
HeifBytes WithSize(HeifBytes file, unsigned width, unsigned height) {
  for (size_t i = 0; i + 16 <= file.size(); ++i) {
    if (std::equal(file.begin() + static_cast<long>(i), file.begin() + static_cast<long>(i) + 4, "ispe")) {
      for (int b = 0; b < 4; ++b) {
        file[i + 8 + b] = static_cast<unsigned char>(width >> (24 - 8 * b));
        file[i + 12 + b] = static_cast<unsigned char>(height >> (24 - 8 * b));
      }
    }
  }
  return file;
}

TEST(HeifCoder, CutDamagedForeignAndOversizedFilesAreRefused) {
  ScratchDir dir;
  CHeadlessHost host;
  HeifSpec spec;
  spec.width = 64;
  spec.height = 48;
  const HeifBytes heic = EncodeHeif(spec);
  spec.av1 = true;
  const HeifBytes avif = EncodeHeif(spec);
  // The decoder's configuration garbled: the HEVC decoder conceals damage
  // in the coded data itself, but not in its parameter sets.
  HeifBytes damaged = heic;
  const auto hvcc = std::search(damaged.begin(), damaged.end(), std::begin("hvcC"), std::end("hvcC") - 1);
  ASSERT_NE(hvcc, damaged.end());
  for (auto at = hvcc + 30; at < hvcc + 120 && at < damaged.end(); ++at) *at = static_cast<unsigned char>((at - hvcc) * 89);
  struct Case {
    const char* name;
    HeifBytes file;
    EPictFormat format;
    const char* text;        // the start of what the read throws
    int header;              // 1: the size is known before the failure, 0: refused, -1: either
  };
  const char kHeif[] = "HEIF:ファイルを読み込めませんでした。\n\nlibheif: ";
  const char kAvif[] = "AVIF:ファイルを読み込めませんでした。\n\nlibheif: ";
  const Case cases[] = {
      // libheif checks that the data of every item is in the file.
      {"cut.heic", HeifBytes(heic.begin(), heic.end() - 100), PictFormatHeif, kHeif, 0},
      {"cut.avif", HeifBytes(avif.begin(), avif.end() - 40), PictFormatAvif, kAvif, 0},
      {"damaged.heic", damaged, PictFormatHeif, kHeif, -1},
      {"head.heic", HeifBytes(heic.begin(), heic.begin() + 40), PictFormatHeif, kHeif, 0},
      {"empty.avif", HeifBytes(), PictFormatAvif, kAvif, 0},
      {"a-png.heic", BytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), PictFormatHeif, kHeif, 0},
      // Wider than a picture row holds: libheif refuses it at its limit.
      {"wide.heic", WithSize(heic, 100000, 8), PictFormatHeif, kHeif, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = WriteFixture(dir, c.name, c.file);
    Read read;
    ReadHeif(path, read, c.format);
    EXPECT_TRUE(StartsWith(read.thrown, c.text)) << ToUtf8ForTest(read.thrown);
    const CoderInfoRead info = ReadHeifInfo(path, c.format);
    if (c.header == 1) {
      EXPECT_EQ(info.thrown, CString());
      EXPECT_EQ(info.size, CSize(64, 48));
    } else if (c.header == 0) {
      EXPECT_TRUE(StartsWith(info.thrown, c.text)) << ToUtf8ForTest(info.thrown);
    }
  }
  // Within libheif's limit but beyond the picture memory: refused before
  // libheif decodes anything, and the header says so.
  const CString huge = WriteFixture(dir, "huge.heic", WithSize(heic, 80000, 80000));
  const CString memory = CString("HEIF:") + CPxPict::LayoutRefusal(80000, 80000, 24);
  Read hugeRead;
  ReadHeif(huge, hugeRead);
  EXPECT_EQ(hugeRead.thrown, memory);
  EXPECT_EQ(ReadHeifInfo(huge).refusal, memory);
  // A 60 x 40 grid one of whose tiles declares 35251 x 33552 pixels in its
  // coded data (a file the fuzzer made): refused before libheif decodes
  // the tile, which would take gigabytes.
  Read forged;
  ReadHeif(CString(GX_SOURCE_DIR "/fuzz/regressions/fuzz_heif/tile-far-larger-than-its-grid.heic"), forged);
  EXPECT_TRUE(StartsWith(forged.thrown, kHeif)) << ToUtf8ForTest(forged.thrown);
  EXPECT_NE(forged.thrown.Find("35251x33552"), -1) << ToUtf8ForTest(forged.thrown);
  ReadDamagedCopies([] { return new CPxPictCoderHeif; }, "mutated.heic", heic, {{"HEIF:"}, DamagedReadRule::Refused},
                    96);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(HeifCoder, NothingIsWrittenInTheFormat) {
  ExpectNothingWritten("out.heic", "HEIF:この形式での保存には対応していません。");
  ExpectNothingWritten("out.avif", "AVIF:この形式での保存には対応していません。");
}

}  // namespace
