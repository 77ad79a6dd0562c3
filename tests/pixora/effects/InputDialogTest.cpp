// The parameter input dialogs driven headlessly, control by control: edits
// and sliders following each other, the swatch, the colour chooser, the
// range refusals, the question for an A of 0 and cancel; then the
// interactive drawing effects that ask through them.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "pixora/effects/PxInputDlg.h"
#include "pixora/effects/PxPictEffectEbgfx.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WndNode.h"
#include "tests/support/TestSupport.h"

namespace {

using ADlg = CPxInputADlg;
using PointDlg = CPxInputPointDlg;
using RgbDlg = CPxInputRgbDlg;
using RgbaDlg = CPxInputRgbaDlg;

// Asks whether to go ahead although an A of 0 has no effect. It is compared as a whole text.
const CString kZeroQuestion = "Aが0だと全く効果は出ませんが実行しますか？";

// Presses OK; true when the dialog stayed open (its check refused).
bool OkRefused(CWindowDriver& d) {
  // The result of Ok() is ignored here; a modal result still at -1 means that no button has closed
  // the dialog. The reference cast throws if the driven window is not a CDialog.
  d.Ok();
  return dynamic_cast<CDialog&>(d.Window()).GetModalResult() == -1;
}

class InputDialog : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so queued scripts, answers and recorded boxes do not
  // carry over.
  CHeadlessHost m_host;
};

