// The picture file dialog's preview panel, driven through the headless
// host's file chooser as a user would: selections, the preview box, OK.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pixora/image/PxImage.h"
#include "pixora/dialogs/PxFilePictDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Dc.h"
#include "tests/support/TestSupport.h"

namespace {
using Dlg = CPxFilePictDlg;
const COLORREF kRed = RGB(255, 0, 0);

// A picture of one colour index (palette pictures) or of red (direct
// colour), written as a BMP file.
void WritePicture(const CString& path, int width, int height, int bitCount) {
  auto* pict = new CPxPict;
  pict->Create(width, height, bitCount, PictTypeNone);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    // The zeros are the whole picture for palette depths, where every pixel then has index 0.
    std::memset(row, 0, pict->GetLineSize());
    for (int x = 0; x < width; ++x) {
      if (bitCount == 24) {
        // Pixels are stored blue, green, red, so red is at offset 2. With 16 bits the low byte
        // comes first, so 0x7C in the second byte makes 0x7C00.
        row[3 * x + 2] = 255;
      } else if (bitCount == 32) {
        row[4 * x + 2] = 255;
      } else if (bitCount == 16) {
        row[2 * x + 1] = 0x7C;  // 5-5-5 red
      }
    }
  }
  CPxImage image;
  // A failed ASSERT leaves only this helper; the calling test carries on, marked as failed.
  image.SetPict(pict);
  ASSERT_EQ(image.WriteFile(path), 1) << ToUtf8ForTest(path);
}

// One pixel that is not the button face colour is enough to count as a drawn preview.
bool IsBlank(const CDC& dc) {
  for (int y = 0; y < dc.Height(); ++y) {
    for (int x = 0; x < dc.Width(); ++x) {
      if (dc.GetPixel(x, y) != GetSysColor(COLOR_BTNFACE)) return false;
    }
  }
  return true;
}

class PictFileDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preview switch and the image are static, so they outlive each dialog and would carry
    // over from one test to the next.
    Dlg::m_bShowPreview = 1;
    Dlg::m_Image.Empty();
  }
  void TearDown() override { Dlg::m_Image.Empty(); }

  // Runs an open dialog whose chooser does what script does.
  INT_PTR Run(Dlg& dlg, CHeadlessHost::FileChooserScript script) {
    // The script has to be queued first, since DoModal runs it before returning. That is also why
    // scripts may capture the test's locals by reference.
    m_host.QueueFileChooser(std::move(script));
    return dlg.DoModal();
  }
  static void ExpectTexts(const CFileChooserDriver& c, const char* width, const char* height, const char* colours,
                          const char* size) {
    EXPECT_EQ(c.Text(Dlg::kIdWidth), width);
    EXPECT_EQ(c.Text(Dlg::kIdHeight), height);
    EXPECT_EQ(c.Text(Dlg::kIdColors), colours);
    EXPECT_EQ(c.Text(Dlg::kIdSize), size);
  }

  ScratchDir m_dir;
  CHeadlessHost m_host;
};

TEST_F(PictFileDlg, AddsHookAndPanelToTheFileDialogsFlags) {
  Dlg dlg(1, nullptr, nullptr, OFN_HIDEREADONLY);
  EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CPxFilePictDlg");
  // The whole flag word is compared, so losing the caller's own flag or gaining another one fails.
  EXPECT_EQ(dlg.m_ofn.Flags, OFN_HIDEREADONLY | 0x81800u | 0x20u | 0x40u);
  EXPECT_EQ(dlg.GetDefaultExt(), "bmp");
  EXPECT_EQ(dlg.GetFilters().size(), 13u);
  // The panel is registered under its own number with the six controls.
  const DialogTemplate* panel = dlg.GetPanelTemplate();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->id, static_cast<UINT>(Dlg::IDD));
  std::vector<UINT> ids;
  for (const DialogItem& item : panel->items) ids.push_back(item.id);
  // The order counts as well: items 0 and 5 are picked by position below.
  EXPECT_EQ(ids, (std::vector<UINT>{5001, 5002, 5003, 5004, 5005, 5006}));
  EXPECT_EQ(panel->items[0].kind, WndKind::OwnerDraw);
  EXPECT_EQ(panel->items[5].kind, WndKind::CheckBox);
}

