// Direct pixel conversions: every source layout to RGB 16, 24 and 32 and
// to grey, with the channel arithmetic's worked values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {

// The fields follow the byte order of a stored 24-bit pixel, blue first, so a braced triple reads
// like the row bytes. They are ints, so expected values can be written and compared without casts.
// The equality operator is what lets gtest compare whole vectors of colours.
struct Bgr {
  int blue, green, red;
  friend bool operator==(const Bgr& a, const Bgr& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red;
  }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as Bgr;
// without it a failed comparison would show raw bytes.
void PrintTo(const Bgr& c, std::ostream* os) { *os << "(b" << c.blue << " g" << c.green << " r" << c.red << ")"; }

// A one-row source picture: its layout, its row bytes, and the colours its
// pixels stand for.
struct SourceCase {
  const char* name;
  int width, bitCount;
  EPictType type;
  std::vector<DWORD> masks;  // empty: the default masks or palette
  // Just the bytes that hold pixels; Build copies these and leaves the rest of the row as Create
  // made it.
  std::vector<BYTE> row;
  std::vector<Bgr> colours;
};

const Bgr kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The table is built on the first call and shared by the tests that loop over it, hence the const
// reference.
const std::vector<SourceCase>& SourceCases() {
  static const std::vector<SourceCase> cases = {
      // pixels 1 0 1 1 0 0 0 0 | 0 1: the leftmost pixel in the top bit
      {"1 bit", 10, 1, PictTypeIndex, {}, {0xB0, 0x40},
       {kWhite, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}},
      // indices 9 (blue), 12 (red), 7 (silver) of the default 16 colours
      {"4 bit", 3, 4, PictTypeIndex, {}, {0x9C, 0x70}, {{255, 0, 0}, {0, 0, 255}, {192, 192, 192}}},
      // 3-3-2 cube: 0xFF is red 224, green 224, blue 192; 0x41 red 32, blue 64
      {"8 bit palette", 2, 8, PictTypeIndex, {}, {0xFF, 0x41}, {{192, 224, 224}, {64, 0, 32}}},
      {"8 bit grey", 2, 8, PictTypeGray, {}, {77, 255}, {{77, 77, 77}, kWhite}},
      // 5-5-5 word 0x7FC1: red 31 -> 255, green 30 -> 246, blue 1 -> 8
      {"16 bit 5-5-5", 1, 16, PictTypeRgb, {}, {0xC1, 0x7F}, {{8, 246, 255}}},
      // 5-6-5 word 0x841F: red 16 -> 131, green 32 -> 129, blue 31 -> 255
      {"16 bit 5-6-5", 1, 16, PictTypeRgb, {0xF800, 0x07E0, 0x001F}, {0x1F, 0x84}, {{255, 129, 131}}},
      {"24 bit", 2, 24, PictTypeRgb, {}, {1, 2, 3, 250, 251, 252}, {{1, 2, 3}, {250, 251, 252}}},
      {"32 bit", 2, 32, PictTypeRgb, {}, {10, 20, 30, 99, 0, 128, 255, 7}, {{10, 20, 30}, {0, 128, 255}}},
      // red in the lowest byte, blue in the third
      {"32 bit swapped masks", 1, 32, PictTypeRgb, {0x000000FF, 0x0000FF00, 0x00FF0000}, {30, 20, 10, 0}, {{10, 20, 30}}},
  };
  return cases;
}

// Makes pict a one-row picture of the case. The case's row must not be longer than the picture's
// line size, since its length alone decides how much is copied. Masks are given in the order red,
// green, blue.
void Build(CPxPict& pict, const SourceCase& c) {
  pict.Create(c.width, 1, c.bitCount, c.type, nullptr, c.masks.empty() ? nullptr : c.masks.data());
  std::memcpy(pict.GetLineArray()[0], c.row.data(), c.row.size());
}

// Call this only once the picture is 24 bits deep: it steps three bytes per pixel without checking
// the bit count.
std::vector<Bgr> ColoursOf24(const CPxPict& pict) {
  std::vector<Bgr> colours;
  const BYTE* row = pict.GetLineArray()[0];
  for (int x = 0; x < pict.GetSize().cx; ++x) colours.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  return colours;
}

TEST(FormatConversion, ToRgb24ReadsEveryLayout) {
  CPxPictEffectFormat format;
  for (const SourceCase& c : SourceCases()) {
    SCOPED_TRACE(c.name);
    CPxPict pict;
    Build(pict, c);
    // The return value tells whether anything was converted: 0 for a source that is 24-bit
    // already, 1 for the other layouts.
    EXPECT_EQ(format.ToRgb24(&pict), c.bitCount == 24 ? 0 : 1);
    EXPECT_EQ(pict.GetBitCount(), 24);
    EXPECT_EQ(pict.GetPictType(), PictTypeRgb);
    EXPECT_EQ(ColoursOf24(pict), c.colours);
    // The padding after the last pixel stays clear.
    const BYTE* row = pict.GetLineArray()[0];
    // The loop starts at the first byte past the pixels, which is byte 30 for the ten-pixel case.
    for (DWORD i = 3 * c.width; i < pict.GetLineSize(); ++i) EXPECT_EQ(row[i], 0) << "padding byte " << i;
  }
}

TEST(FormatConversion, ToRgb32StoresEightBitChannels) {
  CPxPictEffectFormat format;
  for (const SourceCase& c : SourceCases()) {
    // A 32-bit source is left as it is and returns 0, so the expected result of 1 would not hold
    // for it.
    if (c.bitCount == 32) continue;
    SCOPED_TRACE(c.name);
    CPxPict pict;
    Build(pict, c);
    EXPECT_EQ(format.ToRgb32(&pict), 1);
    ASSERT_EQ(pict.GetBitCount(), 32);
    // An assertion, not an expectation, because the next line reads through the pointer.
    ASSERT_NE(pict.GetBitMask(), nullptr);
    // Red in bits 16 to 23 puts it in the third byte of a pixel, which is where the loop below
    // looks for it.
    EXPECT_EQ(pict.GetBitMask()->Red.Mask, 0xFF0000u);
    const BYTE* row = pict.GetLineArray()[0];
    for (int x = 0; x < c.width; ++x) {
      // The extra parentheses keep the commas inside the braces from being taken as macro argument
      // separators. The fourth byte of the pixel is not compared.
      EXPECT_EQ((Bgr{row[4 * x], row[4 * x + 1], row[4 * x + 2]}), c.colours[static_cast<size_t>(x)]) << "pixel " << x;
    }
  }
}

TEST(FormatConversion, ToRgb16ScalesToFiveBitsAfterAsking) {
  CPxPictEffectFormat format;
  for (const SourceCase& c : SourceCases()) {
    if (c.bitCount == 16) continue;
    SCOPED_TRACE(c.name);
    // A new host for each case, so the one box counted below belongs to this conversion. The
    // answer has to be queued before ToRgb16 asks.
    CHeadlessHost host;
    host.QueueAnswer(IDYES);
    CPxPict pict;
    Build(pict, c);
    EXPECT_EQ(format.ToRgb16(&pict), 1);
    ASSERT_EQ(pict.GetBitCount(), 16);
    ASSERT_EQ(host.Boxes().size(), 1u);
    const BYTE* row = pict.GetLineArray()[0];
    for (int x = 0; x < c.width; ++x) {
      // The word is stored low byte first.
      const int word = row[2 * x] | (row[2 * x + 1] << 8);
      const Bgr& in = c.colours[static_cast<size_t>(x)];
      // Each channel is scaled by 31 / 255 and cut off, not rounded. Silver, 192 in each channel,
      // gives 192 * 31 / 255 = 23, so its word is 23 << 10 | 23 << 5 | 23 = 0x5EF7.
      EXPECT_EQ(word, (in.red * 31 / 255) << 10 | (in.green * 31 / 255) << 5 | (in.blue * 31 / 255)) << "pixel " << x;
    }
  }
}

TEST(FormatConversion, RoundTripThroughSixteenBits) {
  // red 255, green 254, blue 8 become 31, 30, 0 and read back as 255, 246, 0.
  CHeadlessHost host;
  // Answers the question ToRgb16 asks before it converts.
  host.SetPolicy(CHeadlessHost::Policy::Yes);
  CPxPict pict;
  pict.Create(1, 1, 24, PictTypeRgb);
  BYTE* p = pict.GetLineArray()[0];
  p[0] = 8, p[1] = 254, p[2] = 255;
  CPxPictEffectFormat format;
  ASSERT_EQ(format.ToRgb16(&pict), 1);
  const int word = pict.GetLineArray()[0][0] | (pict.GetLineArray()[0][1] << 8);
  // Blue 8 gives 8 * 31 / 255 = 248 / 255, which is cut off to 0.
  EXPECT_EQ(word, 31 << 10 | 30 << 5 | 0);
  ASSERT_EQ(format.ToRgb24(&pict), 1);
  // Green comes back as 30 * 255 / 31 = 246 and blue as 0: what the first step cut off is not
  // regained.
  EXPECT_EQ(ColoursOf24(pict), (std::vector<Bgr>{{0, 246, 255}}));
}

TEST(FormatConversion, ToRgb16AsksAndADeclineChangesNothing) {
  CHeadlessHost host;
  host.QueueAnswer(IDNO);
  CPxPict pict;
  pict.Create(2, 2, 24, PictTypeRgb);
  // The address of the pixel buffer is kept so that a replaced buffer would be noticed even if
  // size and depth stayed the same.
  BYTE* bits = pict.GetBits();
  CPxPictEffectFormat format;
  // A decline returns 0, the same value as a picture that needs no conversion; it is not reported
  // by an exception.
  EXPECT_EQ(format.ToRgb16(&pict), 0);
  EXPECT_EQ(pict.GetBitCount(), 24);
  EXPECT_EQ(pict.GetBits(), bits);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, CString("RGB16bppにすると色は劣化しますが実行しますか？"));
  // The mask keeps only the button set, so the check does not depend on icon or default-button
  // flags.
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
}

