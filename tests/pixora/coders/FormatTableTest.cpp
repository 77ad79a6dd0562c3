// The format table against the coders it names: each row makes the coder
// of its format, and the layouts a row says its writer stores as they are
// come back from the file unchanged, with no question asked; the others do
// not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"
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
}  // namespace