TEST_F(PictFileDlg, SquarePictureFillsTheFramesHeightAndOkEmptiesTheImage) {
  const CString square = m_dir.File("square.bmp");
  WritePicture(square, 40, 40, 24);  // 54 + 40 * 120 bytes: 4 Kb
  Dlg dlg(1);
  const INT_PTR result = Run(dlg, [&](CFileChooserDriver& c) {
    EXPECT_EQ(c.Check(Dlg::kIdShowPreview), BST_CHECKED);
    ExpectTexts(c, "", "", "", "");
    c.Select(square);
    // The file has 4,854 bytes, about 4.7 times 1,024, so the size is cut and not rounded.
    ExpectTexts(c, "Width: 40 pixels", "Height: 40 pixels", "Colors: 16 millions", "Size: 4 Kb");
    const CDC dc = c.DrawItem(Dlg::kIdPreview);
    // The checks beside the picture need free space on both sides. In a frame no wider than tall,
    // left - 1 would fall outside the drawing.
    ASSERT_GT(dc.Width(), dc.Height());
    const int left = (dc.Width() - dc.Height()) / 2;
    const int right = left + dc.Height() - 1;
    for (int y : {0, dc.Height() / 2, dc.Height() - 1}) {
      SCOPED_TRACE(y);
      EXPECT_EQ(dc.GetPixel(left, y), kRed);
      EXPECT_EQ(dc.GetPixel(right, y), kRed);
      EXPECT_EQ(dc.GetPixel(left - 1, y), GetSysColor(COLOR_BTNFACE));
      EXPECT_EQ(dc.GetPixel(right + 1, y), GetSysColor(COLOR_BTNFACE));
    }
    EXPECT_TRUE(c.Accept());
    // The image is already empty while the chooser is still running, not just after DoModal has
    // returned.
    EXPECT_TRUE(Dlg::m_Image.IsEmpty());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetPathName(), square);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(PictFileDlg, PreviewRectKeepsProportionsTruncatesAndCentres) {
  struct Case {
    CRect frame;
    CSize picture;
    CRect expected;
  };
  // Pictures wider than tall take the frame's full width, the others its full height; the other
  // side is scaled, truncated and centred. For 30x10 in 100x80 the height is 100 * 10 / 30 = 33
  // and the top (80 - 33) / 2 = 23, so the bottom is 56. For 50x100 in 60x200 the width is 200 *
  // 50 / 100 = 100 and the left edge (60 - 100) / 2 = -20.
  const Case cases[] = {
      {CRect(0, 0, 100, 80), CSize(10, 10), CRect(10, 0, 90, 80)},   // square: full height
      {CRect(0, 0, 101, 80), CSize(10, 10), CRect(10, 0, 90, 80)},   // odd space: the half before rounds down
      {CRect(0, 0, 100, 80), CSize(30, 10), CRect(0, 23, 100, 56)},  // wide: 33.3 high, full width
      {CRect(0, 0, 100, 80), CSize(9, 7), CRect(0, 1, 100, 78)},     // 77.7 truncated
      {CRect(0, 0, 100, 80), CSize(7, 9), CRect(19, 0, 81, 80)},     // tall: 62.2 wide
      {CRect(5, 5, 105, 85), CSize(10, 10), CRect(15, 5, 95, 85)},   // frame not at the origin
      {CRect(0, 0, 60, 200), CSize(50, 100), CRect(-20, 0, 80, 200)},  // fills the height even past the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.cx << "x" << c.picture.cy << " in " << c.frame.Width() << "x"
                                    << c.frame.Height());
    const CRect got = Dlg::PreviewRect(c.frame, c.picture);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
  }
}

TEST_F(PictFileDlg, ColoursTextFollowsTheBitCount) {
  const struct {
    int bits;
    const char* text;
  } cases[] = {{1, "Colors: 2"},          {4, "Colors: 16"},          {8, "Colors: 256"},
               {16, "Colors: 65,536"},    {24, "Colors: 16 millions"}, {32, ""}};
  std::vector<CString> paths;
  for (const auto& c : cases) {
    paths.push_back(m_dir.File(("p" + std::to_string(c.bits) + ".bmp").c_str()));
    WritePicture(paths.back(), 6, 5, c.bits);
  }
  Dlg dlg(1);
  Run(dlg, [&](CFileChooserDriver& c) {
    // paths and cases run in parallel, so one index names both the file and its expected text.
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(cases[i].bits);
      c.Select(paths[i]);
      EXPECT_EQ(c.Text(Dlg::kIdColors), cases[i].text);
      EXPECT_EQ(c.Text(Dlg::kIdWidth), "Width: 6 pixels");
      // The 32-bit picture is loaded like the rest; it is only its colours text that stays empty.
      EXPECT_EQ(Dlg::m_Image.GetBitCount(), cases[i].bits);
    }
  });
  EXPECT_TRUE(m_host.Boxes().empty());
}

