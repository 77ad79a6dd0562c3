// Conversions to palette pictures of 8, 4 and 1 bits, and the count of the
// colours a picture uses. Nothing is quantised: a 24-bit picture converts
// only when it uses no more colours than the target palette holds; a
// palette picture keeps its colours, and merges entries of the same colour
// when the user agrees. Colours are compared by blue, green and red; the
// reserved byte of a palette entry plays no part.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pixora/pixels/PxConversionSupport.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/ui/MessageBox.h"

using pxconvert::IndexAt;

namespace {

// The palette a conversion makes, with the texts of its refusals and of
// its question.
struct IndexTarget {
  int bitCount;
  const char* tooManyColours;  // a 24-bit source with more colours
  const char* tooManyEntries;  // a palette source, still too many after merging
  const char* askMerge;        // before merging entries of the same colour
  int Colours() const { return 1 << bitCount; }
};

const IndexTarget kTo8 = {8, "Effect:256色より多く色が使われています。", nullptr, nullptr};
const IndexTarget kTo4 = {4, "Effect:16色より多く色が使われています。", "Effect:16色より多く使われています。",
                          "Effect:16より多くのパレットが使われていますが、同じ色が含まれているので、統合します。"};
const IndexTarget kTo1 = {1, "Effect:2色より多く色が使われています。", "Effect:２色より多く使われています。",
                          "Effect:２つより多くのパレットが使われていますが、同じ色が含まれているので、統合します。"};

inline DWORD ColourOf(const RGBQUAD& entry) {
  return static_cast<DWORD>(entry.rgbBlue) | static_cast<DWORD>(entry.rgbGreen) << 8 |
         static_cast<DWORD>(entry.rgbRed) << 16;
}

// The colour of a 24-bit pixel, in the same form.
inline DWORD ColourOf(const BYTE* bgr) {
  return static_cast<DWORD>(bgr[0]) | static_cast<DWORD>(bgr[1]) << 8 | static_cast<DWORD>(bgr[2]) << 16;
}

inline RGBQUAD EntryOf(DWORD colour) {
  RGBQUAD entry{};
  entry.rgbBlue = static_cast<BYTE>(colour);
  entry.rgbGreen = static_cast<BYTE>(colour >> 8);
  entry.rgbRed = static_cast<BYTE>(colour >> 16);
  return entry;
}

// Sets pixel x of a cleared row of 1, 4 or 8 bits to index.
inline void PutIndex(BYTE* row, int x, int bitCount, int index) {
  switch (bitCount) {
    case 1:
      row[x >> 3] |= static_cast<BYTE>(index << (7 - (x & 7)));
      return;
    case 4:
      row[x >> 1] |= static_cast<BYTE>((x & 1) ? index : index << 4);
      return;
    default:
      row[x] = static_cast<BYTE>(index);
  }
}

// The colours of a 24-bit picture in the order they were added, found
// again through a small hash table rather than a search of the list.
class CColourTable {
 public:
  CColourTable() { m_index.fill(-1); }

  // The index of colour, or -1 when it has not been added.
  int Find(DWORD colour) const {
    for (unsigned slot = SlotOf(colour);; slot = (slot + 1) % kSlots) {
      if (m_index[slot] < 0) return -1;
      if (m_colour[slot] == colour) return m_index[slot];
    }
  }

  // Adds a colour that Find does not know. At most 256 colours are added.
  void Add(DWORD colour) {
    unsigned slot = SlotOf(colour);
    while (m_index[slot] >= 0) slot = (slot + 1) % kSlots;
    m_colour[slot] = colour;
    m_index[slot] = static_cast<int>(m_entries.size());
    m_entries.push_back(EntryOf(colour));
  }

  int Count() const { return static_cast<int>(m_entries.size()); }