TEST_F(InputDialog, AFollowsBetweenEditAndSliderAndComesBackOnOk) {
  ADlg dlg;
  // The script is queued first because DoModal runs it while the dialog is open. Capturing dlg by
  // reference is fine, as it outlives that call.
  m_host.QueueDialog([&dlg](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "Aを指定してください");
    int low = -1, high = -1;
    dlg.m_sliderA.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "0");
    d.Type(ADlg::kIdEditA, "200");
    EXPECT_EQ(d.Pos(ADlg::kIdSliderA), 200);
    d.MoveSlider(ADlg::kIdSliderA, 37);
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "37");
    // A half-typed or out-of-range field leaves the slider where it was.
    d.Type(ADlg::kIdEditA, "");
    d.Type(ADlg::kIdEditA, "2x");
    d.Type(ADlg::kIdEditA, "300");
    EXPECT_EQ(d.Pos(ADlg::kIdSliderA), 37);
    // The edit still holds the refused "300"; moving the slider overwrites it with a valid number,
    // so OK can succeed.
    d.MoveSlider(ADlg::kIdSliderA, 255);
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "255");
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_a, 255u);
  // A nonzero A within the range closes without the question or a range message.
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(InputDialog, APresetOpensOnTheSliderAndARangeOf0To255) {
  ADlg dlg;
  // Members set before DoModal are the opening values of the controls.
  dlg.m_a = 90;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "90");
    EXPECT_EQ(d.Pos(ADlg::kIdSliderA), 90);
    d.MoveSlider(ADlg::kIdSliderA, 400);  // clamped by the range
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "255");
    d.MoveSlider(ADlg::kIdSliderA, -4);
    EXPECT_EQ(d.Text(ADlg::kIdEditA), "0");
    d.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(InputDialog, AOf0AsksAndOnlyYesCloses) {
  ADlg dlg;
  // Answers are used in the order queued: No for the first OK, Yes for the second.
  m_host.QueueAnswer(IDNO);
  m_host.QueueAnswer(IDYES);
  m_host.QueueDialog([this](CWindowDriver& d) {
    EXPECT_TRUE(OkRefused(d));  // No keeps the dialog open
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, kZeroQuestion);
    // The low four bits of the message box flags hold the button set; the mask leaves icon and
    // other flags out of the comparison.
    EXPECT_EQ(m_host.Boxes()[0].flags & 0xF, MB_YESNO);
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // One question for each press of OK: the Yes is not remembered from the earlier No.
  EXPECT_EQ(m_host.Boxes().size(), 2u);
  EXPECT_EQ(dlg.m_a, 0u);
}

TEST_F(InputDialog, OutOfRangeValuesAreRefusedWithTheRangeMessage) {
  struct Case {
    const char* name;
    UINT edit;
    const char* text;
  };
  const Case cases[] = {
      {"red 256", RgbDlg::kIdEditRed, "256"},
      {"green 1000", RgbDlg::kIdEditGreen, "1000"},
      {"blue 256", RgbDlg::kIdEditBlue, "256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the box of the previous case, so that the count of one below belongs to this case
    // alone.
    m_host.ClearBoxes();
    RgbDlg dlg;
    m_host.QueueDialog([&](CWindowDriver& d) {
      d.Type(c.edit, c.text);
      EXPECT_TRUE(OkRefused(d));
      // After a refusal the focus returns to the offending edit, ready for correction. The upper
      // limit 255 itself is then accepted.
      EXPECT_EQ(d.FocusId(), c.edit);
      d.Type(c.edit, "255");
      EXPECT_TRUE(d.Ok());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, DdxRangeMessage(0, 255));
  }

  // The A edit of the A dialog, and that of the RGBA dialog while A is on.
  m_host.ClearBoxes();
  ADlg a;
  m_host.QueueDialog([](CWindowDriver& d) {
    d.Type(ADlg::kIdEditA, "256");
    EXPECT_TRUE(OkRefused(d));
    d.Cancel();
  });
  EXPECT_EQ(a.DoModal(), IDCANCEL);
  RgbaDlg rgba;
  m_host.QueueDialog([](CWindowDriver& d) {
    // A has to be switched on first, since its edit starts out disabled.
    d.Click(RgbaDlg::kIdEnableA);
    d.Type(RgbaDlg::kIdEditA, "999");
    EXPECT_TRUE(OkRefused(d));
    d.Cancel();
  });
  EXPECT_EQ(rgba.DoModal(), IDCANCEL);
  // One box from each of the two dialogs; index 1 is the one from the RGBA dialog.
  ASSERT_EQ(m_host.Boxes().size(), 2u);
  EXPECT_EQ(m_host.Boxes()[1].text, DdxRangeMessage(0, 255));
}

TEST_F(InputDialog, RgbSlidersEditsAndSwatchFollowEachOther) {
  RgbDlg dlg;
  dlg.m_red = 16;
  dlg.m_green = 32;
  dlg.m_blue = 48;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "RGBを指定してください");
    EXPECT_EQ(d.Pos(RgbDlg::kIdSliderRed), 16);
    EXPECT_EQ(d.Pos(RgbDlg::kIdSliderGreen), 32);
    EXPECT_EQ(d.Pos(RgbDlg::kIdSliderBlue), 48);
    // The swatch shows the channels in upper-case hexadecimal without leading zeros: 16 is 10, 171
    // is AB, and 0 is a single 0.
    EXPECT_EQ(d.Text(RgbDlg::kIdSwatch), "r:10\r\ng:20\r\nb:30\r\n");
    const WndNode* swatch = d.Control(RgbDlg::kIdSwatch);
    EXPECT_TRUE(swatch->hasColours);
    EXPECT_EQ(swatch->backColour, RGB(16, 32, 48));

    // Typing in one channel moves its own slider and redraws the swatch, while the other two
    // channels keep their values.
    d.Type(RgbDlg::kIdEditGreen, "171");
    EXPECT_EQ(d.Pos(RgbDlg::kIdSliderGreen), 171);
    EXPECT_EQ(d.Text(RgbDlg::kIdSwatch), "r:10\r\ng:AB\r\nb:30\r\n");
    d.MoveSlider(RgbDlg::kIdSliderBlue, 255);
    EXPECT_EQ(d.Text(RgbDlg::kIdEditBlue), "255");
    EXPECT_EQ(d.Text(RgbDlg::kIdSwatch), "r:10\r\ng:AB\r\nb:FF\r\n");
    EXPECT_EQ(d.Control(RgbDlg::kIdSwatch)->backColour, RGB(16, 171, 255));
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_red, 16u);
  EXPECT_EQ(dlg.m_green, 171u);
  EXPECT_EQ(dlg.m_blue, 255u);
}

TEST_F(InputDialog, TheColourChooserSetsAllThreeChannels) {
  RgbaDlg dlg;
  // The two clicks on the chooser button use these in order, so the second click meets the
  // cancelled choice.
  m_host.QueueColour(RGB(255, 128, 0));
  m_host.QueueColour(std::nullopt);  // the chooser cancelled: nothing changes
  m_host.QueueDialog([](CWindowDriver& d) {
    d.Click(RgbaDlg::kIdFromWindows);
    EXPECT_EQ(d.Text(RgbaDlg::kIdSwatch), "r:FF\r\ng:80\r\nb:0\r\n");
    EXPECT_EQ(d.Control(RgbaDlg::kIdSwatch)->backColour, RGB(255, 128, 0));
    EXPECT_EQ(d.Text(RgbaDlg::kIdEditRed), "255");
    EXPECT_EQ(d.Text(RgbaDlg::kIdEditGreen), "128");
    EXPECT_EQ(d.Text(RgbaDlg::kIdEditBlue), "0");
    EXPECT_EQ(d.Pos(RgbaDlg::kIdSliderRed), 255);
    EXPECT_EQ(d.Pos(RgbaDlg::kIdSliderGreen), 128);
    d.Click(RgbaDlg::kIdFromWindows);
    EXPECT_EQ(d.Text(RgbaDlg::kIdEditRed), "255");
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The cancelled choice counts as a request too, which shows that the second click did open the
  // chooser.
  EXPECT_EQ(m_host.ColourRequests(), 2);
  EXPECT_EQ(dlg.m_red, 255u);
  EXPECT_EQ(dlg.m_green, 128u);
  EXPECT_EQ(dlg.m_blue, 0u);
  // The chooser sets colour channels only; A stays off, which is also why OK passed with no
  // question about an A of 0.
  EXPECT_FALSE(dlg.m_enableA);
}

TEST_F(InputDialog, RgbaEnablesAOnlyWhileTicked) {
  // A cleared: an A of 0 is taken without a question.
  RgbaDlg plain;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "RGBAを指定してください");
    EXPECT_FALSE(d.IsEnabled(RgbaDlg::kIdSliderA));
    EXPECT_FALSE(d.IsEnabled(RgbaDlg::kIdEditA));
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(plain.DoModal(), IDOK);
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_FALSE(plain.m_enableA);

  // Ticked: A follows its slider, and an A of 0 asks.
  RgbaDlg withA;
  // Only a No is queued: the later OK has an A of 64 and must not ask again.
  m_host.QueueAnswer(IDNO);
  m_host.QueueDialog([this](CWindowDriver& d) {
    d.Click(RgbaDlg::kIdEnableA);
    EXPECT_TRUE(d.IsEnabled(RgbaDlg::kIdSliderA));
    EXPECT_TRUE(d.IsEnabled(RgbaDlg::kIdEditA));
    EXPECT_TRUE(OkRefused(d));
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, kZeroQuestion);
    // Lifts A off 0 so that the dialog can close, and checks both directions of the link between
    // slider and edit.
    d.MoveSlider(RgbaDlg::kIdSliderA, 128);
    EXPECT_EQ(d.Text(RgbaDlg::kIdEditA), "128");
    d.Type(RgbaDlg::kIdEditA, "64");
    EXPECT_EQ(d.Pos(RgbaDlg::kIdSliderA), 64);
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(withA.DoModal(), IDOK);
  EXPECT_TRUE(withA.m_enableA);
  EXPECT_EQ(withA.m_a, 64u);

  // Preset on: the dialog opens with A enabled; clearing it disables both.
  RgbaDlg preset;
  // The tick box and A are independent presets, both read when the dialog opens.
  preset.m_enableA = true;
  preset.m_a = 5;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(RgbaDlg::kIdEnableA), BST_CHECKED);
    EXPECT_TRUE(d.IsEnabled(RgbaDlg::kIdEditA));
    EXPECT_EQ(d.Pos(RgbaDlg::kIdSliderA), 5);
    d.Click(RgbaDlg::kIdEnableA);
    EXPECT_FALSE(d.IsEnabled(RgbaDlg::kIdEditA));
    EXPECT_FALSE(d.IsEnabled(RgbaDlg::kIdSliderA));
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(preset.DoModal(), IDOK);
  EXPECT_FALSE(preset.m_enableA);
}

TEST_F(InputDialog, PointTakesAnyWholeNumbersAndShowsItsPrompt) {
  PointDlg plain;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "座標を入力してください");
    // Coordinates have no 0..255 limit; negative and large values pass, as effects may start
    // outside the picture.
    d.Type(PointDlg::kIdEditX, "-12");
    d.Type(PointDlg::kIdEditY, "100000");
    EXPECT_TRUE(d.Ok());
  });
  EXPECT_EQ(plain.DoModal(), IDOK);
  EXPECT_EQ(plain.m_x, -12);
  EXPECT_EQ(plain.m_y, 100000);

  PointDlg prompted;
  // A prompt replaces the standard caption; without one the dialog keeps the text checked above.
  prompted.m_prompt = "Lineを開始するＸ、Ｙ座標を入力してください。";
  prompted.m_x = 3;
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "Lineを開始するＸ、Ｙ座標を入力してください。");
    EXPECT_EQ(d.Text(PointDlg::kIdEditX), "3");
    d.Type(PointDlg::kIdEditY, "abc");
    EXPECT_TRUE(OkRefused(d));  // not a number
    d.Cancel();
  });
  EXPECT_EQ(prompted.DoModal(), IDCANCEL);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  // Text that is no number gets its own message, different from the range message.
  EXPECT_EQ(m_host.Boxes()[0].text, DdxNumberMessage());
}

