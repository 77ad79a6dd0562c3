// The format table against the coders it names: each row makes the coder
// of its format, and the layouts a row says its writer stores as they are
// come back from the file unchanged, with no question asked; the others do
// not. The open dialogs' filters made from the table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/PictTestSupport.h"

namespace {

struct Layout {
  EPictLayout bit;
  int bitCount;
  EPictType type;
};

const Layout kLayouts[] = {
    {PictLayoutRgb24, 24, PictTypeRgb},  {PictLayoutRgb16, 16, PictTypeRgb},  {PictLayoutIndex8, 8, PictTypeIndex},
    {PictLayoutGray8, 8, PictTypeGray},  {PictLayoutIndex4, 4, PictTypeIndex}, {PictLayoutMono1, 1, PictTypeIndex},
};

std::unique_ptr<CPxPict> PictOf(const Layout& layout) {
  // Palette pictures get a colour table of distinct colours (black and
  // white for one bit), the gray one its ramp; the values walk over every
  // entry.
  RGBQUAD palette[256] = {};
  const int colours = layout.bitCount <= 8 ? 1 << layout.bitCount : 0;
  for (int i = 0; i < colours; ++i) {
    const BYTE level = static_cast<BYTE>(i * 255 / (colours - 1));
    const bool ramp = layout.type == PictTypeGray || colours == 2;
    palette[i] = ramp ? RGBQUAD{level, level, level, 0}
                      : RGBQUAD{level, static_cast<BYTE>(255 - level), static_cast<BYTE>(i * 7), 0};
  }
  return MakePict(
      8, 4, layout.bitCount, layout.type,
      [&](int x, int y) -> DWORD { return colours ? (x + 8 * y) % colours : 0x102030u * (x + 1) + 0x10u * y; },
      colours ? palette : nullptr);
}

TEST(FormatTable, EachRowMakesTheCoderOfItsFormat) {
  for (const PxFormatRow& row : PxFormatRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PxFormatRowOf(row.format), &row);
    std::unique_ptr<CPxPictCoder> coder(NewCoderFor(row.format));
    ASSERT_NE(coder, nullptr);
    // The four PNM kinds share one coder, which starts as the PNM one.
    const bool pnmKind = row.format >= PictFormatPnm && row.format <= PictFormatPpm;
    EXPECT_EQ(coder->GetPictFormat(), pnmKind ? PictFormatPnm : row.format);
    for (const char* ext : row.extensions) {
      if (ext) {
        EXPECT_EQ(PxFormatOfPath(CString("a.") + ext), row.format) << ext;
      }
    }
  }
  EXPECT_EQ(PxFormatRowOf(PictFormatUnknown), nullptr);
  EXPECT_EQ(NewCoderFor(PictFormatUnknown), nullptr);
}

TEST(FormatTable, WrittenLayoutsComeBackAsTheyWere) {
  ScratchDir dir;
  CHeadlessHost host;
  // Option dialogs take their settings; a question to convert is answered No.
  for (UINT id = 5000; id <= 5010; ++id) host.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
  host.SetPolicy(CHeadlessHost::Policy::No);
  for (const PxFormatRow& row : PxFormatRows()) {
    if (row.headerless) continue;  // its reader would ask for the layout
    for (const Layout& layout : kLayouts) {
      const bool stored = (row.writtenLayouts & layout.bit) != 0;
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(layout.bitCount) + (stored ? " stored" : " not stored"));
      const CString path = dir.File((std::string("p") + std::to_string(layout.bit) + "." + row.extensions[0]).c_str());
      host.ClearBoxes();
      CPxImage image;
      image.SetPict(PictOf(layout).release());
      const bool written = image.WriteFile(path) == 1;
      const bool asked = !host.Boxes().empty();
      CPxImage back;
      const bool same = written && !asked && back.ReadFile(path) == 1 && back.GetBitCount() == layout.bitCount;
      // A .pnm file of a one-bit or gray picture is a PBM or PGM file; the
      // table counts those layouts under the PBM and PGM rows.
      const bool underAnotherRow =
          row.format == PictFormatPnm && (layout.bit == PictLayoutMono1 || layout.bit == PictLayoutGray8);
      EXPECT_EQ(same, stored || underAnotherRow);
    }
  }
}