  // The colours as a palette of entries entries, black beyond them.
  std::vector<RGBQUAD> Palette(int entries) const {
    std::vector<RGBQUAD> palette(static_cast<size_t>(entries), RGBQUAD{});
    std::copy(m_entries.begin(), m_entries.end(), palette.begin());
    return palette;
  }

 private:
  static constexpr unsigned kSlots = 1024;  // four times the largest palette
  static unsigned SlotOf(DWORD colour) { return (colour * 2654435761u) >> 22; }

  std::array<DWORD, kSlots> m_colour{};
  std::array<int, kSlots> m_index{};
  std::vector<RGBQUAD> m_entries;
};

// A 24-bit picture to a palette of its colours in the order of their
// first appearance, scanning rows from the top and pixels from the left.
void ConvertRgb24ToIndex(CPxPict* pict, const IndexTarget& target) {
  const CSize size = pict->GetSize();
  BYTE** srcLines = pict->GetLineArray();
  CColourTable table;
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* s = srcLines[y];
    for (int x = 0; x < size.cx; ++x, s += 3) {
      const DWORD colour = ColourOf(s);
      if (table.Find(colour) >= 0) continue;
      if (table.Count() == target.Colours()) throw CString(target.tooManyColours);
      table.Add(colour);
    }
  }
  CPxPict result;
  result.Create(size.cx, size.cy, target.bitCount, PictTypeIndex, table.Palette(target.Colours()).data());
  BYTE** dstLines = result.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* s = srcLines[y];
    for (int x = 0; x < size.cx; ++x, s += 3) PutIndex(dstLines[y], x, target.bitCount, table.Find(ColourOf(s)));
  }
  pict->MoveFrom(&result);
}

// A palette picture to more bits per pixel: the palette is copied, black
// beyond its entries, and every pixel keeps its index.
void WidenPalette(CPxPict* pict, const IndexTarget& target) {
  const CSize size = pict->GetSize();
  const int srcBits = pict->GetBitCount();
  std::vector<RGBQUAD> palette(static_cast<size_t>(target.Colours()), RGBQUAD{});
  std::copy_n(pict->GetRgbquad(), pict->GetTableColors(), palette.begin());
  CPxPict result;
  result.Create(size.cx, size.cy, target.bitCount, PictTypeIndex, palette.data());
  BYTE** srcLines = pict->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) PutIndex(dstLines[y], x, target.bitCount, IndexAt(srcLines[y], x, srcBits));
  }
  pict->MoveFrom(&result);
}

// The palette entries the pixels of a 4- or 8-bit picture use, and which
// entry each merged entry went into.
struct PaletteUse {
  std::array<bool, 256> used{};
  std::array<int, 256> mergedInto{};
  int count = 0;
};

// Marks the entries some pixel uses; the padding at the end of a row holds
// no pixel.
PaletteUse MarkUsedEntries(const CPxPict& pict) {
  PaletteUse use;
  use.mergedInto.fill(-1);
  const CSize size = pict.GetSize();
  const int bitCount = pict.GetBitCount();
  BYTE** lines = pict.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) use.used[static_cast<size_t>(IndexAt(lines[y], x, bitCount))] = true;
  }
  use.count = static_cast<int>(std::count(use.used.begin(), use.used.end(), true));
  return use;
}

// Unmarks every used entry whose colour a used entry of lower index holds,
// and records that entry as its merge target. The target always stays
// marked: an entry is unmarked only by an entry below it, which was
// looked at first.
void MergeSameColours(const CPxPict& pict, PaletteUse& use) {
  const RGBQUAD* palette = pict.GetRgbquad();
  const int entries = std::min(pict.GetTableColors(), 256);
  for (int d = 0; d < entries; ++d) {
    if (!use.used[static_cast<size_t>(d)]) continue;
    for (int i = d + 1; i < entries; ++i) {
      if (use.used[static_cast<size_t>(i)] && ColourOf(palette[i]) == ColourOf(palette[d])) {
        use.used[static_cast<size_t>(i)] = false;
        use.mergedInto[static_cast<size_t>(i)] = d;
        --use.count;
      }
    }
  }
}

