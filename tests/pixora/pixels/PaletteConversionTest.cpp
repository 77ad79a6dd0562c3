// Conversions to 8-, 4- and 1-bit palettes, the merging of palette entries
// of the same colour, and the count of the colours a picture uses; also as
// effect types 6 to 9 of an image.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "pixora/image/PxImage.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {

// Colours are written 0xRRGGBB in these tests.
using Colours = std::vector<DWORD>;

const char* const kEmpty = "Effect:画像は空です。";
const char* const kDirect =
    "Effect:16,32bppのBMPは変換できません。これらのフォーマットを見たことがないので試しようがない。";
const char* const kAskMerge4 = "Effect:16より多くのパレットが使われていますが、同じ色が含まれているので、統合します。";
const char* const kAskMerge1 = "Effect:２つより多くのパレットが使われていますが、同じ色が含まれているので、統合します。";

// RGBQUAD starts with blue, so 0x123456 becomes blue 0x56, green 0x34, red 0x12. The casts drop
// the higher bits.
RGBQUAD Entry(DWORD colour) {
  return RGBQUAD{static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16), 0};
}

// The inverse of Entry; the reserved byte is left out, so it never makes two colours differ.
DWORD ColourOf(const RGBQUAD& q) { return static_cast<DWORD>(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue; }

// A 24-bit picture of the given size; pixels row by row from the top.
void Make24(CPxPict& pict, int width, int height, const Colours& pixels) {
  pict.Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The list must hold at least width * height colours; a shorter one would be read past its
      // end.
      const DWORD c = pixels[static_cast<size_t>(y * width + x)];
      BYTE* p = pict.GetLineArray()[y] + 3 * x;
      p[0] = static_cast<BYTE>(c), p[1] = static_cast<BYTE>(c >> 8), p[2] = static_cast<BYTE>(c >> 16);
    }
  }
}

// Reads the palette index from the packed bits with its own arithmetic, so that a packing mistake
// in the conversion cannot hide. Meant for depths up to 8 bits.
int IndexAt(const CPxPict& pict, int x, int y) {
  const BYTE* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    default:
      return row[x];
  }
}

void SetIndex(CPxPict& pict, int x, int y, int index) {
  BYTE* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    case 1:
      // The old bit is cleared before the new one is put in, so a pixel can be set twice. The
      // index must be 0 or 1, or it would spill into neighbouring pixels.
      row[x / 8] = static_cast<BYTE>((row[x / 8] & ~(0x80 >> x % 8)) | (index << (7 - x % 8)));
      return;
    case 4:
      // Only the nibble of this pixel changes; the index must not exceed 15.
      row[x / 2] = static_cast<BYTE>(x % 2 ? (row[x / 2] & 0xF0) | index : (row[x / 2] & 0x0F) | index << 4);
      return;
    default:
      row[x] = static_cast<BYTE>(index);
  }
}

// A palette picture of one row: its bit count and type, the indexes of
// its pixels, and the palette entries to set (entry, colour).
void MakeIndexed(CPxPict& pict, int bitCount, EPictType type, const std::vector<int>& indexes,
                 const std::vector<std::pair<int, DWORD>>& entries = {}) {
  // Create comes first because it supplies both the rows and the palette written below.
  pict.Create(static_cast<int>(indexes.size()), 1, bitCount, type);
  for (size_t x = 0; x < indexes.size(); ++x) SetIndex(pict, static_cast<int>(x), 0, indexes[x]);
  // Entries that are not named keep the default palette's colours.
  for (const auto& [entry, colour] : entries) pict.GetRgbquad()[entry] = Entry(colour);
}

// Gives the whole palette, unused entries included, which is why the expected lists are filled up
// by WithBlackTo.
Colours PaletteOf(const CPxPict& pict) {
  Colours palette;
  for (int i = 0; i < pict.GetTableColors(); ++i) palette.push_back(ColourOf(pict.GetRgbquad()[i]));
  return palette;
}

// Row by row from the top, the same order in which Make24 takes its pixels.
std::vector<int> IndexesOf(const CPxPict& pict) {
  std::vector<int> indexes;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    for (int x = 0; x < pict.GetSize().cx; ++x) indexes.push_back(IndexAt(pict, x, y));
  }
  return indexes;
}