std::vector<CString> Labels(const std::vector<FileFilter>& entries) {
  std::vector<CString> labels;
  for (const FileFilter& entry : entries) labels.push_back(entry.description);
  return labels;
}

bool Has(const std::vector<CString>& list, const CString& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(FormatTable, OpenFiltersKeepTheirEntriesAndAddTheFormatsTheyLeaveOut) {
  // A filter that names BMP (without .dib) and JPEG, as an open dialog's
  // filter is written.
  const char given[] =
      "All Supported Files|*.bmp;*.jpg;*.jpeg;*.jif|BMP (*.bmp)|*.bmp|JPEG (*.jpg,*.jpeg,*.jif)|*.jpg;*.jpeg;*.jif|"
      "All Files (*.*)|*.*||";
  const CString made = PxOpenFilterWith(given);
  ASSERT_EQ(made.Right(2), "||");
  const std::vector<FileFilter> before = ParseFileFilter(given);
  const std::vector<FileFilter> after = ParseFileFilter(made);

  // Every entry of the given filter stays, first, in its order and with
  // its patterns; only the first (all supported files) gains patterns.
  ASSERT_GT(after.size(), before.size());
  for (size_t i = 0; i + 1 < before.size(); ++i) {
    EXPECT_EQ(after[i].description, before[i].description);
    if (i == 0) {
      EXPECT_EQ(std::vector<CString>(after[0].patterns.begin(), after[0].patterns.begin() + 4), before[0].patterns);
    } else {
      EXPECT_EQ(after[i].patterns, before[i].patterns);
    }
  }
  EXPECT_EQ(after.back().description, "All Files (*.*)");
  EXPECT_EQ(after.back().patterns, std::vector<CString>{"*.*"});

  // Every extension of the table is among all supported files, once; each
  // format the given filter left out has its own entry, in table order,
  // before all files; BMP and JPEG have none beyond the given ones.
  std::vector<CString> ownEntries;
  for (const PxFormatRow& row : PxFormatRows()) {
    SCOPED_TRACE(row.name);
    for (const char* ext : row.extensions) {
      if (ext) {
        EXPECT_EQ(std::count(after[0].patterns.begin(), after[0].patterns.end(), CString("*.") + ext), 1);
      }
    }
    if (row.format != PictFormatBmp && row.format != PictFormatJpeg) ownEntries.push_back(row.filterLabel);
  }
  EXPECT_TRUE(Has(after[0].patterns, "*.dib"));
  const std::vector<CString> labels = Labels(after);
  EXPECT_EQ(std::vector<CString>(labels.begin() + 3, labels.end() - 1), ownEntries);
  EXPECT_FALSE(Has(labels, "BMP (*.bmp,*.dib)"));

  // A filter that names every extension is given back as it was; one
  // without entries to keep (no all-files entry) too.
  const CString full = made;
  EXPECT_EQ(PxOpenFilterWith(full), full);
  EXPECT_EQ(PxOpenFilterWith("Style Files(*.gxs)|*.gxs||"), "Style Files(*.gxs)|*.gxs||");
}

TEST(FormatTable, FilterEntriesNameTheirFormatsExtensions) {
  for (const PxFormatRow& row : PxFormatRows()) {
    CString patterns;
    for (const char* ext : row.extensions) {
      if (ext) patterns += (patterns.IsEmpty() ? "*." : ",*.") + CString(ext);
    }
    EXPECT_EQ(CString(row.filterLabel), CString(row.name) + " (" + patterns + ")");
    // Only headerless pixels have no media type.
    EXPECT_EQ(row.mimeType == nullptr, row.headerless) << row.name;
  }
}
}  // namespace