// Whatever cannot be shown empties the texts and the frame; only a file
// that looks readable but fails shows the reader's message.
TEST_F(PictFileDlg, SelectionThatCannotBePreviewedEmptiesTextsAndPreview) {
  const CString square = m_dir.File("square.bmp");
  WritePicture(square, 8, 8, 24);
  WriteBytes(m_dir.Path() + "/notes.txt", {'h', 'i'});
  // The file has the two letters a BMP starts with but ends after 4 bytes, so it fails inside the
  // reader and not at the first look.
  WriteBytes(m_dir.Path() + "/broken.bmp", {'B', 'M', 0, 0});
  const struct {
    const char* name;
    bool box;
  } cases[] = {{"notes.txt", false}, {"missing.bmp", false}, {"", false}, {"broken.bmp", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case keeps the box counts apart.
    CHeadlessHost host;
    Dlg dlg(1);
    host.QueueFileChooser([&](CFileChooserDriver& d) {
      // A good picture is selected first, so the empty texts below come from clearing and not from
      // the dialog's initial state.
      d.Select(square);
      ASSERT_EQ(d.Text(Dlg::kIdWidth), "Width: 8 pixels");
      d.Select(*c.name ? m_dir.File(c.name) : CString());
      ExpectTexts(d, "", "", "", "");
      EXPECT_TRUE(Dlg::m_Image.IsEmpty());
      EXPECT_TRUE(IsBlank(d.DrawItem(Dlg::kIdPreview)));
    });
    // The script never accepts, so the dialog ends as cancelled.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(host.Boxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(host.Boxes()[0].caption, "Pixora Error");
      // Position 0 means that the message begins with the file's path.
      EXPECT_EQ(host.Boxes()[0].text.Find(m_dir.File("broken.bmp")), 0);
    }
  }
}

TEST_F(PictFileDlg, PreviewOffAndOnAgainRereadsTheSelectionAndIsKept) {
  const CString path = m_dir.File("picture.bmp");
  WritePicture(path, 30, 10, 24);
  Dlg dlg(1);
  Run(dlg, [&](CFileChooserDriver& c) {
    c.Select(path);
    ASSERT_EQ(c.Text(Dlg::kIdWidth), "Width: 30 pixels");
    ASSERT_TRUE(c.Click(Dlg::kIdShowPreview));
    EXPECT_EQ(Dlg::m_bShowPreview, 0);
    ExpectTexts(c, "", "", "", "");
    EXPECT_TRUE(Dlg::m_Image.IsEmpty());
    EXPECT_TRUE(IsBlank(c.DrawItem(Dlg::kIdPreview)));
    // While it is off, selections read nothing.
    WritePicture(path, 12, 20, 8);
    // The file has been rewritten with another size and depth. The click below must show the new
    // values, which proves a fresh read and not a remembered picture.
    c.Select(path);
    EXPECT_TRUE(Dlg::m_Image.IsEmpty());
    EXPECT_EQ(c.Text(Dlg::kIdWidth), "");
    ASSERT_TRUE(c.Click(Dlg::kIdShowPreview));
    EXPECT_EQ(Dlg::m_bShowPreview, 1);
    // 54 bytes of headers, 1,024 of palette and 20 rows of 12 bytes are 1,318 bytes, cut to 1 Kb.
    ExpectTexts(c, "Width: 12 pixels", "Height: 20 pixels", "Colors: 256", "Size: 1 Kb");
    EXPECT_FALSE(IsBlank(c.DrawItem(Dlg::kIdPreview)));
    ASSERT_TRUE(c.Click(Dlg::kIdShowPreview));  // off again, and closed so
  });
  EXPECT_EQ(Dlg::m_bShowPreview, 0);

  // The next dialog opens with the box cleared and previews nothing.
  Dlg next(1);
  Run(next, [&](CFileChooserDriver& c) {
    // The cleared box comes from the static switch that the first dialog left at 0.
    EXPECT_EQ(c.Check(Dlg::kIdShowPreview), BST_UNCHECKED);
    c.Select(path);
    EXPECT_TRUE(Dlg::m_Image.IsEmpty());
  });
}

// The queued answers of plain choosers keep working for this dialog.
TEST_F(PictFileDlg, QueuedAnswerStillChoosesAndLeavesNoPicture) {
  const CString path = m_dir.File("queued.bmp");
  WritePicture(path, 4, 4, 24);
  Dlg dlg(1);
  // A plain queued answer runs no script, so the dialog has to cope with being accepted without a
  // prior Select call.
  m_host.QueueFiles({path});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), path);
  EXPECT_TRUE(Dlg::m_Image.IsEmpty());
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}
}  // namespace