// The bits of every row after its last pixel are clear.
void ExpectPaddingClear(CPxPict& pict) {
  // Counted in bits because a row may end inside a byte: 13 pixels of 1 bit leave the last 3 bits
  // of the second byte to be checked.
  const int usedBits = pict.GetSize().cx * pict.GetBitCount();
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    const BYTE* row = pict.GetLineArray()[y];
    for (DWORD bit = static_cast<DWORD>(usedBits); bit < pict.GetLineSize() * 8; ++bit) {
      // A failed assertion leaves this helper only; the calling test goes on.
      ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0) << "padding bit " << bit << " of row " << y;
    }
  }
}

// n different colours (n up to 512), none of them black, in neither
// ascending nor descending order.
Colours Distinct(int n) {
  Colours colours;
  // Even i gives 0x800000, 0x800202 and so on, odd i flips the red bits to 0xFF0101, 0xFF0303. The
  // highest bit is always set, so black cannot occur, and the low byte carries i, whose parity
  // tells the two series apart.
  for (DWORD i = 0; i < static_cast<DWORD>(n); ++i) colours.push_back((0x800000 | i * 0x0101) ^ (i & 1 ? 0x7F0000 : 0));
  return colours;
}

// Takes the palette by value and fills it with 0, which is black. It would cut a palette longer
// than the given number of entries.
Colours WithBlackTo(Colours palette, size_t entries) {
  palette.resize(entries, 0);
  return palette;
}

// Refusals are thrown as CString objects. An exception of another type passes through and fails
// the test.
template <typename Call>
CString ThrownBy(Call call) {
  try {
    call();
  } catch (const CString& text) {
    return text;
  }
  // A text that no refusal uses, so a missing exception shows up as a readable mismatch.
  return "(nothing thrown)";
}

// gtest makes a new fixture for each test, so queued answers and recorded boxes never reach the
// next one.
class PaletteConversion : public testing::Test {
 protected:
  CHeadlessHost m_host;
  CPxPictEffectFormat m_format;

  // Lets the tables choose the conversion by depth. Anything other than 8 or 4 goes to the 1-bit
  // conversion.
  int Convert(CPxPict* pict, int bitCount) {
    switch (bitCount) {
      case 8:
        return m_format.ToIndex8(pict);
      case 4:
        return m_format.ToIndex4(pict);
      default:
        return m_format.ToIndex1(pict);
    }
  }
};

TEST_F(PaletteConversion, TwentyFourBitsGetTheirColoursInTheOrderTheyAppear) {
  // As many colours as each palette holds, repeated after their first
  // appearance; widths that leave padding in the rows.
  const struct {
    // Each picture has at least as many pixels as its palette has entries: 7 by 40 is 280 pixels
    // for 256 colours, 3 by 7 is 21 for 16.
    int bitCount, width, height;
  } cases[] = {{8, 16, 16}, {8, 7, 40}, {4, 5, 4}, {4, 3, 7}, {1, 9, 2}, {1, 13, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, width " << c.width);
    const int limit = 1 << c.bitCount;
    const Colours colours = Distinct(limit);
    Colours pixels;
    // The first limit pixels bring in one new colour each, so pixel i must get the index i %
    // limit.
    for (int i = 0; i < c.width * c.height; ++i) pixels.push_back(colours[static_cast<size_t>(i % limit)]);
    CPxPict pict;
    Make24(pict, c.width, c.height, pixels);
    ASSERT_EQ(Convert(&pict, c.bitCount), 1);
    EXPECT_EQ(pict.GetBitCount(), c.bitCount);
    EXPECT_EQ(pict.GetPictType(), PictTypeIndex);
    // Palette order is the order of first appearance, which is neither sorted by value nor
    // affected by the later repeats.
    EXPECT_EQ(PaletteOf(pict), colours);
    std::vector<int> expected;
    for (int i = 0; i < c.width * c.height; ++i) expected.push_back(i % limit);
    EXPECT_EQ(IndexesOf(pict), expected);
    ExpectPaddingClear(pict);
  }
  // Within the limit nothing is asked.
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(PaletteConversion, TheTopLeftColourComesFirstAndUnusedEntriesAreBlack) {
  CPxPict pict;
  // The top row is white, white, black and the bottom row red, black, white, so white gets index
  // 0, black 1 and red 2.
  Make24(pict, 3, 2, {0xFFFFFF, 0xFFFFFF, 0x000000, 0xFF0000, 0x000000, 0xFFFFFF});
  ASSERT_EQ(m_format.ToIndex8(&pict), 1);
  // Black is a real colour at entry 1 and also the filling from entry 3 on; the pixels must use
  // entry 1.
  EXPECT_EQ(PaletteOf(pict), WithBlackTo({0xFFFFFF, 0x000000, 0xFF0000}, 256));
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{0, 0, 1, 2, 1, 0}));
}