// ---------------------------------------------------------------------------
// The interactive effects

void Solid(CPxPict& pict, int width, int height, BYTE blue, BYTE green, BYTE red) {
  // Pixels are three bytes in the order blue, green, red, and the parameters follow that order.
  pict.Create(width, height, 24, PictTypeRgb);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      BYTE* p = pict.GetLineArray()[y] + 3 * x;
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
  }
}

// Returns blue, green, red, so expected values read in the reverse of the r, g, b order used by
// Colour. Works on 24 bit pictures only.
std::vector<int> Pixel(const CPxPict& pict, int x, int y) {
  const BYTE* p = pict.GetLineArray()[y] + 3 * x;
  return {p[0], p[1], p[2]};
}

// Answers a point dialog, which the effects also use for width and height. The script runs later,
// so whatever caption points to must still exist then.
CHeadlessHost::DialogScript Point(const char* x, const char* y, CString* caption = nullptr) {
  return [=](CWindowDriver& d) {
    if (caption) *caption = d.Caption();
    d.Type(PointDlg::kIdEditX, x);
    d.Type(PointDlg::kIdEditY, y);
    EXPECT_TRUE(d.Ok());
  };
}

// Fills both the RGB and the RGBA dialog, relying on the red, green and blue edits having the same
// ids in both. Pass a only for the RGBA dialog; it ticks the A box before typing.
CHeadlessHost::DialogScript Colour(const char* r, const char* g, const char* b, const char* a = nullptr) {
  return [=](CWindowDriver& d) {
    d.Type(RgbDlg::kIdEditRed, r);
    d.Type(RgbDlg::kIdEditGreen, g);
    d.Type(RgbDlg::kIdEditBlue, b);
    if (a) {
      d.Click(RgbaDlg::kIdEnableA);
      d.Type(RgbaDlg::kIdEditA, a);
    }
    EXPECT_TRUE(d.Ok());
  };
}