// A 4- or 8-bit picture to a smaller palette of the entries it uses, in
// the order of their index. Entries of the same colour are merged, after
// the user agrees, only when the picture uses more entries than the
// target holds. Returns 0 when the user declines.
int ReducePalette(CPxPict* pict, const IndexTarget& target) {
  PaletteUse use = MarkUsedEntries(*pict);
  if (use.count > target.Colours()) {
    MergeSameColours(*pict, use);
    if (use.count > target.Colours()) throw CString(target.tooManyEntries);
    if (AfxMessageBox(target.askMerge, MB_OKCANCEL) != IDOK) return 0;
  }
  const RGBQUAD* palette = pict->GetRgbquad();
  std::array<int, 256> newIndex{};
  std::vector<RGBQUAD> newPalette(static_cast<size_t>(target.Colours()), RGBQUAD{});
  int next = 0;
  for (size_t e = 0; e < use.used.size(); ++e) {
    if (!use.used[e]) continue;
    newIndex[e] = next;
    newPalette[static_cast<size_t>(next++)] = palette[e];
  }
  for (size_t e = 0; e < use.mergedInto.size(); ++e) {
    if (use.mergedInto[e] >= 0) newIndex[e] = newIndex[static_cast<size_t>(use.mergedInto[e])];
  }

  const CSize size = pict->GetSize();
  const int srcBits = pict->GetBitCount();
  CPxPict result;
  result.Create(size.cx, size.cy, target.bitCount, PictTypeIndex, newPalette.data());
  BYTE** srcLines = pict->GetLineArray();
  BYTE** dstLines = result.GetLineArray();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      PutIndex(dstLines[y], x, target.bitCount, newIndex[static_cast<size_t>(IndexAt(srcLines[y], x, srcBits))]);
    }
  }
  pict->MoveFrom(&result);
  return 1;
}

// One flag per key, a bit each.
class CFlagTable {
 public:
  explicit CFlagTable(std::uint64_t keys) : m_words(static_cast<size_t>((keys + 63) / 64)) {}
  // True when key had not been set before.
  bool Set(std::uint64_t key) {
    std::uint64_t& word = m_words[static_cast<size_t>(key >> 6)];
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (word & bit) return false;
    word |= bit;
    return true;
  }

 private:
  std::vector<std::uint64_t> m_words;
};

unsigned long CountOneBit(const CPxPict& pict) {
  const RGBQUAD* palette = pict.GetRgbquad();
  if (ColourOf(palette[0]) == ColourOf(palette[1])) return 1;
  const CSize size = pict.GetSize();
  BYTE** lines = pict.GetLineArray();
  bool seen[2] = {false, false};
  unsigned long count = 0;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      const int value = IndexAt(lines[y], x, 1);
      if (seen[value]) continue;
      seen[value] = true;
      if (++count == 2) return count;
    }
  }
  return count;
}

unsigned long CountRgb24(const CPxPict& pict) {
  const CSize size = pict.GetSize();
  BYTE** lines = pict.GetLineArray();
  CFlagTable flags(std::uint64_t{1} << 24);
  unsigned long count = 0;
  for (int y = 0; y < size.cy; ++y) {
    const BYTE* s = lines[y];
    for (int x = 0; x < size.cx; ++x, s += 3) count += flags.Set(ColourOf(s)) ? 1 : 0;
  }
  return count;
}

// The largest flag table of a 16- or 32-bit count: 2^24 flags, as for an
// 8-8-8 picture.
constexpr DWORD kMaxFlagBits = 24;