TEST_F(PaletteConversion, OneColourTooManyIsRefusedAndChangesNothing) {
  const struct {
    int bitCount;
    const char* text;
  } cases[] = {
      {8, "Effect:256色より多く色が使われています。"},
      {4, "Effect:16色より多く色が使われています。"},
      {1, "Effect:2色より多く色が使われています。"},
  };
  for (const auto& c : cases) {
    // The smallest count that does not fit: 257, 17 or 3 colours, each on one pixel.
    const int colours = (1 << c.bitCount) + 1;
    CPxPict pict;
    Make24(pict, colours, 1, Distinct(colours));
    // Kept to show that the refusal comes before the picture gets new storage.
    BYTE* bits = pict.GetBits();
    EXPECT_EQ(ThrownBy([&] { Convert(&pict, c.bitCount); }), CString(c.text));
    EXPECT_EQ(pict.GetBitCount(), 24);
    EXPECT_EQ(pict.GetBits(), bits);
  }
  // A 24-bit source has no palette entries to merge, so too many colours are refused without a
  // question.
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(PaletteConversion, SmallerPalettesWidenKeepingEveryIndex) {
  // Custom palettes, so that copying is told from the defaults.
  const struct {
    int fromBits, toBits;
    std::vector<int> indexes;
  } cases[] = {
      {4, 8, {15, 0, 9, 3, 7}},
      {1, 8, {1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1}},
      {1, 4, {1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromBits << " to " << c.toBits);
    // As none of these colours is black, a copied entry cannot be mistaken for the black filling.
    const Colours colours = Distinct(1 << c.fromBits);
    std::vector<std::pair<int, DWORD>> entries;
    for (size_t i = 0; i < colours.size(); ++i) entries.emplace_back(static_cast<int>(i), colours[i]);
    CPxPict pict;
    MakeIndexed(pict, c.fromBits, PictTypeIndex, c.indexes, entries);
    ASSERT_EQ(Convert(&pict, c.toBits), 1);
    EXPECT_EQ(pict.GetBitCount(), c.toBits);
    EXPECT_EQ(pict.GetPictType(), PictTypeIndex);
    // The old entries keep their places at the start and the rest turns black, so the indexes need
    // no mapping.
    EXPECT_EQ(PaletteOf(pict), WithBlackTo(colours, static_cast<size_t>(1 << c.toBits)));
    EXPECT_EQ(IndexesOf(pict), c.indexes);
    ExpectPaddingClear(pict);
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

// An 8-bit picture using entries 0 to 19, where entries 12 to 19 repeat
// the colours of entries 0 to 7.
void MakeTwentyEntriesTwelveColours(CPxPict& pict) {
  std::vector<int> indexes;
  std::vector<std::pair<int, DWORD>> entries;
  const Colours colours = Distinct(12);
  for (int i = 0; i < 20; ++i) {
    // The pixels run from entry 19 down to 0, so the order of appearance is the reverse of the
    // index order and the tests can tell which one a conversion follows.
    indexes.push_back(19 - i);
    // i % 12 gives entry 12 the colour of entry 0 and entry 19 that of entry 7.
    entries.emplace_back(i, colours[static_cast<size_t>(i % 12)]);
  }
  MakeIndexed(pict, 8, PictTypeIndex, indexes, entries);
}

TEST_F(PaletteConversion, EntriesOfTheSameColourAreMergedOnOk) {
  // Queued before the conversion, which asks because 20 entries are in use but hold only 12
  // colours, few enough for 16.
  m_host.QueueAnswer(IDOK);
  CPxPict pict;
  MakeTwentyEntriesTwelveColours(pict);
  ASSERT_EQ(m_format.ToIndex4(&pict), 1);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, CString(kAskMerge4));
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_OKCANCEL);
  EXPECT_EQ(pict.GetBitCount(), 4);
  // The merged palette follows the old index order. By order of appearance it would start with the
  // colour of entry 19.
  EXPECT_EQ(PaletteOf(pict), WithBlackTo(Distinct(12), 16));
  // Pixels of entries 19 down to 0: the repeated entries take the index of
  // the first entry of their colour.
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(PaletteConversion, CancellingTheMergeChangesNothing) {
  m_host.QueueAnswer(IDCANCEL);
  CPxPict pict;
  MakeTwentyEntriesTwelveColours(pict);
  BYTE* bits = pict.GetBits();
  // Cancelling returns 0 and throws nothing, unlike a refusal.
  EXPECT_EQ(m_format.ToIndex4(&pict), 0);
  EXPECT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(pict.GetBitCount(), 8);
  EXPECT_EQ(pict.GetBits(), bits);
  // Entry 19 still holds the colour it shares with entry 7, so the palette was not merged before
  // the question was answered.
  EXPECT_EQ(pict.GetRgbquad()[19].rgbBlue, Entry(Distinct(12)[7]).rgbBlue);
}

TEST_F(PaletteConversion, UnderTheLimitUsedEntriesAreKeptInIndexOrder) {
  // Ten entries in use, 3 and 100 of the same colour: no question, no merge.
  const std::vector<int> used = {3, 7, 50, 100, 120, 130, 140, 150, 200, 250};
  Colours colours = Distinct(10);
  // used[0] is entry 3 and used[3] is entry 100, so these two share a colour.
  colours[3] = colours[0];
  std::vector<std::pair<int, DWORD>> entries;
  for (size_t i = 0; i < used.size(); ++i) entries.emplace_back(used[i], colours[i]);
  CPxPict pict;
  // The first pixel uses the highest entry, so numbering by appearance would give it 0 instead of
  // 9.
  MakeIndexed(pict, 8, PictTypeIndex, {250, 3, 100, 7, 50, 120, 130, 140, 150, 200, 3}, entries);
  ASSERT_EQ(m_format.ToIndex4(&pict), 1);
  EXPECT_TRUE(m_host.Boxes().empty());
  // Both copies of the shared colour stay: the number of entries in use decides whether to merge,
  // and ten fit without it.
  EXPECT_EQ(PaletteOf(pict), WithBlackTo(colours, 16));
  // Each index is the rank of the old entry among those in use: 250 becomes 9, 3 becomes 0 and 100
  // becomes 3.
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{9, 0, 3, 1, 2, 4, 5, 6, 7, 8, 0}));
}

TEST_F(PaletteConversion, ToOneBitMergesOrRefuses) {
  // A 4-bit picture using entries 2, 5 and 9.
  const std::vector<int> indexes = {9, 2, 5, 5, 2};
  {
    // 9 repeats the colour of 2: asked, then two entries.
    m_host.QueueAnswer(IDOK);
    CPxPict pict;
    // Three entries are in use but only two colours, so a merge makes them fit.
    MakeIndexed(pict, 4, PictTypeIndex, indexes, {{2, 0x123456}, {5, 0xABCDEF}, {9, 0x123456}});
    ASSERT_EQ(m_format.ToIndex1(&pict), 1);
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, CString(kAskMerge1));
    EXPECT_EQ(PaletteOf(pict), (Colours{0x123456, 0xABCDEF}));
    // Entries 9 and 2 both become 0, entry 5 becomes 1.
    EXPECT_EQ(IndexesOf(pict), (std::vector<int>{0, 0, 1, 1, 0}));
    ExpectPaddingClear(pict);
    // Without this the check at the end of the test would still see the merge question.
    m_host.ClearBoxes();
  }
  {
    // Three different colours (the default 16): refused without asking.
    CPxPict pict;
    // No entries are given, so the default colours of 2, 5 and 9 stand, and these differ.
    MakeIndexed(pict, 4, PictTypeIndex, indexes);
    EXPECT_EQ(ThrownBy([&] { m_format.ToIndex1(&pict); }), CString("Effect:２色より多く使われています。"));
    EXPECT_EQ(pict.GetBitCount(), 4);
  }
  {
    // A grey ramp has no two entries alike: 17 levels cannot become 16.
    std::vector<int> levels;
    // The levels are 0, 15, 30 and so on up to 240, each its own grey.
    for (int i = 0; i < 17; ++i) levels.push_back(i * 15);
    CPxPict pict;
    MakeIndexed(pict, 8, PictTypeGray, levels);
    EXPECT_EQ(ThrownBy([&] { m_format.ToIndex4(&pict); }), CString("Effect:16色より多く使われています。"));
    // The grey type survives, so the refusal came before any change to the layout.
    EXPECT_EQ(pict.GetPictType(), PictTypeGray);
  }
  // Merging could not have helped in the last two cases, so neither of them asked.
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(PaletteConversion, ThePaddingOfASourceRowIsNoPixel) {
  // Width 3 at 4 bits: the low nibble of the second byte is padding. It
  // names entry 6 (another colour), which must not count as a third colour.
  CPxPict pict;
  MakeIndexed(pict, 4, PictTypeIndex, {1, 2, 1});
  // The pixel's index 1 stays in the high nibble, so the byte becomes 0x16.
  pict.GetLineArray()[0][1] |= 0x06;
  EXPECT_EQ(m_format.CountUsedColors(&pict), 2u);
  // A third entry counted from the padding would lead to a question or a refusal here.
  ASSERT_EQ(m_format.ToIndex1(&pict), 1);
  EXPECT_TRUE(m_host.Boxes().empty());
  // The entries in use, 1 and 2, are renumbered 0 and 1.
  EXPECT_EQ(IndexesOf(pict), (std::vector<int>{0, 1, 0}));
  ExpectPaddingClear(pict);
}

TEST_F(PaletteConversion, LayoutsLeftAloneAndRefused) {
  CPxPict index8, gray8, index4, index1, rgb16, rgb32, empty;
  index8.Create(3, 2, 8, PictTypeIndex);
  gray8.Create(3, 2, 8, PictTypeGray);
  index4.Create(3, 2, 4, PictTypeIndex);
  index1.Create(3, 2, 1, PictTypeIndex);
  rgb16.Create(3, 2, 16, PictTypeRgb);
  rgb32.Create(3, 2, 32, PictTypeRgb);
  const struct {
    const char* name;
    // The calls differ in method and picture, so the table holds them as closures; pict names the
    // same picture for the checks around the call.
    std::function<int()> call;
    CPxPict* pict;
  } unchanged[] = {
      {"8 to 8", [&] { return m_format.ToIndex8(&index8); }, &index8},
      {"grey to 8", [&] { return m_format.ToIndex8(&gray8); }, &gray8},
      {"4 to 4", [&] { return m_format.ToIndex4(&index4); }, &index4},
      {"1 to 1", [&] { return m_format.ToIndex1(&index1); }, &index1},
      {"16 to 1", [&] { return m_format.ToIndex1(&rgb16); }, &rgb16},
      {"32 to 1", [&] { return m_format.ToIndex1(&rgb32); }, &rgb32},
  };
  for (const auto& c : unchanged) {
    BYTE* bits = c.pict->GetBits();
    const int bitCount = c.pict->GetBitCount();
    // 0 means that nothing was done. An 8-bit grey picture counts as fitting for ToIndex8, and
    // ToIndex1 passes over 16 and 32 bits quietly, while ToIndex8 and ToIndex4 throw for them.
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(c.pict->GetBits(), bits) << c.name;
    EXPECT_EQ(c.pict->GetBitCount(), bitCount) << c.name;
  }
  const struct {
    std::function<void()> call;
    const char* text;
  } refused[] = {
      {[&] { m_format.ToIndex8(&rgb16); }, kDirect},
      {[&] { m_format.ToIndex8(&rgb32); }, kDirect},
      {[&] { m_format.ToIndex4(&rgb16); }, kDirect},
      {[&] { m_format.ToIndex4(&rgb32); }, kDirect},
      {[&] { m_format.ToIndex8(&empty); }, kEmpty},
      {[&] { m_format.ToIndex4(nullptr); }, kEmpty},
      {[&] { m_format.ToIndex1(&empty); }, kEmpty},
      {[&] { m_format.CountUsedColors(nullptr); }, kEmpty},
  };
  // The exact text matters: it tells an empty or null picture from a depth that is refused.
  for (const auto& c : refused) EXPECT_EQ(ThrownBy(c.call), CString(c.text));
  EXPECT_EQ(rgb16.GetBitCount(), 16);
  EXPECT_TRUE(m_host.Boxes().empty());
}

// A one-row direct-colour picture of the given pixel values.
void MakeDirect(CPxPict& pict, int bitCount, const std::vector<DWORD>& masks, const std::vector<DWORD>& pixels) {
  // Without masks a null pointer is passed and the picture gets the default ones for its depth.
  pict.Create(static_cast<int>(pixels.size()), 1, bitCount, PictTypeRgb, nullptr,
              masks.empty() ? nullptr : masks.data());
  const size_t bytes = static_cast<size_t>(bitCount / 8);
  BYTE* row = pict.GetLineArray()[0];
  // i / bytes picks the pixel and i % bytes the byte in it, lowest first: 0x00123456 is stored as
  // 56 34 12 00.
  for (size_t i = 0; i < pixels.size() * bytes; ++i) row[i] = static_cast<BYTE>(pixels[i / bytes] >> (8 * (i % bytes)));
}

TEST_F(PaletteConversion, CountUsedColors) {
  const struct {
    const char* name;
    // Each case builds its own picture through this call, so palette, 24-bit and masked sources
    // share one loop.
    std::function<void(CPxPict&)> make;
    unsigned long count;
  } cases[] = {
      {"1 bit, both entries black", [](CPxPict& p) { MakeIndexed(p, 1, PictTypeIndex, {0, 1, 1}, {{1, 0}}); }, 1},
      {"1 bit, one value", [](CPxPict& p) { MakeIndexed(p, 1, PictTypeIndex, {1, 1, 1, 1, 1, 1, 1, 1, 1}); }, 1},
      {"1 bit, both values", [](CPxPict& p) { MakeIndexed(p, 1, PictTypeIndex, {1, 1, 1, 1, 1, 1, 1, 1, 0}); }, 2},
      {"4 bit, entry 7 alone, unused entry 2 alike",
       [](CPxPict& p) { MakeIndexed(p, 4, PictTypeIndex, {7, 7, 7}, {{2, 0xC0C0C0}}); }, 1},
      {"8 bit, 20 entries of 12 colours", MakeTwentyEntriesTwelveColours, 12},
      {"24 bit", [](CPxPict& p) { Make24(p, 5, 1, {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0x00FF00}); }, 3},
      {"24 bit, one colour", [](CPxPict& p) { Make24(p, 1, 1, {0x000000}); }, 1},
      // The top bit of a 5-5-5 word and the fourth byte of an 8-8-8 pixel
      // are no colour.
      {"16 bit 5-5-5", [](CPxPict& p) { MakeDirect(p, 16, {}, {0x7FFF, 0xFFFF, 0x001F, 0x0000}); }, 3},
      {"16 bit 5-6-5",
       [](CPxPict& p) { MakeDirect(p, 16, {0xF800, 0x07E0, 0x001F}, {0x0020, 0x0040, 0x0020, 0xF800}); }, 3},
      {"32 bit 8-8-8", [](CPxPict& p) { MakeDirect(p, 32, {}, {0x00123456, 0xFF123456, 0x00123457}); }, 2},
      // 30 bits of channels: too many for a flag table.
      {"32 bit 10-10-10",
       [](CPxPict& p) {
         // The masks leave out the top two bits, so 0xFFF00000 counts as 0x3FF00000 and 0x40000001
         // as 0x00000001. With 0x3FFFFFFF and 0 that makes four colours.
         MakeDirect(p, 32, {0x3FF00000, 0x000FFC00, 0x000003FF},
                    {0x3FF00000, 0xFFF00000, 0x00000001, 0x40000001, 0x3FFFFFFF, 0x00000000});
       },
       4},
  };
  for (const auto& c : cases) {
    CPxPict pict;
    c.make(pict);
    BYTE* bits = pict.GetBits();
    EXPECT_EQ(m_format.CountUsedColors(&pict), c.count) << c.name;
    // Counting only reads: the picture keeps its buffer.
    EXPECT_EQ(pict.GetBits(), bits) << c.name;
  }
  // Every 24-bit colour once.
  CPxPict all;
  // 4096 * 4096 is 2 to the power of 24, one pixel for each possible colour.
  all.Create(4096, 4096, 24, PictTypeRgb);
  for (int y = 0; y < 4096; ++y) {
    BYTE* row = all.GetLineArray()[y];
    for (int x = 0; x < 4096; ++x) {
      // The number runs from 0 to 0xFFFFFF without a gap or a repeat, and its three bytes become
      // the pixel.
      const DWORD c = static_cast<DWORD>(y) * 4096 + static_cast<DWORD>(x);
      row[3 * x] = static_cast<BYTE>(c), row[3 * x + 1] = static_cast<BYTE>(c >> 8), row[3 * x + 2] = static_cast<BYTE>(c >> 16);
    }
  }
  // The full count is 0x1000000, one more than 24 bits can hold, so it also checks the range of
  // the counter.
  EXPECT_EQ(m_format.CountUsedColors(&all), 1ul << 24);
  EXPECT_TRUE(m_host.Boxes().empty());
}

// Effect types 6 to 9 of an image.
class PaletteEffect : public testing::Test {
 protected:
  // Declared before the image, so it is destroyed after it and is still there while the image
  // goes.
  CHeadlessHost m_host;
  CPxImage m_image;

  // Builds a picture and hands it to the image. The height is the number of pixels divided by the
  // width, so the width must divide it evenly. The returned pointer serves for looking at the
  // picture; the tests do not delete it.
  CPxPict* Picture24(int width, const Colours& pixels) {
    auto* pict = new CPxPict;
    Make24(*pict, width, static_cast<int>(pixels.size()) / width, pixels);
    m_image.SetPict(pict);
    return pict;
  }

  void ExpectOneBox(const char* text, const CString& caption, UINT flags) {
    // Stops the helper when there is no box, because the lines below read the first one.
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, CString(text));
    EXPECT_EQ(m_host.Boxes()[0].caption, caption);
    // All flags are compared, without a mask, so the icon counts too.
    EXPECT_EQ(m_host.Boxes()[0].flags, flags);
  }
};

