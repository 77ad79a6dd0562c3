/*
 * Tests the TIFF coder in both directions, on small files built in memory. TiffBuilder collects
 * directory entries and one strip, and its Get lays them out as a file. ReadTiff puts such bytes
 * into a scratch file, runs the coder's Read and hands back the picture together with the text of
 * anything thrown, so a test checks that text before it looks at the pixels. The write tests go
 * the other way: WriteTiff returns the coder's output, TiffTags takes its directory apart, and
 * ReadTiff reads it back for comparison with the source picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "pixora/coders/PxPictCoderTiff.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

namespace {

// Field types as the TIFF format numbers them: SHORT takes two bytes a value, LONG four.
constexpr int kShort = 3;
constexpr int kLong = 4;

// A little-endian TIFF with one directory and one uncompressed strip.
class TiffBuilder {
 public:
  // Setting a tag again replaces its earlier entry, so a test can call Image first and then
  // override one of the usual tags, as the WebP test does with 259. Values are kept as DWORD for
  // both types; a SHORT is cut to its low 16 bits when Get writes it.
  TiffBuilder& Tag(int tag, int type, std::vector<DWORD> values) {
    m_tags[tag] = Entry{type, std::move(values)};
    return *this;
  }
  // The usual tags of a one-strip image; photometric < 0 leaves it out.
  TiffBuilder& Image(int width, int height, int bitsPerSample, int samples, int photometric) {
    Tag(256, kLong, {static_cast<DWORD>(width)});
    Tag(257, kLong, {static_cast<DWORD>(height)});
    // BitsPerSample has one value per sample, so RGB gives three shorts, six bytes, which no
    // longer fit into the entry. A bitsPerSample of 0 leaves the tag out.
    if (bitsPerSample > 0) Tag(258, kShort, std::vector<DWORD>(static_cast<size_t>(samples), static_cast<DWORD>(bitsPerSample)));
    Tag(259, kShort, {1});
    if (photometric >= 0) Tag(262, kShort, {static_cast<DWORD>(photometric)});
    Tag(277, kShort, {static_cast<DWORD>(samples)});
    Tag(278, kLong, {static_cast<DWORD>(height)});
    return *this;
  }
  // Leaves a tag out of the directory.
  TiffBuilder& Without(int tag) {
    // Takes effect only on what was set before it, so it has to follow Image. Tags 273 and 279
    // can't be left out this way, because Get adds them itself.
    m_tags.erase(tag);
    return *this;
  }
  // The bytes go into the file as they are. They must already match the dimensions, depth and
  // compression that the tags claim, unless a mismatch is what the test wants.
  TiffBuilder& Strip(const Bytes& data) {
    m_strip = data;
    return *this;
  }

  Bytes Get() const {
    // Works on a copy, so the two strip tags never enter m_tags and the same builder can be asked
    // for its file more than once.
    std::map<int, Entry> tags = m_tags;
    tags[273] = Entry{kLong, {0}};  // strip offset, fixed below
    tags[279] = Entry{kLong, {static_cast<DWORD>(m_strip.size())}};
    Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // The entry count, 12 bytes for each entry and the offset of the next directory. With the nine
    // tags of a full one-sample image that is 2 + 108 + 4 = 114, so outside values start at 8 +
    // 114 = 122. An RGB image puts its six bytes of BitsPerSample there, and its strip follows at
    // 128.
    const size_t ifdSize = 2 + 12 * tags.size() + 4;
    size_t extra = 8 + ifdSize;  // values that do not fit into an entry go here
    Bytes values;
    Bytes ifd;
    PutShort(ifd, static_cast<int>(tags.size()));
    // The map runs in ascending tag order, which the format requires of a directory, whatever
    // order the tags were set in.
    for (auto& [tag, entry] : tags) {
      const size_t unit = entry.type == kShort ? 2 : 4;
      const size_t bytes = unit * entry.values.size();
      PutShort(ifd, tag);
      PutShort(ifd, entry.type);
      PutLong(ifd, static_cast<DWORD>(entry.values.size()));
      Bytes data;
      for (DWORD v : entry.values) {
        if (unit == 2) PutShort(data, static_cast<int>(v));
        else PutLong(data, v);
      }
      // Remembers where the value field of the strip offset starts, counted within ifd. One LONG
      // fills the four bytes of that field exactly, so the later patch touches nothing else.
      if (tag == 273) m_stripOffsetAt = ifd.size();
      if (bytes <= 4) {
        // Short values are left-justified in the four-byte field and the rest is zero, so a single
        // SHORT sits in the first two bytes.
        data.resize(4, 0);
        ifd.insert(ifd.end(), data.begin(), data.end());
      } else {
        // The offset counts from the start of the file. It stays even, as the format asks, because
        // the directory size and every value block are multiples of two.
        PutLong(ifd, static_cast<DWORD>(extra + values.size()));
        values.insert(values.end(), data.begin(), data.end());
      }
    }
    PutLong(ifd, 0);
    // Known only now that all outside values are collected: the strip comes after the header, the
    // directory and those values. The zero written for tag 273 is overwritten in little-endian
    // order.
    const DWORD stripOffset = static_cast<DWORD>(8 + ifd.size() + values.size());
    for (int i = 0; i < 4; ++i) ifd[m_stripOffsetAt + static_cast<size_t>(i)] = static_cast<unsigned char>(stripOffset >> (8 * i));
    out.insert(out.end(), ifd.begin(), ifd.end());
    out.insert(out.end(), values.begin(), values.end());
    out.insert(out.end(), m_strip.begin(), m_strip.end());
    return out;
  }

 private:
  struct Entry {
    int type;
    std::vector<DWORD> values;
  };
  static void PutShort(Bytes& out, int v) { out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}); }
  static void PutLong(Bytes& out, DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  // Ordered by tag number; Get relies on this for the order of the directory.
  std::map<int, Entry> m_tags;
  Bytes m_strip;
  // Scratch for Get, which is const, hence mutable. It is set anew on each call and means nothing
  // between calls.
  mutable size_t m_stripOffsetAt = 0;
};

// The directory of a TIFF file as tag -> values (shorts, longs, or the
// numerators of rationals), in either byte order.
std::map<int, std::vector<DWORD>> TiffTags(const Bytes& file) {
  std::map<int, std::vector<DWORD>> tags;
  const bool big = file.size() > 1 && file[0] == 'M';
  // Reads n bytes at a position in the file's own byte order. Bytes past the end count as 0, so a
  // short or damaged file gives odd values instead of a read outside the vector.
  auto get = [&](size_t at, int n) {
    DWORD v = 0;
    for (int i = 0; i < n; ++i) {
      const DWORD b = at + static_cast<size_t>(i) < file.size() ? file[at + static_cast<size_t>(i)] : 0;
      v |= big ? b << (8 * (n - 1 - i)) : b << (8 * i);
    }
    return v;
  };
  const size_t ifd = get(4, 4);
  const int count = static_cast<int>(get(ifd, 2));
  for (int e = 0; e < count; ++e) {
    const size_t at = ifd + 2 + 12 * static_cast<size_t>(e);
    const int tag = static_cast<int>(get(at, 2));
    const int type = static_cast<int>(get(at + 2, 2));
    const DWORD n = get(at + 4, 4);
    // A rational is eight bytes, numerator first. Stepping by eight but reading four therefore
    // yields the numerators alone.
    const int unit = type == kShort ? 2 : type == 5 ? 8 : 4;
    // Values of four bytes or less stand in the entry itself; otherwise the field holds their
    // offset in the file.
    const size_t base = unit * n <= 4 ? at + 8 : get(at + 8, 4);
    // The limit keeps a corrupt count from running on. The largest list the tests look at, a
    // colour map of 3 * 256 = 768 values, stays below it.
    for (DWORD i = 0; i < n && i < 1024; ++i) tags[tag].push_back(get(base + unit * i, unit == 2 ? 2 : 4));
  }
  return tags;
}

struct TiffRead {
  // Exists even when the read fails, so check error before trusting the pixels.
  std::unique_ptr<CPxPict> pict = std::make_unique<CPxPict>();
  CString error;
};

std::unique_ptr<TiffRead> ReadTiff(const Bytes& file) {
  ScratchDir dir;
  auto result = std::make_unique<TiffRead>();
  const CString path = WriteFixture(dir, "in.tif", file);
  CPxPictCoderTiff coder;
  // An empty error means that nothing was thrown.
  result->error = ThrownText([&] { coder.Read(path, result->pict.get()); });
  return result;
}

TEST(TiffRead, GrayImagesKeepTheirPixelsWithARamp) {
  // Made before the read so that message boxes raised by the coder are recorded; the check at the
  // end then shows that there were none.
  CHeadlessHost host;
  // Photometric 0 is min-is-white, so index 0 gets white in the palette while the stored bits stay
  // unchanged. 0xA0 is 10100000 and 0x40 starts with 01, which makes the ten indexes below.
  auto white = ReadTiff(TiffBuilder().Image(10, 1, 1, 1, 0).Strip({0xA0, 0x40}).Get());
  ASSERT_EQ(white->error, "");
  EXPECT_EQ(white->pict->GetBitCount(), 1);
  EXPECT_EQ(white->pict->GetPictType(), PictTypeIndex);
  EXPECT_EQ(PaletteOf(*white->pict, 2), (Bytes{255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(IndexesOf(*white->pict), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

  auto black4 = ReadTiff(TiffBuilder().Image(2, 1, 4, 1, 1).Strip({0x1F}).Get());
  ASSERT_EQ(black4->error, "");
  EXPECT_EQ(black4->pict->GetBitCount(), 4);
  EXPECT_EQ(IndexesOf(*black4->pict), (std::vector<int>{1, 15}));
  const Bytes ramp = PaletteOf(*black4->pict, 16);
  for (int j = 0; j < 16; ++j) EXPECT_EQ(ramp[3 * static_cast<size_t>(j)], 17 * j);

  // Two-bit pixels widen to four bits; the last of five keeps its value.
  auto two = ReadTiff(TiffBuilder().Image(5, 1, 2, 1, 1).Strip({0x1B, 0xC0}).Get());
  ASSERT_EQ(two->error, "");
  EXPECT_EQ(two->pict->GetBitCount(), 4);
  EXPECT_EQ(IndexesOf(*two->pict), (std::vector<int>{0, 1, 2, 3, 3}));
  // Four levels in steps of 85 (255 / 3). The fifth entry, which no two-bit pixel can reach, is
  // black.
  EXPECT_EQ(PaletteOf(*two->pict, 5), (Bytes{0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255, 0, 0, 0}));
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(TiffRead, PaletteValuesAreScaledOnlyWhenTheyExceedEightBits) {
  // A TIFF colour map lists all reds, then all greens, then all blues. Red rises with the index
  // while the other two fall, so a mix-up of channels or of their order shows. A scale of 257
  // takes 255 to 65535, the full 16-bit range.
  auto map = [](DWORD scale) {
    std::vector<DWORD> values;
    for (int channel = 0; channel < 3; ++channel) {
      for (int j = 0; j < 16; ++j) values.push_back(static_cast<DWORD>(channel == 0 ? j * 17 : 255 - j * 17) * scale);
    }
    return values;
  };
  auto wide = ReadTiff(TiffBuilder().Image(2, 1, 4, 1, 3).Tag(320, kShort, map(257)).Strip({0x0F}).Get());
  ASSERT_EQ(wide->error, "");
  EXPECT_EQ(RgbOf(*wide->pict), (Bytes{0, 255, 255, 255, 0, 0}));

  // Every value is at most 255: taken as 8-bit values as they are.
  auto narrow = ReadTiff(TiffBuilder().Image(2, 1, 4, 1, 3).Tag(320, kShort, map(1)).Strip({0x1E}).Get());
  ASSERT_EQ(narrow->error, "");
  // 0x1E holds the indexes 1 and 14: red 17 and 238, green and blue 238 and 17.
  EXPECT_EQ(RgbOf(*narrow->pict), (Bytes{17, 238, 238, 238, 17, 17}));

  // A palette image without a colour map is refused. Only the start of the message is compared, as
  // the rest is libtiff's own wording.
  EXPECT_PRED2(StartsWith, ReadTiff(TiffBuilder().Image(2, 1, 4, 1, 3).Strip({0x0F}).Get())->error,
               "TIFF:ファイルを読み込めませんでした。\nlibtiff error: ");
}

TEST(TiffRead, OtherImagesTakeTheRgbaPathTopRowFirst) {
  auto rgb = ReadTiff(TiffBuilder().Image(2, 2, 8, 3, 2).Strip({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Get());
  ASSERT_EQ(rgb->error, "");
  EXPECT_EQ(rgb->pict->GetBitCount(), 24);
  EXPECT_EQ(RgbOf(*rgb->pict), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // Sixteen-bit gray: the RGBA interface keeps the high byte.
  auto gray16 = ReadTiff(TiffBuilder().Image(2, 1, 16, 1, 1).Strip({0x34, 0x12, 0xFF, 0xAB}).Get());
  ASSERT_EQ(gray16->error, "");
  EXPECT_EQ(gray16->pict->GetBitCount(), 24);
  EXPECT_EQ(RgbOf(*gray16->pict), (Bytes{0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB}));
}

// Tags with a default in the format may be left out: BitsPerSample (1),
// SamplesPerPixel (1), RowsPerStrip (all rows), PlanarConfiguration
// (contiguous). PhotometricInterpretation has none.
TEST(TiffRead, TagsWithADefaultMayBeLeftOut) {
  CHeadlessHost host;
  struct Case {
    const char* name;
    TiffBuilder file;
    int bitCount;
    std::vector<int> indexes;
  };
  // A depth of 0 makes Image skip BitsPerSample, and the format's default of one bit then applies:
  // in the last case 0x40 is 01000000, giving 0, 1, 0 for three pixels.
  const Case cases[] = {
      {"no BitsPerSample", TiffBuilder().Image(10, 1, 0, 1, 1).Strip({0xA0, 0x40}), 1, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"no SamplesPerPixel", TiffBuilder().Image(2, 1, 8, 1, 1).Without(277).Strip({7, 200}), 8, {7, 200}},
      {"no RowsPerStrip", TiffBuilder().Image(2, 2, 8, 1, 1).Without(278).Strip({1, 2, 3, 4}), 8, {1, 2, 3, 4}},
      {"none of them", TiffBuilder().Image(3, 1, 0, 1, 1).Without(277).Without(278).Strip({0x40}), 1, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file.Get();
    auto r = ReadTiff(file);
    ASSERT_EQ(r->error, "");
    EXPECT_EQ(r->pict->GetBitCount(), c.bitCount);
    EXPECT_EQ(IndexesOf(*r->pict), c.indexes);

    ScratchDir dir;
    const CString path = WriteFixture(dir, "info.tif", file);
    CPxPictCoderTiff coder;
    int bitCount = 0;
    CSize size;
    ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
    // With one sample per pixel the header's samples times bits equals the depth of the picture
    // that was read. This doesn't hold for two-bit files, whose pixels widen to four.
    EXPECT_EQ(bitCount, c.bitCount);
    EXPECT_EQ(coder.GetInfoRefusal(), "");
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(TiffRead, RefusalsAndLibraryMessages) {
  CHeadlessHost host;
  // The photometric of -1 leaves out tag 262, which has no default to fall back on.
  EXPECT_EQ(ReadTiff(TiffBuilder().Image(2, 1, 8, 1, -1).Strip({0, 0}).Get())->error, "TIFF:タグを取り出せませんでした。");
  EXPECT_EQ(ReadTiff(TiffBuilder().Image(2, 1, 6, 1, 1).Strip({0, 0}).Get())->error,
            "TIFF:6 BitsPerSampleの画像には対応していません。");
  const CString notTiff = ReadTiff(BytesOf("this is not a TIFF file"))->error;
  EXPECT_TRUE(StartsWith(notTiff, "TIFF:ファイルを読み込めませんでした。\nlibtiff error: ")) << ToUtf8ForTest(notTiff);

  ScratchDir dir;
  CPxPictCoderTiff coder;
  CPxPict pict;
  EXPECT_EQ(ThrownText([&] { coder.Read(dir.File("missing.tif"), &pict); }), "TIFF:ファイルを開けませんでいした。");
}

TEST(TiffRead, WarningsAreShownAndTheReadGoesOn) {
  CHeadlessHost host;
  // 65000 is a tag libtiff doesn't know, which draws a warning and not an error.
  auto r = ReadTiff(TiffBuilder().Image(1, 1, 8, 1, 1).Tag(65000, kShort, {1}).Strip({7}).Get());
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{7}));
  // Has to be an ASSERT, since the next line takes the first box.
  ASSERT_FALSE(host.Boxes().empty());
  EXPECT_TRUE(StartsWith(host.Boxes()[0].text, "TIFF:ファイルの読み込み中に警告がありました。\nlibtiff warning: ")) << ToUtf8ForTest(host.Boxes()[0].text);
}

TEST(TiffRead, InfoGivesSamplesTimesBitsAndTheSize) {
  ScratchDir dir;
  const CString path = WriteFixture(dir, "info.tif", TiffBuilder().Image(3, 2, 8, 3, 2).Strip(Bytes(18, 0)).Get());
  CPxPictCoderTiff coder;
  int bitCount = 0;
  CSize size;
  ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
  EXPECT_EQ(bitCount, 24);
  EXPECT_EQ(size, CSize(3, 2));
}

// Writes pict as TIFF and returns the file.
Bytes WriteTiff(const ScratchDir& dir, CPxPict& pict, CString* error = nullptr) {
  CPxPictCoderTiff coder;
  const CString path = dir.File("out.tif");
  const CString thrown = ThrownText([&] { coder.Write(path, &pict); });
  if (error) *error = thrown;
  // Without an error argument a throw fails the test here; a caller that passes one gets the text
  // and judges it itself.
  EXPECT_TRUE(error || thrown.IsEmpty()) << ToUtf8ForTest(thrown);
  return ReadFixture(path);
}

TEST(TiffWrite, RgbPictureBecomesBigEndianPackBitsRgb) {
  ScratchDir dir;
  // Each pixel differs from the others, and so do its channels: (2, 1) is 0x306091. Swapped rows,
  // columns or channels would therefore show in the comparison.
  auto pict = MakePict(3, 2, 24, PictTypeRgb, [](int x, int y) { return static_cast<DWORD>(0x102030 * (x + 1) + y); });
  const Bytes file = WriteTiff(dir, *pict);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(file[0], 'M');
  EXPECT_EQ(file[1], 'M');
  auto tags = TiffTags(file);
  // 32773 is PackBits, and photometric 2 below is RGB.
  EXPECT_EQ(tags[259], (std::vector<DWORD>{32773}));
  EXPECT_EQ(tags[262], (std::vector<DWORD>{2}));
  EXPECT_EQ(tags[258], (std::vector<DWORD>{8, 8, 8}));
  EXPECT_EQ(tags[277], (std::vector<DWORD>{3}));
  // TiffTags gives the numerator of the resolution. Unit 1 in tag 296 means that no absolute unit
  // is claimed.
  EXPECT_EQ(tags[282], (std::vector<DWORD>{72}));
  EXPECT_EQ(tags[296], (std::vector<DWORD>{1}));
  EXPECT_EQ(tags[274], (std::vector<DWORD>{1}));

  auto back = ReadTiff(file);
  ASSERT_EQ(back->error, "");
  EXPECT_EQ(RgbOf(*back->pict), RgbOf(*pict));
}

TEST(TiffWrite, PalettePicturesRoundTripWithTheirColourMap) {
  for (const int bits : {1, 4, 8}) {
    ScratchDir dir;
    RGBQUAD palette[256];
    // RGBQUAD is ordered blue, green, red, so entry 10 is red 5, green 245, blue 10.
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    // A width of 7 ends each row inside a byte at one and four bits, which brings the row padding
    // into the test.
    auto pict = MakePict(7, 3, bits, PictTypeIndex, [bits](int x, int y) { return static_cast<DWORD>((x * 5 + y) % (1 << bits)); }, palette);
    const Bytes file = WriteTiff(dir, *pict);
    auto tags = TiffTags(file);
    EXPECT_EQ(tags[262], (std::vector<DWORD>{3})) << bits;
    EXPECT_EQ(tags[258], (std::vector<DWORD>{static_cast<DWORD>(bits)})) << bits;
    auto back = ReadTiff(file);
    ASSERT_EQ(back->error, "") << bits;
    EXPECT_EQ(back->pict->GetBitCount(), bits);
    EXPECT_EQ(IndexesOf(*back->pict), IndexesOf(*pict)) << bits;
    EXPECT_EQ(RgbOf(*back->pict), RgbOf(*pict)) << bits;
  }
}

TEST(TiffWrite, GrayPictureIsWrittenAsAPaletteWithItsRamp) {
  ScratchDir dir;
  auto pict = MakePict(4, 1, 8, PictTypeGray, [](int x, int) { return static_cast<DWORD>(x * 80); });
  const Bytes file = WriteTiff(dir, *pict);
  auto tags = TiffTags(file);
  EXPECT_EQ(tags[262], (std::vector<DWORD>{3}));
  // Guards the indexing below. Positions 255, 511 and 767 are the last red, green and blue.
  ASSERT_EQ(tags[320].size(), 3u * 256u);
  // The writer shifts the 8-bit level up by eight bits: 255 becomes 0xFF00 and 1 becomes 0x0100.
  // Multiplying by 257 would give 0xFFFF and 0x0101 instead.
  EXPECT_EQ(tags[320][255], 0xFF00u);
  EXPECT_EQ(tags[320][256 + 255], 0xFF00u);
  EXPECT_EQ(tags[320][512 + 255], 0xFF00u);
  EXPECT_EQ(tags[320][1], 0x0100u);
}

TEST(TiffWrite, MaskedPicturesExpandEveryChannelToEightBits) {
  ScratchDir dir;
  // 5-5-5: red 31, green 16, blue 0.
  auto p16 = MakePict(1, 1, 16, PictTypeRgb, [](int, int) { return static_cast<DWORD>(0xF88000); });
  auto back16 = ReadTiff(WriteTiff(dir, *p16));
  ASSERT_EQ(back16->error, "");
  // Green is 16 * 255 / 31 = 131.6 with the fraction dropped; repeating the high bits would give
  // 132.
  EXPECT_EQ(RgbOf(*back16->pict), (Bytes{255, 131, 0}));

  auto p32 = MakePict(2, 1, 32, PictTypeRgb, [](int x, int) { return x ? 0x123456u : 0xFEDCBAu; });
  auto back32 = ReadTiff(WriteTiff(dir, *p32));
  ASSERT_EQ(back32->error, "");
  EXPECT_EQ(RgbOf(*back32->pict), (Bytes{0xFE, 0xDC, 0xBA, 0x12, 0x34, 0x56}));
}

// libtiff's WebP codec copies the rows of a strip out of a buffer it never
// clears, and takes a picture narrower than its strip without an error:
// the reader refuses a strip whose picture has any other size than the
// strip, both on the road of the stored colours (alpha beside them) and on
// the RGBA interface's.
TEST(TiffRead, AWebpStripMustHoldAPictureOfTheStripsSize) {
  CHeadlessHost host;
  constexpr int kWidth = 9;
  constexpr int kHeight = 4;
  struct Case {
    const char* name;
    int channels;
    int pictureWidth;
    int pictureHeight;
  };
  const Case cases[] = {
      {"RGB and alpha, the strip's size", 4, kWidth, kHeight}, {"RGB, the strip's size", 3, kWidth, kHeight},
      {"RGB and alpha, narrower", 4, kWidth - 3, kHeight},     {"RGB, narrower", 3, kWidth - 3, kHeight},
      {"RGB and alpha, shorter", 4, kWidth, kHeight - 1},      {"RGB, wider", 3, kWidth + 1, kHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WebpBytes pixels = WebpPattern(c.pictureWidth, c.pictureHeight, c.channels);
    const WebpBytes picture = EncodeWebpLossless(pixels, c.pictureWidth, c.pictureHeight, c.channels);
    TiffBuilder builder;
    // Compression 50001, libtiff's number for WebP, must be set after Image, which sets 1 for
    // uncompressed. The directory claims 9 by 4 in every case, while the encoded picture may have
    // another size.
    builder.Image(kWidth, kHeight, 8, c.channels, 2).Tag(259, kShort, {50001}).Strip(Bytes(picture.begin(), picture.end()));
    if (c.channels == 4) builder.Tag(338, kShort, {2});  // unassociated alpha
    const auto r = ReadTiff(builder.Get());
    // Wider pictures are refused as well as narrower and shorter ones, with and without alpha.
    if (c.pictureWidth != kWidth || c.pictureHeight != kHeight) {
      EXPECT_EQ(r->error, "TIFF:画像の展開に失敗しました。");
      continue;
    }
    ASSERT_EQ(r->error, "");
    Bytes rgb;  // the pattern is blue, green, red (and alpha)
    // Turns the pattern into R, G, B and skips alpha: the reader must return the stored colours,
    // not colours multiplied by it. The encoding is lossless, so the comparison can be exact.
    for (size_t at = 0; at < pixels.size(); at += static_cast<size_t>(c.channels)) {
      rgb.insert(rgb.end(), {pixels[at + 2], pixels[at + 1], pixels[at]});
    }
    EXPECT_EQ(RgbOf(*r->pict), rgb);
  }
}

// The files the fuzzer found: a 20-pixel-wide WebP picture in the strip of
// a 148-pixel-wide TIFF, read through the stored colours and through the
// RGBA interface; the rest of every row came from memory never written, so
// that two reads differed.
TEST(TiffRead, KeptWebpFilesOfANarrowerPictureAreRefused) {
  CHeadlessHost host;
  // The files are read from the source tree, so GX_SOURCE_DIR has to name its root.
  const std::string dir = std::string(GX_SOURCE_DIR) + "/fuzz/regressions/fuzz_tiff/";
  for (const char* name : {"webp-compressed-rgb-with-alpha-read-whole-and-reduced.tif",
                           "webp-picture-narrower-than-its-strip-no-extra-samples.tif"}) {
    SCOPED_TRACE(name);
    const auto r = ReadTiff(ReadFixture(CString((dir + name).c_str())));
    EXPECT_EQ(r->error, "TIFF:画像の展開に失敗しました。");
  }
}

TEST(TiffRead, DamagedFilesNeverCrash) {
  CHeadlessHost host;
  std::vector<DWORD> map;
  // Three channels of 16 entries for a four-bit palette. The largest value, 47000, fits a SHORT,
  // and most exceed 255, so the map counts as a 16-bit one.
  for (int i = 0; i < 48; ++i) map.push_back(static_cast<DWORD>(i * 1000));
  // One file for each kind of picture: two-bit gray that is widened, four-bit palette, and 24-bit
  // RGB.
  for (const Bytes& file : {TiffBuilder().Image(5, 2, 2, 1, 0).Strip({0x1B, 0xC0, 0xE4, 0x00}).Get(),
                            TiffBuilder().Image(2, 1, 4, 1, 3).Tag(320, kShort, map).Strip({0x1F}).Get(),
                            TiffBuilder().Image(2, 1, 8, 3, 2).Strip({1, 2, 3, 4, 5, 6}).Get()}) {
    // The coder comes as a factory, so that a new one can be made for each read.
    ReadDamagedCopies([] { return new CPxPictCoderTiff; }, "damaged.tif", file, {{"TIFF:"}, DamagedReadRule::Refused});
  }
}

}  // namespace
