// The five coders as the image facade reaches them: each extension of the
// format table makes its coder, writes and reads back through CPxImage.
#include <gtest/gtest.h>

#include "pixora/image/PxImage.h"
#include "pixora/coders/PxRawDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

TEST(CoderTable, EveryExtensionWritesAndReadsBackThroughTheImage) {
  struct Case {
    const char* name;
    EPictFormat format;
    bool dialogOnWrite;
    bool dialogOnRead;
  };
  const Case cases[] = {
      {"a.gif", PictFormatGif, true, false},  {"a.pnm", PictFormatPnm, true, false},
      {"a.pbm", PictFormatPbm, true, false},  {"a.pgm", PictFormatPgm, true, false},
      {"a.ppm", PictFormatPpm, true, false},  {"a.tif", PictFormatTiff, false, false},
      {"a.pcx", PictFormatPcx, false, false}, {"a.raw", PictFormatRaw, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHeadlessHost host;
    host.SetPolicy(CHeadlessHost::Policy::Yes);  // convert where a format asks
    ScratchDir dir;
    const CString path = dir.File(c.name);
    CPxImage image;
    // PBM takes only black and white; the others convert or keep gray.
    const bool bits = c.format == PictFormatPbm;
    image.SetPict(MakePict(4, 3, bits ? 1 : 8, bits ? PictTypeIndex : PictTypeGray,
                           [](int x, int y) { return static_cast<DWORD>(40 * x + y); })
                      .release());
    if (c.dialogOnWrite) host.QueueDialog([](CWindowDriver& d) { d.Ok(); });
    ASSERT_EQ(image.WriteFile(path), 1);
    EXPECT_EQ(image.GetPictFormat(), c.format);

    CPxImage again;
    if (c.dialogOnRead) {
      host.QueueDialog([](CWindowDriver& d) {
        d.Type(CPxPictCoderRawOpenDlg::kIdWidth, "4");
        d.Type(CPxPictCoderRawOpenDlg::kIdHeight, "3");
        d.Ok();
      });
    }
    ASSERT_EQ(again.ReadFile(path), 1);
    EXPECT_EQ(again.GetPictFormat(), c.format);
    EXPECT_EQ(again.GetSize(), CSize(4, 3));
    EXPECT_EQ(RgbOf(*again.GetPict()), RgbOf(*image.GetPict()));
    for (const RecordedBox& box : host.Boxes()) EXPECT_EQ(box.flags & MB_TYPEMASK, MB_YESNO) << ToUtf8ForTest(box.text);
    EXPECT_EQ(host.PendingDialogScripts(), 0u);
  }
}

}  // namespace