TEST(FormatConversion, TheLayoutAlreadyHeldIsLeftAlone) {
  CHeadlessHost host;
  CPxPictEffectFormat format;
  const struct {
    // The converters differ in their parameters, so each is wrapped in a call that takes just the
    // picture.
    int bitCount;
    EPictType type;
    std::function<int(CPxPict*)> convert;
  } cases[] = {
      {16, PictTypeRgb, [&](CPxPict* p) { return format.ToRgb16(p); }},
      {24, PictTypeRgb, [&](CPxPict* p) { return format.ToRgb24(p); }},
      {32, PictTypeRgb, [&](CPxPict* p) { return format.ToRgb32(p); }},
      {8, PictTypeGray, [&](CPxPict* p) { return format.ToGray8(p, 2); }},
  };
  for (const auto& c : cases) {
    CPxPict pict;
    pict.Create(3, 3, c.bitCount, c.type);
    BYTE* bits = pict.GetBits();
    EXPECT_EQ(c.convert(&pict), 0) << c.bitCount;
    // An equal address shows that the pixels were not even copied into a new buffer of the same
    // layout.
    EXPECT_EQ(pict.GetBits(), bits) << c.bitCount;
  }
  // ToRgb16 does not ask either when the picture already has 16 bits.
  EXPECT_TRUE(host.Boxes().empty());
}