// Adds an effect object whose picture source is a queue, so a test can script the pictures as well
// as the dialogs.
class InteractiveEffect : public InputDialog {
 protected:
  // Gives the effect's source a solid picture for its next request.
  void QueueSolid(int width, int height, BYTE blue, BYTE green, BYTE red) {
    auto pict = std::make_unique<CPxPict>();
    Solid(*pict, width, height, blue, green, red);
    m_pictures.push_back(std::move(pict));
  }

  // The source hands out the queued pictures in turn; with none queued it
  // answers as a cancelled choice does.
  std::deque<std::unique_ptr<CPxPict>> m_pictures;
  int m_requests = 0;
  // Declared last because its callback uses m_requests and m_pictures through this; they are then
  // built before the effect and destroyed after it.
  CPxPictEffectEbgfx m_fx{[this] {
    ++m_requests;
    std::unique_ptr<CPxPict> next;
    if (!m_pictures.empty()) {
      next = std::move(m_pictures.front());
      m_pictures.pop_front();
    }
    return next;
  }};
};

TEST_F(InteractiveEffect, FillRectAsksStartSizeAndColourInThatOrder) {
  CPxPict pict;
  Solid(pict, 6, 6, 0, 0, 0);
  CString first, second;
  // Start (4, -1) with size 5x3 spans columns 4 to 8 and rows -1 to 1, of which a 6x6 picture
  // holds only columns 4 and 5 of rows 0 and 1.
  m_host.QueueDialog(Point("4", "-1", &first));
  m_host.QueueDialog(Point("5", "3", &second));
  // The expected red of 127 matches 255 * 128 / 256 rounded down; dividing by 255 would give 128.
  m_host.QueueDialog(Colour("255", "0", "0", "128"));
  EXPECT_EQ(m_fx.FillRect(&pict), 1);
  EXPECT_EQ(first, "FillRectを開始するＸ、Ｙ座標を入力してください。");
  EXPECT_EQ(second, "FillRectを実行する幅、高さを入力してください。");
  ASSERT_EQ(m_host.Dialogs().size(), 3u);
  // The third dialog must be the one with A, not the plain RGB dialog that Line fills.
  EXPECT_EQ(m_host.Dialogs()[2].id, static_cast<UINT>(RgbaDlg::IDD));
  // Columns 4 and 5 of rows 0 and 1 (the rest of the rectangle lies
  // outside), half way to red.
  EXPECT_EQ(Pixel(pict, 4, 0), (std::vector<int>{0, 0, 127}));
  EXPECT_EQ(Pixel(pict, 5, 1), (std::vector<int>{0, 0, 127}));
  EXPECT_EQ(Pixel(pict, 3, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Pixel(pict, 4, 2), (std::vector<int>{0, 0, 0}));
}

TEST_F(InteractiveEffect, LineAndGlassRectAskWithTheirPrompts) {
  CPxPict pict;
  Solid(pict, 5, 3, 9, 9, 9);
  CString start, end;
  m_host.QueueDialog(Point("0", "0", &start));
  m_host.QueueDialog(Point("4", "2", &end));
  m_host.QueueDialog(Colour("1", "2", "3"));
  EXPECT_EQ(m_fx.Line(&pict), 1);
  EXPECT_EQ(start, "Lineを開始するＸ、Ｙ座標を入力してください。");
  EXPECT_EQ(end, "Lineを終了するＸ、Ｙ座標を入力してください。");
  EXPECT_EQ(Pixel(pict, 3, 2), (std::vector<int>{3, 2, 1}));
  // The end point itself is not painted: it keeps the background 9 while its neighbour takes the
  // line colour.
  EXPECT_EQ(Pixel(pict, 4, 2), (std::vector<int>{9, 9, 9}));

  CPxPict glass;
  Solid(glass, 4, 4, 0, 0, 0);
  // This effect asks for the colour first, then the start and the size, unlike FillRect, where the
  // colour comes last.
  m_host.QueueDialog(Colour("0", "255", "0"));
  m_host.QueueDialog(Point("1", "1", &start));
  m_host.QueueDialog(Point("2", "2", &end));
  EXPECT_EQ(m_fx.FillStippledGlassRect(&glass), 1);
  EXPECT_EQ(start, "FillStippledGlassRectを開始するＸ、Ｙ座標を入力してください。");
  EXPECT_EQ(end, "FillStippledGlassRectを実行する幅、高さを入力してください。");
  EXPECT_EQ(Pixel(glass, 1, 1), (std::vector<int>{0, 255, 0}));
  // Lies inside the 2x2 rectangle but on the other half of the stipple. (3, 3) would continue the
  // painted diagonal but is outside the rectangle.
  EXPECT_EQ(Pixel(glass, 2, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Pixel(glass, 2, 2), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Pixel(glass, 3, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(InteractiveEffect, ImagesComeFromThePictureSource) {
  CPxPict pict;
  Solid(pict, 4, 3, 0, 0, 0);

  QueueSolid(2, 2, 200, 100, 50);
  // Of the 2x2 picture only its top left pixel fits at the last corner of the 4x3 target; the rest
  // is cut off.
  m_host.QueueDialog(Point("3", "2"));
  EXPECT_EQ(m_fx.Paste(&pict), 1);
  EXPECT_EQ(m_requests, 1);
  EXPECT_EQ(Pixel(pict, 3, 2), (std::vector<int>{200, 100, 50}));
  EXPECT_EQ(Pixel(pict, 2, 2), (std::vector<int>{0, 0, 0}));

  QueueSolid(2, 2, 200, 100, 50);
  // BlendAt asks for A before the point. Placed at (-1, -1), only the bottom right pixel lands on
  // the target, at (0, 0), where half of 200, 100, 50 over black is 100, 50, 25.
  m_host.QueueDialog([](CWindowDriver& d) {
    d.Type(ADlg::kIdEditA, "128");
    EXPECT_TRUE(d.Ok());
  });
  m_host.QueueDialog(Point("-1", "-1"));
  EXPECT_EQ(m_fx.BlendAt(&pict), 1);
  EXPECT_EQ(Pixel(pict, 0, 0), (std::vector<int>{100, 50, 25}));
  EXPECT_EQ(Pixel(pict, 1, 0), (std::vector<int>{0, 0, 0}));

  QueueSolid(2, 2, 200, 100, 50);
  EXPECT_EQ(m_fx.Lighten(&pict), 1);
  EXPECT_EQ(Pixel(pict, 1, 1), (std::vector<int>{200, 100, 50}));
  EXPECT_EQ(Pixel(pict, 2, 2), (std::vector<int>{0, 0, 0}));

  QueueSolid(2, 2, 200, 100, 50);
  EXPECT_EQ(m_fx.Copy(&pict), 1);
  // Copy also takes over the size: the 4x3 target has become 2x2.
  EXPECT_EQ(pict.GetSize(), CSize(2, 2));
  // Paste opened one dialog and BlendAt two; Lighten and Copy need only a picture.
  EXPECT_EQ(m_host.Dialogs().size(), 3u);
  EXPECT_EQ(m_requests, 4);

  // An effect made without a source ends as a cancel does.
  CPxPictEffectEbgfx sourceless;
  EXPECT_EQ(sourceless.Darken(&pict), 0);
  EXPECT_EQ(m_host.Dialogs().size(), 3u);
}

TEST_F(InteractiveEffect, CancelOrNoPictureEndsWithoutAChange) {
  CPxPict pict;
  Solid(pict, 3, 3, 7, 7, 7);
  auto unchanged = [&] {
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        if (Pixel(pict, x, y) != std::vector<int>{7, 7, 7}) return false;
      }
    }
    return true;
  };
  auto cancel = [](CWindowDriver& d) { d.Cancel(); };

  // Nothing is queued yet, so the source gives no picture and the effect ends before any dialog
  // could open.
  EXPECT_EQ(m_fx.Darken(&pict), 0);  // no picture: the choice was cancelled
  QueueSolid(2, 2, 200, 100, 50);
  m_host.QueueDialog(cancel);  // A
  EXPECT_EQ(m_fx.Blend(&pict), 0);
  QueueSolid(2, 2, 200, 100, 50);
  m_host.QueueDialog(cancel);  // the point
  EXPECT_EQ(m_fx.ScreenAt(&pict), 0);
  m_host.QueueDialog(cancel);
  EXPECT_EQ(m_fx.Fill(&pict), 0);
  m_host.QueueDialog(Point("0", "0"));
  m_host.QueueDialog(Point("3", "3"));
  // The start and size are already answered here, so an unchanged picture shows that painting
  // waits for the last answer.
  m_host.QueueDialog(cancel);  // the colour, last
  EXPECT_EQ(m_fx.FillRect(&pict), 0);
  EXPECT_TRUE(unchanged());
  EXPECT_TRUE(m_host.Boxes().empty());
  // Blend and ScreenAt each fetched their picture before their dialog was cancelled.
  EXPECT_TRUE(m_pictures.empty());
}

TEST_F(InteractiveEffect, GlassChecksThePictureBeforeAskingForTheColour) {
  CPxPict grey;
  grey.Create(2, 2, 8, PictTypeGray);
  // The answer goes to a question raised for a picture that is not 24 bit. No ends the effect with
  // the exception below; Yes, in the second half, converts the picture itself to 24 bit and
  // carries on.
  m_host.QueueAnswer(IDNO);
  CString thrown;
  try {
    m_fx.FillStippledGlass(&grey);
  } catch (const CString& text) {
    thrown = text;
  }
  EXPECT_EQ(thrown, "RGB24にしか対応していないので、中止します。");
  // The refusal comes before the colour dialog, so the user is not asked for a colour that would
  // go unused.
  EXPECT_TRUE(m_host.Dialogs().empty());

  m_host.QueueAnswer(IDYES);
  m_host.QueueDialog(Colour("9", "8", "7"));
  EXPECT_EQ(m_fx.FillStippledGlass(&grey), 1);
  EXPECT_EQ(grey.GetBitCount(), 24);
  EXPECT_EQ(Pixel(grey, 0, 0), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(Pixel(grey, 1, 0), (std::vector<int>{0, 0, 0}));
}

}  // namespace