TEST_F(PaletteEffect, ConversionsChangeThePictureInPlace) {
  const struct {
    CPxImage::EffectType type;
    int bitCount;
  } cases[] = {{CPxImage::EffectToIndex8, 8}, {CPxImage::EffectToIndex4, 4}, {CPxImage::EffectToIndex1, 1}};
  for (const auto& c : cases) {
    // Each conversion starts from a new 24-bit picture; the previous one has already been reduced.
    CPxPict* pict = Picture24(3, {0x00FF00, 0x0000FF, 0x00FF00});
    EXPECT_EQ(m_image.Effect(c.type), nullptr);
    // The image must hold the very same object, as the conversion works inside it and Effect
    // returns no replacement.
    EXPECT_EQ(m_image.GetPict(), pict);
    EXPECT_EQ(pict->GetBitCount(), c.bitCount);
    // Green appears first and gets index 0, blue gets 1, the same at all three depths.
    EXPECT_EQ(IndexesOf(*pict), (std::vector<int>{0, 1, 0}));
  }
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(PaletteEffect, ARefusalIsShownInTheErrorBoxAndChangesNothing) {
  // One row of 257 colours, one more than an 8-bit palette holds.
  CPxPict* pict = Picture24(257, Distinct(257));
  BYTE* bits = pict->GetBits();
  // Effect returns nullptr after a success as well, so only the box and the unchanged picture show
  // the refusal.
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToIndex8), nullptr);
  ExpectOneBox("Effect:256色より多く色が使われています。", "Pixora Error", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(pict->GetBits(), bits);
  EXPECT_EQ(pict->GetBitCount(), 24);
}

TEST_F(PaletteEffect, TheMergeQuestionComesThroughTheDispatch) {
  auto* pict = new CPxPict;
  MakeTwentyEntriesTwelveColours(*pict);
  m_image.SetPict(pict);
  // Cancelling ends the conversion without an error, so the question stays the only box.
  m_host.QueueAnswer(IDCANCEL);
  EXPECT_EQ(m_image.Effect(CPxImage::EffectToIndex4), nullptr);
  // The question carries the application's title and no icon, which sets it apart from the error
  // box.
  ExpectOneBox(kAskMerge4, AfxGetAppTitle(), MB_OKCANCEL);
  EXPECT_EQ(pict->GetBitCount(), 8);
}

TEST_F(PaletteEffect, TheColourCountIsShownInABox) {
  CPxPict* pict = Picture24(4, {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF});
  BYTE* bits = pict->GetBits();
  EXPECT_EQ(m_image.Effect(CPxImage::EffectCountUsedColors), nullptr);
  // Four pixels but three colours, as red appears twice. The flags equal those of the error box,
  // so the caption is what tells the two apart.
  ExpectOneBox("使われている色数は： 3", "使われている色数", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(pict->GetBits(), bits);
}

}  // namespace