// One 24-bit row of the given colours.
void Rgb24Row(CPxPict& pict, const std::vector<Bgr>& colours) {
  pict.Create(static_cast<int>(colours.size()), 1, 24, PictTypeRgb);
  BYTE* row = pict.GetLineArray()[0];
  for (size_t x = 0; x < colours.size(); ++x) {
    // The casts keep the low eight bits, so the given channels must lie in 0 to 255.
    row[3 * x] = static_cast<BYTE>(colours[x].blue);
    row[3 * x + 1] = static_cast<BYTE>(colours[x].green);
    row[3 * x + 2] = static_cast<BYTE>(colours[x].red);
  }
}

// Reads the first row of an 8-bit picture. The bytes are widened to int so that a failure prints
// numbers instead of characters.
std::vector<int> GreyRow(const CPxPict& pict) {
  std::vector<int> values;
  for (int x = 0; x < pict.GetSize().cx; ++x) values.push_back(pict.GetLineArray()[0][x]);
  return values;
}

TEST(FormatConversion, ToGray8ByEachMethod) {
  // pure blue, pure green, pure red, a mixed colour
  const std::vector<Bgr> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 200, 30}};
  const struct {
    // Method 1 takes the largest channel, method 2 the mean cut off to a whole number, (10 + 200 +
    // 30) / 3 = 80, and method 3 a weighted sum divided by 256. The weights add up to 256, so
    // white stays 255. Pure blue gives 151 * 255 >> 8 = 150, the mixed colour 17750 >> 8 = 69.
    int method;
    std::vector<int> grey;
  } cases[] = {
      {1, {255, 255, 255, 200}},
      {2, {85, 85, 85, 80}},
      {3, {150, 76, 27, (151 * 10 + 77 * 200 + 28 * 30) >> 8}},  // blue weighs 151, green 77, red 28
  };
  CPxPictEffectFormat format;
  for (const auto& c : cases) {
    CPxPict pict;
    // The conversion works in place, so every method needs its source row built anew.
    Rgb24Row(pict, colours);
    EXPECT_EQ(format.ToGray8(&pict, c.method), 1);
    EXPECT_EQ(pict.GetPictType(), PictTypeGray);
    EXPECT_EQ(pict.GetBitCount(), 8);
    EXPECT_EQ(pict.GetRgbquad()[90].rgbGreen, 90);  // the ramp palette
    EXPECT_EQ(GreyRow(pict), c.grey) << "method " << c.method;
  }
}