// Colours of a 16- or 32-bit picture: its triples of channel values.
unsigned long CountDirect(const CPxPict& pict) {
  const BmpBitMask masks = pxconvert::MasksOf(pict);
  const CSize size = pict.GetSize();
  const int bitCount = pict.GetBitCount();
  BYTE** lines = pict.GetLineArray();
  auto pixelAt = [bitCount](const BYTE* row, int x) -> DWORD {
    if (bitCount == 16) return static_cast<DWORD>(row[2 * x]) | static_cast<DWORD>(row[2 * x + 1]) << 8;
    const BYTE* q = row + 4 * x;
    return static_cast<DWORD>(q[0]) | static_cast<DWORD>(q[1]) << 8 | static_cast<DWORD>(q[2]) << 16 |
           static_cast<DWORD>(q[3]) << 24;
  };
  const DWORD keyBits = masks.Red.Bits + masks.Green.Bits + masks.Blue.Bits;
  unsigned long count = 0;
  if (keyBits <= kMaxFlagBits) {
    CFlagTable flags(std::uint64_t{1} << keyBits);
    for (int y = 0; y < size.cy; ++y) {
      for (int x = 0; x < size.cx; ++x) {
        const DWORD p = pixelAt(lines[y], x);
        const std::uint64_t red = (p >> masks.Red.Shift) & masks.Red.Norm;
        const std::uint64_t green = (p >> masks.Green.Shift) & masks.Green.Norm;
        const std::uint64_t blue = (p >> masks.Blue.Shift) & masks.Blue.Norm;
        count += flags.Set(((red << masks.Green.Bits | green) << masks.Blue.Bits) | blue) ? 1 : 0;
      }
    }
    return count;
  }
  // Channels too wide for a flag table (10-10-10, say). A channel value is
  // (pixel & mask) >> shift, so the pixels that differ in their masked bits
  // are exactly those of different colours.
  const DWORD used = masks.Red.Mask | masks.Green.Mask | masks.Blue.Mask;
  std::vector<DWORD> values;
  values.reserve(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) values.push_back(pixelAt(lines[y], x) & used);
  }
  std::sort(values.begin(), values.end());
  return static_cast<unsigned long>(std::unique(values.begin(), values.end()) - values.begin());
}

}  // namespace

int CPxPictEffectFormat::ToIndex8(CPxPict* pict) {
  InPictCheck(pict);
  switch (m_bitCount) {
    case 1:
    case 4:
      WidenPalette(pict, kTo8);
      return 1;
    case 16:
    case 32:
      pxconvert::ThrowDirectColourRefused();
    case 24:
      ConvertRgb24ToIndex(pict, kTo8);
      return 1;
    default:  // 8 bits, palette or grey
      return 0;
  }
}

int CPxPictEffectFormat::ToIndex4(CPxPict* pict) {
  InPictCheck(pict);
  switch (m_bitCount) {
    case 1:
      WidenPalette(pict, kTo4);
      return 1;
    case 8:
      return ReducePalette(pict, kTo4);
    case 16:
    case 32:
      pxconvert::ThrowDirectColourRefused();
    case 24:
      ConvertRgb24ToIndex(pict, kTo4);
      return 1;
    default:  // 4 bits already
      return 0;
  }
}

int CPxPictEffectFormat::ToIndex1(CPxPict* pict) {
  InPictCheck(pict);
  switch (m_bitCount) {
    case 4:
    case 8:
      return ReducePalette(pict, kTo1);
    case 24:
      ConvertRgb24ToIndex(pict, kTo1);
      return 1;
    default:  // 1 bit already; 16 and 32 bits are left alone
      return 0;
  }
}

unsigned long CPxPictEffectFormat::CountUsedColors(CPxPict* pict) {
  InPictCheck(pict);
  switch (m_bitCount) {
    case 1:
      return CountOneBit(*pict);
    case 4:
    case 8: {
      PaletteUse use = MarkUsedEntries(*pict);
      MergeSameColours(*pict, use);
      return static_cast<unsigned long>(use.count);
    }
    case 16:
    case 32:
      return CountDirect(*pict);
    case 24:
      return CountRgb24(*pict);
    default:
      return 0;
  }
}