TEST(FormatConversion, PaletteSourcesAlwaysGetTheWeightedGrey) {
  // The 4-bit indices 9 (blue), 12 (red), 7 (silver); method 1 is asked
  // for, method 3 is given.
  CPxPict pict;
  pict.Create(3, 1, 4, PictTypeIndex);
  // The left pixel of a pair sits in the high nibble; the low nibble of the second byte is past
  // the third pixel.
  pict.GetLineArray()[0][0] = 0x9C;
  pict.GetLineArray()[0][1] = 0x70;
  CPxPictEffectFormat format;
  EXPECT_EQ(format.ToGray8(&pict, 1), 1);
  EXPECT_EQ(pict.GetPictType(), PictTypeGray);
  // Method 1 would give 255, 255, 192, so the first two pixels tell the methods apart; silver
  // comes out as 192 either way.
  EXPECT_EQ(GreyRow(pict), (std::vector<int>{150, 27, 192}));
}

TEST(FormatConversion, Refusals) {
  CPxPictEffectFormat format;
  CPxPict empty, gray, rgb16, rgb32;
  // With method 2 a grey picture is left alone, yet with 0 or 4 it is refused, so the range of the
  // method is checked before the layout.
  gray.Create(2, 2, 8, PictTypeGray);
  rgb16.Create(2, 2, 16, PictTypeRgb);
  rgb32.Create(2, 2, 32, PictTypeRgb);
  const char* const kRange = "Effect:引数の値が範囲を超えています。";
  const char* const kDirect =
      "Effect:16,32bppのBMPは変換できません。これらのフォーマットを見たことがないので試しようがない。";
  const struct {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { format.ToGray8(&empty, 0); }, "Effect:画像は空です。"},  // emptiness is checked first
      {[&] { format.ToGray8(nullptr, 3); }, "Effect:画像は空です。"},
      {[&] { format.ToRgb24(&empty); }, "Effect:画像は空です。"},
      {[&] { format.ToRgb16(nullptr); }, "Effect:画像は空です。"},
      {[&] { format.ToRgb32(&empty); }, "Effect:画像は空です。"},
      {[&] { format.ToGray8(&gray, 0); }, kRange},
      {[&] { format.ToGray8(&gray, 4); }, kRange},
      {[&] { format.ToGray8(&rgb16, 3); }, kDirect},
      {[&] { format.ToGray8(&rgb32, 3); }, kDirect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8ForTest(c.text));
    try {
      c.call();
      // Reached only when the call returns normally. An exception of another type is not caught
      // here and fails the test through gtest.
      ADD_FAILURE() << "no refusal";
    } catch (const CString& text) {
      EXPECT_EQ(text, CString(c.text));
    }
  }
  // The refused conversion left the picture in its old depth.
  EXPECT_EQ(rgb16.GetBitCount(), 16);
}

TEST(FormatConversion, StaticHelpers) {
  // The arguments go red, green, blue, the reverse of the Bgr fields: red comes first and has the
  // smallest weight, 28 * 255 >> 8 = 27.
  EXPECT_EQ(CPxPictEffectFormat::GetGray8ValueMethod3(255, 0, 0), 27);
  EXPECT_EQ(CPxPictEffectFormat::GetGray8ValueMethod3(0, 255, 0), 76);
  EXPECT_EQ(CPxPictEffectFormat::GetGray8ValueMethod3(0, 0, 255), 150);
  EXPECT_EQ(CPxPictEffectFormat::GetGray8ValueMethod1(10, 200, 30), 200);
  // 241 / 3 is cut off to 80.
  EXPECT_EQ(CPxPictEffectFormat::GetGray8ValueMethod2(10, 200, 31), 80);
  // Positions count from the left, so position 0 is the top bit and position 7 the lowest.
  EXPECT_EQ(CPxPictEffectFormat::Get1bpp(0x80, 0), 1);
  EXPECT_EQ(CPxPictEffectFormat::Get1bpp(0x80, 1), 0);
  EXPECT_EQ(CPxPictEffectFormat::Get1bpp(0x01, 7), 1);
  EXPECT_EQ(CPxPictEffectFormat::Get1bpp(0xFE, 7), 0);
  // Mask1bpp follows the same order: 0x80 shifted right by 3 is 0x10.
  EXPECT_EQ(CPxPictEffectFormat::Mask1bpp[3], 0x10);
  // An even pixel uses the high nibble, an odd one the low nibble.
  EXPECT_EQ(CPxPictEffectFormat::Mask4bpp[0], 0xF0);
  EXPECT_EQ(CPxPictEffectFormat::Mask4bpp[1], 0x0F);
}

}  // namespace
